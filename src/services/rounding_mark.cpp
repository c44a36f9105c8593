/*
 * Keeps one time in sync_metadata, written by the first call and left as it is by later ones.
 */
#include "services/rounding_mark.h"

#include "services/database.h"
#include "utils/date_time.h"

namespace RoundingMark {

void markOnce(Database &db)
{
    if (since(db))
        return;
    db.upsert("sync_metadata", Json{{"tableName", kMark}, {"lastSync", ss(DateTimes::toIso(DateTimes::now()))}});
}

std::optional<QDateTime> since(Database &db)
{
    const Json value = db.scalar("SELECT lastSync FROM sync_metadata WHERE tableName = ?", Json::array({kMark}));
    // A lastSync that is not text counts as no mark.
    if (!value.is_string())
        return std::nullopt;
    return DateTimes::parse(qs(value.get<std::string>()));
}

} // namespace RoundingMark
