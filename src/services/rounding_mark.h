#pragma once

#include <QDateTime>
#include <optional>

class Database;

// When this store began to carry the roundings of its documents on rounding lines
// (RoundingLine). Documents stored before were rounded by the earlier rules: their
// headers are within half a cent of what their lines add up to, and are not rewritten;
// bench/store_check tells them apart from a fault by this mark.
namespace RoundingMark {

// The mark: a row of sync_metadata under this table name, its time in lastSync.
inline constexpr const char *kMark = "rounding-line";

// Sets the mark to now where the store has none (its first opening by this version).
void markOnce(Database &db);
// The mark's time; none on a store no version with rounding lines has opened.
std::optional<QDateTime> since(Database &db);

} // namespace RoundingMark
