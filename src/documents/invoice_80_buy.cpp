/*
 * Lays out a purchase, or the return of one, as a single-column receipt on the 80 mm roll. The
 * page is built as a list of nodes in print order: shop heading, purchase details, item table,
 * totals, shop note and contacts, QR code. PurchasePaper supplies the table's figures and the sign
 * of the amounts, the Invoice80Parts helpers draw the shared pieces, and writeRoll turns the
 * finished list into the PDF.
 */
#include "documents/invoice_80.h"

#include "models/buy.h"
#include "models/device.h"
#include "utils/app_paths.h"
#include "documents/doc_format.h"
#include "documents/invoice_80_parts.h"
#include "documents/purchase_paper.h"
#include "documents/sale_paper.h"
#include "utils/double_actions.h"

using namespace Invoice80Parts;

QString Invoice80::createBuy(const Buy &buy, const QByteArray &currencySymbol, const Device &device,
                             const QByteArray &logoBytes, const QString &qrText, const QString &outputPath)
{
    using namespace Doc;
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("invoice.pdf")) : outputPath;
    // Missing and empty text count alike, so an optional tax number gets its row only when there
    // is something to print; the dereferences below rely on this check.
    const auto present = [](const std::optional<QString> &t) { return t && !t->isEmpty(); };

    std::vector<DocNodePtr> e;
    e.push_back(logo(logoBytes));
    e.push_back(text(device.shopName, {.size = 16, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    e.push_back(text(device.address.value_or(QString()), {.size = 14, .bold = true, .align = Qt::AlignHCenter,
                                                          .dir = Dir::Rtl}));
    e.push_back(buildDualTextRow(QStringLiteral("taxInvoice"), Qt::black, 10));
    e.push_back(rule(9, 0.5, grey, 0.95 * W));
    if (present(device.taxNo))
        e.push_back(box(buildDualTextSideBySide(QStringLiteral("taxNo"), *device.taxNo, 12),
                        {.padding = all(2.5), .border = frame(solid(0.5), 2), .width = 0.95 * W}));
    e.push_back(labelRow(QStringLiteral("seller"), buy.userName));
    e.push_back(labelRow(QStringLiteral("supplier"), buy.supplierName));
    if (present(buy.supplierTaxNo))
        e.push_back(labelRow(QStringLiteral("taxNo"), *buy.supplierTaxNo));
    // The value is the Arabic wording alone, since labelRow takes a single value; a type key
    // missing from the table would print as the key itself.
    e.push_back(labelRow(QStringLiteral("invType"), getArabicText(typeKey(buy.type))));
    e.push_back(labelRow(QStringLiteral("invTime"), DocFormat::dateTime(buy.createdAt)));
    e.push_back(rule(4, 0.3, grey, W));
    e.push_back(labelRow(QStringLiteral("invNo"), buy.invoiceNo));

    // A return brings money back: its quantities and amounts print below zero, its unit
    // prices as they were bought, by the sale papers' rule for a return. Quantity × price
    // with tax is the line's amount (a price with more than two decimals prints up to
    // four); the purchase's discount with its tax and the rounding line stand on rows of
    // their own under the lines, so that the table comes to the total
    // (PurchasePaper::rollLines).
    const auto shown = [&buy](double amount) { return PurchasePaper::signedAmount(buy, amount); };
    const PurchasePaper::Lines table = PurchasePaper::rollLines(buy);
    std::vector<ItemRow> rows;
    // line.index points back into buy.items, which supplies only the name; amount, price and
    // quantity come from the computed line. The items must therefore stay in the order rollLines
    // saw.
    for (const PurchasePaper::Line &line : table.lines)
        rows.push_back({DoubleActions::formatCurrency(line.amount), SalePaper::priceText(line.price),
                        removeZero(line.qty), buy.items[line.index].name});
    // The discount and rounding rows fill only the total and a label key, leaving price, quantity
    // and name at their defaults.
    if (table.discount != 0)
        rows.push_back({.total = DoubleActions::formatCurrency(table.discount), .labelKey = QStringLiteral("discountWithTax")});
    if (table.rounds)
        rows.push_back({.total = DoubleActions::formatCurrency(table.rounding), .labelKey = QStringLiteral("rounding")});
    e.push_back(itemTable(rows));
    // All three figures take the same sign rule before any sum, so the arithmetic below holds for
    // returns too.
    const double tax = shown(buy.tax), discount = shown(buy.discount), total = shown(buy.total);
    if (tax != 0)
        e.push_back(box(box(buildDualTextRow(QStringLiteral("itemsTax"), Qt::black, 12),
                            {.margin = {0, 2.5, 0, 0}, .padding = all(5), .width = 0.75 * W}),
                        {.padding = {0, 2, 0, 2}}));

    // The price before tax and discount is worked back from the total: a total of 103.50 with tax
    // 13.50 and discount 10 gives 103.50 + 10 - 13.50 = 100. A return with these figures negated
    // gives -100. Without tax the price row is left out, and rows of zero are skipped.
    std::vector<std::pair<QString, double>> totals;
    if (tax != 0)
        totals.emplace_back(QStringLiteral("price"), total + discount - tax);
    if (discount != 0)
        totals.emplace_back(QStringLiteral("discount"), discount);
    if (tax != 0)
        totals.emplace_back(QStringLiteral("tax"), tax);
    if (total != 0)
        totals.emplace_back(QStringLiteral("totalPrice"), total);
    e.push_back(totalsTable(totals, currencySymbol, W));
    if (buy.type == QLatin1String("Dual"))
        e.push_back(splitPayment(buy.ePayment, buy.cash, currencySymbol));

    std::vector<DocNodePtr> block;
    block.push_back(text(device.note.value_or(QString()), {.size = 12, .bold = true, .align = Qt::AlignRight,
                                                           .dir = Dir::Rtl}));
    QStringList contacts;
    // Trimming only decides whether a contact is blank; the text prints as stored. The heading
    // appears only if at least one contact remains.
    for (const QString &contact : device.contacts)
        if (!contact.trimmed().isEmpty())
            contacts.append(contact);
    if (!contacts.isEmpty()) {
        block.push_back(buildDualTextRow(QStringLiteral("contacts"), Qt::black, 12));
        for (const QString &contact : contacts)
            block.push_back(text(contact, {.size = 12, .bold = true}));
    }
    e.push_back(box(column(std::move(block), {.cross = Cross::Stretch}), {.padding = all(2.5), .width = 0.85 * W}));
    e.push_back(rule(15, 0.3, grey, 0.95 * W));
    e.push_back(qrCode(qrText));

    // The list is moved away here, so every node has to be added before this call.
    writeRoll(QStringLiteral("Purchase ") + buy.invoiceNo, std::move(e), path);
    return path;
}
