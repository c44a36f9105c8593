#include "documents/invoice_80.h"

#include "models/amount_summary.h"
#include "models/device.h"
#include "models/sell.h"
#include "utils/app_paths.h"
#include "documents/doc_format.h"
#include "documents/invoice_80_parts.h"
#include "documents/sale_paper.h"
#include "l10n/language.h"
#include "utils/double_actions.h"

using namespace Invoice80Parts;

namespace {

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QString Invoice80::createSell(const QByteArray &currencySymbol, const Device &device, const QByteArray &logoBytes,
                              const QString &qrText, const Sell &sell, std::optional<qint64> orderNo,
                              const QString &outputPath)
{
    using namespace Doc;
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("invoice.pdf")) : outputPath;
    const DocTextStyle centred{.size = 16, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl};

    std::vector<DocNodePtr> e;
    e.push_back(logo(logoBytes));
    e.push_back(text(device.shopName, centred));
    e.push_back(text(device.address.value_or(QString()), {.size = 13, .bold = true, .align = Qt::AlignHCenter,
                                                          .dir = Dir::Rtl}));
    // A return or a note is named by its kind; a sale by the invoice it is.
    QString title = SalePaper::titleKey(sell.type);
    if (title.isEmpty())
        title = present(sell.customerTaxNo) ? QStringLiteral("taxInvoice") : QStringLiteral("simpleTaxInvoice");
    e.push_back(buildDualTextRow(title, Qt::black, 10));
    e.push_back(rule(9, 0.5, grey, 0.95 * W));
    if (present(device.taxNo))
        e.push_back(box(buildDualTextSideBySide(QStringLiteral("taxNo"), *device.taxNo, 12),
                        {.padding = all(2.5), .border = frame(solid(0.5), 2), .width = 0.95 * W}));
    e.push_back(labelRow(QStringLiteral("seller"), sell.userName));
    e.push_back(labelRow(QStringLiteral("customer"),
                         sell.customerName ? *sell.customerName : getArabicText(QStringLiteral("cashCustomer"))));
    if (present(sell.customerTaxNo))
        e.push_back(labelRow(QStringLiteral("taxNo"), *sell.customerTaxNo));
    e.push_back(labelRow(QStringLiteral("invType"), getArabicText(saleTypeKey(sell.type))));
    e.push_back(labelRow(QStringLiteral("invTime"), DocFormat::dateTime(sell.createdAt)));
    e.push_back(rule(4, 0.3, grey, W));
    e.push_back(labelRow(QStringLiteral("invNo"), sell.invoiceNo));
    if (orderNo)
        e.push_back(labelRow(QStringLiteral("orderNo"), QString::number(*orderNo)));

    // A refund's lines print below zero like its totals, whatever sign it stored them with.
    // Every amount has two decimals and the table multiplies out and adds up by hand:
    // each line its quantity times its unit price with tax before any discount (the price
    // it sold at), then one row of the discounts with their tax, a line's own and the
    // invoice's shared out, and one of the rounding line, as the lines leave the total
    // (SalePaper::rollLines). Shared out over the unit prices instead, an invoice discount
    // printed them to four decimals; the rounding line is no item and prints no quantity,
    // price or rate.
    std::vector<ItemRow> rows;
    const bool arabic = Language::isArabic();
    const SalePaper::RollLines roll = SalePaper::rollLines(sell);
    for (const SalePaper::RollLine &r : roll.lines) {
        const SellItem &line = sell.items[r.index];
        rows.push_back({DoubleActions::formatCurrency(r.amount), SalePaper::priceText(r.price), removeZero(line.qty),
                        SalePaper::lineName(line, sell.type, arabic, true),
                        SalePaper::nameIsRightToLeft(line, sell.type, arabic)});
    }
    if (roll.discount != 0)
        rows.push_back({.total = DoubleActions::formatCurrency(roll.discount), .labelKey = QStringLiteral("discountWithTax")});
    if (roll.rounds)
        rows.push_back({.total = DoubleActions::formatCurrency(roll.rounding), .labelKey = QStringLiteral("rounding")});
    e.push_back(itemTable(rows));
    if (sell.tax > 0)
        e.push_back(space(4));

    // The figures with the signs of the document's kind (a return's and a credit note's
    // are negative); the discount without its tax.
    const AmountSummary summary = SalePaper::summary(sell);
    std::vector<std::pair<QString, double>> totals;
    if (summary.tax != 0)
        totals.emplace_back(QStringLiteral("price"), AmountSummary::amount(summary.subtotal));
    if (summary.discount != 0)
        totals.emplace_back(QStringLiteral("discount"), AmountSummary::amount(summary.discount));
    if (summary.tax != 0)
        totals.emplace_back(QStringLiteral("tax"), AmountSummary::amount(summary.tax));
    if (summary.total != 0)
        totals.emplace_back(QStringLiteral("totalPrice"), AmountSummary::amount(summary.total));
    e.push_back(totalsTable(totals, currencySymbol, W));
    if (sell.type == QLatin1String("Dual"))
        e.push_back(splitPayment(sell.ePayment, sell.cash, currencySymbol));

    std::vector<DocNodePtr> contacts;
    QStringList lines;
    for (const QString &contact : device.contacts)
        if (!contact.trimmed().isEmpty())
            lines.append(contact);
    if (!lines.isEmpty())
        contacts.push_back(buildDualTextSideBySide(QStringLiteral("contacts"), lines.join(QLatin1Char('\n')), 12));
    e.push_back(box(column(std::move(contacts), {.cross = Cross::Stretch}), {.padding = all(2.5), .width = 0.85 * W}));
    e.push_back(rule(15, 0.3, grey, 0.95 * W));
    e.push_back(qrCode(qrText));
    if (present(device.note))
        e.push_back(box(text(*device.note, {.size = 12, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl}),
                        {.padding = all(2.5), .width = 0.85 * W}));

    writeRoll(QStringLiteral("Invoice ") + sell.invoiceNo, std::move(e), path);
    return path;
}
