/*
 * Grades an expiring line by its days left and the item's stock, and words each grade in the
 * interface language.
 */
#include "models/expiry_alert.h"

#include "l10n/s.h"

QString ExpiryAlert::label(ExpiryAlertType type)
{
    switch (type) {
    case ExpiryAlertType::Expired:
        return S::t("Expired", "منتهي الصلاحية").toUpper();
    case ExpiryAlertType::Critical:
        return S::t("Critical", "حرج").toUpper();
    case ExpiryAlertType::Warning:
        return S::t("Warning", "تحذير").toUpper();
    case ExpiryAlertType::Notice:
        return S::t("Notice", "إشعار").toUpper();
    }
    return QString();
}

std::optional<ExpiryAlertType> ExpiryAlert::classify(int days, double stock)
{
    // The order matters, as each test relies on the earlier ones having returned: 3 days is
    // Critical and 4 is Warning, whatever the stock.
    if (days < 0)
        return ExpiryAlertType::Expired;
    if (days <= 3)
        return ExpiryAlertType::Critical;
    if (days <= 7)
        return ExpiryAlertType::Warning;
    if (days <= 30 && stock > 10)
        return ExpiryAlertType::Notice;
    return std::nullopt;
}
