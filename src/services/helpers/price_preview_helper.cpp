/*
 * Numbers, checks, stores and deletes price quotations with their lines. Creating one first checks
 * its amounts, then takes the next number and writes the quotation and its lines in one
 * transaction, and finally reads it back through PreviewRows. Refusals and exceptions while
 * creating or deleting are printed to the console and returned as an empty result or false.
 */
#include "services/helpers/price_preview_helper.h"

#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/preview_rows.h"
#include "utils/console.h"
#include "utils/date_time.h"

#include <stdexcept>

QString PricePreviewHelper::getNextPreviewNumber() const
{
    return nextPreviewNumber(QDate::currentDate());
}

QString PricePreviewHelper::nextPreviewNumber(const QDate &day) const
{
    // The prefix is 12 characters long, so the counter is cut out from position 13, as substr
    // counts from 1. A day without quotations gives a null maximum and starts at 0001; four digits
    // are a minimum, so 10000 is written in full.
    const QString prefix = QStringLiteral("PV-") + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    // Compared as numbers, so that 10000 follows 9999 (as texts 9999 ranks higher).
    const Json highest = m_db.scalar(
        "SELECT MAX(CAST(substr(previewNo, ?) AS INTEGER)) FROM price_previews WHERE previewNo LIKE ?",
        Json::array({prefix.size() + 1, ss(prefix + QLatin1Char('%'))}));
    const qint64 next = highest.is_number_integer() ? highest.get<qint64>() + 1 : 1;
    return prefix + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

QString PricePreviewHelper::refusal(const PricePreview &preview)
{
    // Line products are checked too, since two acceptable factors can give too large a product.
    // Quantity 3, price 10 and tax 1.5 add 30 and 34.5 to the list.
    std::vector<double> amounts = {preview.tax, preview.discount, preview.total};
    for (const PricePreviewItem &line : preview.items)
        amounts.insert(amounts.end(), {line.qty, line.price, line.tax, line.discount, line.qty * line.price,
                                       line.qty * (line.price + line.tax)});
    return DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(amounts));
}

std::optional<PricePreview> PricePreviewHelper::createPreview(const PricePreview &preview)
{
    if (const QString refused = refusal(preview); !refused.isEmpty()) {
        Console::line("Error creating preview: ", std::invalid_argument(refused.toStdString()));
        return std::nullopt;
    }
    try {
        Json row = preview.toMap();
        const Json id = row["id"];
        // A quotation is stored whole or not at all.
        m_db.transaction([&] {
            // Replaces whatever number the given quotation carried. It is read inside the
            // transaction that stores it, together with the lines, which all take the id of the
            // stored row.
            row["previewNo"] = ss(getNextPreviewNumber());
            m_db.insert("price_previews", row);
            for (const PricePreviewItem &line : preview.items) {
                Json lineRow = line.toMap();
                lineRow["previewId"] = id;
                m_db.insert("price_preview_items", lineRow);
            }
        });
        return findPreview(qs(id.get<std::string>()));
    } catch (const std::exception &e) {
        Console::line("Error creating preview: ", e);
        return std::nullopt;
    }
}

std::optional<PricePreview> PricePreviewHelper::findPreview(const QString &id) const
{
    return PreviewRows(m_db).byId(id);
}

bool PricePreviewHelper::deletePreview(const QString &id)
{
    try {
        // Both deletes succeed or neither does, so no lines stay behind without their quotation.
        // An unknown id deletes nothing and still gives true.
        m_db.transaction([&] {
            m_db.execute("DELETE FROM price_preview_items WHERE previewId=?", Json::array({ss(id)}));
            m_db.execute("DELETE FROM price_previews WHERE id=?", Json::array({ss(id)}));
        });
        return true;
    } catch (const std::exception &e) {
        Console::line("Error deleting preview: ", e);
        return false;
    }
}
