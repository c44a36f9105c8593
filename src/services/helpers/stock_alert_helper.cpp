/*
 * Compares one item's quantity with its low-stock threshold and raises an alert in the current
 * language when it has run low. The check reads a single row, decides, and hands the name and
 * figures on to be worded. Standard exceptions and others alike end as a console line, so a failed
 * check doesn't interrupt the caller.
 */
#include "services/helpers/stock_alert_helper.h"

#include "l10n/language.h"
#include "models/display_name.h"
#include "models/fields.h"
#include "models/message_data.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "utils/console.h"
#include "utils/rounding.h"

#include <exception>

namespace {

void printFailure(const QString &itemId, const QString &why)
{
    const QString line = QStringLiteral("Error checking stock level for item %1: %2").arg(itemId, why);
    Console::line(line);
}

} // namespace

void StockAlertHelper::checkItemStockLevel(const QString &itemId)
{
    try {
        auto st = m_db.prepare(
            "SELECT name, nameEn, qty, lowStockThreshold, qtyReminderEnabled FROM items WHERE id = ? LIMIT 1");
        st.bind(1, itemId);
        // An unknown item id ends the check quietly, with neither an alert nor a console line.
        if (!st.step())
            return;
        const Json row = st.row();
        // The threshold is read first: an item without one fails even with its
        // reminder off.
        const qint64 threshold = Fields::parsedInt(row, "lowStockThreshold");
        const bool reminderOn = Fields::flag(row, "qtyReminderEnabled");
        const double quantity = Fields::real(row, "qty");
        const QString name = DisplayName::pick(Fields::text(row, "name"), Fields::optText(row, "nameEn"));
        // Reaching the threshold counts as low: with 5, a quantity of 5 alerts and 5.01 does not.
        // A threshold of zero or less turns the alert off, even for an item with nothing left.
        if (reminderOn && threshold > 0 && quantity <= static_cast<double>(threshold))
            showLowStockAlert(name, threshold, quantity);
    } catch (const std::exception &e) {
        printFailure(itemId, QString::fromUtf8(e.what()));
    } catch (...) {
        printFailure(itemId, QStringLiteral("unknown error"));
    }
}

void StockAlertHelper::showLowStockAlert(const QString &name, qint64 threshold, double quantity)
{
    // Rounded for display only, after the comparison: 4.996 against a threshold of 5 alerts and is
    // shown as 5.00.
    const QString amount = QString::number(Rounding::halfAwayFromZero(quantity, 2), 'f', 2);
    MessageData message;
    if (Language::isArabic()) {
        message.title = QStringLiteral("تنبيه انخفاض المخزون");
        message.message = QStringLiteral("تنبيه انخفاض المخزون لـ %1.\nالكمية الحالية: %2\nحد التنبيه: %3")
                              .arg(name, amount, QString::number(threshold));
    } else {
        message.title = QStringLiteral("Low Stock Alert");
        // One call fills the three places in a single pass, so an item name that itself contains
        // "%2" is left as it is.
        message.message = QStringLiteral("Low stock alert for %1.\nCurrent quantity: %2\nThreshold: %3")
                              .arg(name, amount, QString::number(threshold));
    }
    m_alerts.showAlert(message, false);
}
