/*
 * Builds the result of a catalog import and sorts it into failed, nothing imported or imported.
 */
#include "models/import_result.h"

ImportResult ImportResult::success(qint64 categoriesImported, qint64 itemsImported,
                                   qint64 itemUnitsImported, qint64 unitsImported,
                                   qint64 duplicatesSkipped, const QStringList &errors)
{
    // The values are positional and must follow the order in which the members are declared.
    return ImportResult{true,          categoriesImported, itemsImported, itemUnitsImported,
                        unitsImported, duplicatesSkipped,  errors,        std::nullopt};
}

ImportResult ImportResult::failure(const std::optional<QString> &message)
{
    ImportResult r;
    r.message = message;
    return r;
}

ImportResult::Outcome ImportResult::outcome() const
{
    // Errors with no item imported count as failed even if 3 categories went in; skipped
    // duplicates play no part.
    if (!isSuccess || (itemsImported == 0 && !errors.isEmpty()))
        return Outcome::failed;
    if (categoriesImported + itemsImported + itemUnitsImported + unitsImported == 0)
        return Outcome::nothingImported;
    return Outcome::imported;
}
