/*
 * Finds what is already stored against a sale and whether the user may store more; a failed read
 * yields an empty list that a caller cannot tell from a sale without documents.
 */
#include "screens/sales/sale_adjustment_parts.h"

#include "l10n/s.h"
#include "services/database_service.h"
#include "utils/log_categories.h"

#include <QDebug>

namespace SaleAdjustment {

std::vector<Sell> earlierDocuments(DatabaseService &service, const Sell &sale)
{
    // Without an id there is nothing to look up.
    if (!sale.id)
        return {};
    try {
        return service.rows().sales().against(*sale.id);
    } catch (const std::exception &error) {
        qCWarning(lcSelling).noquote() << "Error reading the documents of the sale:" << error.what();
        return {};
    }
}

bool mayAdjust(const DatabaseService &service)
{
    const auto &user = service.user();
    return user && user->hasPermission(QStringLiteral("sales"));
}

QString permissionText()
{
    return S::t("You do not have permission to do this", "ليس لديك صلاحية للقيام بهذا");
}

} // namespace SaleAdjustment
