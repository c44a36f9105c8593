/*
 * Stores units and looks them up by id, name or English name. Create and update take the same
 * path: the given unit is cleaned, its two names are tested against the table, a stamped row is
 * written, and that row is read back so that caller and listener both get what the table holds. A
 * name clash ends the call before anything is written.
 */
#include "services/helpers/unit_helper.h"

#include "l10n/s.h"
#include "services/database.h"
#include "services/helpers/record_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/store_texts.h"
#include "utils/date_time.h"

namespace {
RecordRefusal nameTaken()
{
    return {RecordRefusal::Reason::NameTaken, S::t("This name already exists", "هذا الاسم موجود مسبقاً")};
}

RecordRefusal englishNameTaken()
{
    return {RecordRefusal::Reason::EnglishNameTaken,
            S::t("This English name already exists", "هذا الاسم الإنجليزي موجود مسبقاً")};
}
} // namespace

std::optional<Unit> UnitHelper::findUnit(const QString &id) const
{
    return UnitRows(m_db).byId(id);
}

bool UnitHelper::unitExists(const QString &name) const
{
    return m_db.queryOne("SELECT 1 FROM units WHERE name = ? LIMIT 1", Json::array({ss(name)})).has_value();
}

bool UnitHelper::unitExistsByEnglishName(const QString &nameEn) const
{
    return m_db.queryOne("SELECT 1 FROM units WHERE nameEn = ? LIMIT 1", Json::array({ss(nameEn)})).has_value();
}

// The text is compared with both name columns, so a unit can be found by either. Without an ORDER
// BY, nothing fixes which row comes back when several match.
std::optional<Unit> UnitHelper::findUnitByName(const QString &text) const
{
    if (auto row = m_db.queryOne("SELECT * FROM units WHERE name = ? OR nameEn = ? LIMIT 1",
                                 Json::array({ss(text), ss(text)})))
        return Unit::fromMap(*row);
    return std::nullopt;
}

Saved<Unit> UnitHelper::createUnit(const Unit &given)
{
    const Unit unit = StoreTexts::cleaned(given);
    // Used only to label the validation line; a unit still without an id is reported as "new".
    const QString recordId = unit.id.value_or(QStringLiteral("new"));
    if (unitExists(unit.name)) {
        DatabaseListener::notifyValidationError(QStringLiteral("units"), recordId,
                                                QStringLiteral("Unit name already exists"));
        return nameTaken();
    }
    // An absent or empty English name is not tested, so units without one do not clash here.
    if (unit.nameEn && !unit.nameEn->isEmpty() && unitExistsByEnglishName(*unit.nameEn)) {
        DatabaseListener::notifyValidationError(QStringLiteral("units"), recordId,
                                                QStringLiteral("Unit English name already exists"));
        return englishNameTaken();
    }
    const Json row = stampedRow(unit.toMap());
    m_db.insert("units", row);
    // The id comes from the stamped row, because the given unit may have none.
    auto stored = findUnit(qs(row["id"].get<std::string>()));
    if (stored)
        DatabaseListener::fire(m_listener.onUnitCreated, *stored);
    return stored;
}

Saved<Unit> UnitHelper::updateUnit(const Unit &given)
{
    const Unit unit = StoreTexts::cleaned(given);
    const QString recordId = unit.id.value_or(QStringLiteral("unknown"));
    // A match on the unit's own row is let through, so saving with an unchanged name works. The
    // search covers English names too: saving unit 7 as "Box" is refused when the row found is
    // unit 9 with the English name "Box".
    if (auto same = findUnitByName(unit.name); same && same->id != unit.id) {
        DatabaseListener::notifyValidationError(QStringLiteral("units"), recordId,
                                                QStringLiteral("Unit name already exists"));
        return nameTaken();
    }
    if (unit.nameEn && !unit.nameEn->isEmpty()
        && m_db.queryOne("SELECT 1 FROM units WHERE nameEn = ? AND id != ? LIMIT 1",
                         Json::array({ss(*unit.nameEn), ss(unit.id.value_or(QString()))}))) {
        DatabaseListener::notifyValidationError(QStringLiteral("units"), recordId,
                                                QStringLiteral("Unit English name already exists"));
        return englishNameTaken();
    }
    const Json row = stampedRow(unit.toMap());
    // An id that matches no row changes nothing; the read-back is then empty, no event is fired
    // and the caller gets an empty result.
    m_db.update("units", row, "id = ?", Json::array({row["id"]}));
    auto stored = findUnit(qs(row["id"].get<std::string>()));
    if (stored)
        DatabaseListener::fire(m_listener.onUnitUpdated, *stored);
    return stored;
}
