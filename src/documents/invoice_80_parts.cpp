/*
 * Supplies the pieces that the 80 mm documents share: label rows, rules, tables, the QR code, the
 * logo and the page itself. The rows and tables are put together from Invoice80's bilingual
 * builders, so their wording comes from its label tables. The document builders collect the
 * returned nodes in a vector and hand it to writeRoll last, which turns it into one page and a
 * file. No state is kept between calls.
 */
#include "documents/invoice_80_parts.h"

#include "documents/doc_format.h"
#include "documents/doc_image.h"
#include "documents/invoice_80.h"
#include "documents/pdf_document.h"

namespace Invoice80Parts {

using namespace Doc;

DocNodePtr labelRow(const QString &key, const QString &value)
{
    return box(Invoice80::buildDualTextSideBySide(key, value, 12), {.margin = {0, 1, 0, 0}, .width = W});
}

DocNodePtr timeRow(const QString &key, const QDateTime &value)
{
    // Beside both labels a date and time fits 80 mm only shrunk past reading: the labels
    // stand on their line, the date and time whole on the next.
    DocNodePtr when = text(DocFormat::isolate(DocFormat::dateTime(value)),
                           {.size = 12, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl, .minScale = 0.8,
                            .keepWhole = true});
    // The empty value leaves the middle of the label row blank; the date follows as the column's
    // second line.
    return box(column({Invoice80::buildDualTextSideBySide(key, QString(), 12), when}),
               {.margin = {0, 1, 0, 0}, .width = W});
}

DocNodePtr rule(double height, double thickness, const QColor &color, double width)
{
    // The Doc:: prefix picks the general builder instead of this function of the same name.
    return Doc::rule(height, solid(thickness, color), width);
}

// Returns a label key, not the text to print; the caller looks it up. The comparison is exact and
// case-sensitive, and a type matching none of the four, an empty one included, counts as cash.
QString typeKey(const QString &type)
{
    if (type == QLatin1String("E-Payment"))
        return QStringLiteral("ePayment");
    if (type == QLatin1String("Return"))
        return QStringLiteral("invReturn");
    if (type == QLatin1String("Dual"))
        return QStringLiteral("dual");
    if (type == QLatin1String("Delayed"))
        return QStringLiteral("delayed");
    return QStringLiteral("cash");
}

// Return must be caught before typeKey sees it, since typeKey would answer invReturn, which has
// another Arabic wording. Other types pass through: Delayed gives delayed.
QString saleTypeKey(const QString &type)
{
    if (type == QLatin1String("Return"))
        return QStringLiteral("invSaleReturn");
    if (type == QLatin1String("CreditNote"))
        return QStringLiteral("invCreditNote");
    if (type == QLatin1String("DebitNote"))
        return QStringLiteral("invDebitNote");
    return typeKey(type);
}

DocNodePtr itemTable(const std::vector<ItemRow> &rows)
{
    // Declared widths 0.27, 0.27, 0.12 and 0.4 of W share the room in proportion; a
    // figure wider than its column's share takes its room from the name, which wraps.
    auto table = std::make_shared<DocTable>(std::vector<double>{27, 27, 12, 40},
                                              DocTableStyle{.wholeWords = true});
    std::vector<DocNodePtr> heading;
    // The order of these keys, of the column widths above and of the cells below must agree. The
    // name comes last, at the right end, where Arabic reading starts.
    for (const char *key : {"total", "price", "invQty", "name"})
        heading.push_back(box(Invoice80::buildDualTextRow(QString::fromLatin1(key), Qt::black, 10, 0.45),
                              {.padding = all(3), .border = frame(solid(1)), .fillWidth = true}));
    table->addRow(heading);

    const DocTextStyle figure{.size = 11, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Ltr, .keepWhole = true};
    // Only the inner columns, price and quantity, ask for side lines; the total and the name go
    // without.
    auto centred = [](DocNodePtr node, bool sides) {
        Border border;
        if (sides)
            border = Border{dotted(1), 0, true, false, true, false};
        return box(std::move(node), {.padding = sym(1, 2), .border = border, .fillWidth = true,
                                     .align = Qt::AlignCenter});
    };
    // A row with a label key ignores its name and rightToLeft. Such rows, like the rounding, may
    // leave price and quantity empty and still get all four cells.
    for (const auto &row : rows) {
        DocNodePtr named = row.labelKey.isEmpty()
                               ? text(row.name, {.size = 11, .align = Qt::AlignRight, .dir = row.rightToLeft ? Dir::Rtl : Dir::Ltr})
                               : Invoice80::buildDualTextRow(row.labelKey, Qt::black, 10, 0.6);
        auto name = box(std::move(named), {.padding = {2, 2, 3, 2}, .fillWidth = true, .align = Qt::AlignRight | Qt::AlignVCenter});
        table->addRow({{centred(text(row.total, figure), false), centred(text(row.price, figure), true),
                        centred(text(row.qty, figure), true), name},
                       0, dotted(1)});
    }
    return box(table, {.margin = {0, 1, 0, 0}, .width = W});
}

DocNodePtr totalsTable(const std::vector<std::pair<QString, double>> &rows, const QByteArray &currencySymbol,
                       double width)
{
    std::vector<DocNodePtr> children;
    // Rows print in the order given, zero amounts too.
    for (const auto &[key, amount] : rows)
        children.push_back(Invoice80::valPriceDualWidget(key, currencySymbol, amount));
    return box(column(std::move(children), {.cross = Cross::Stretch}), {.width = width});
}

DocNodePtr splitPayment(double ePayment, double cash, const QByteArray &currencySymbol)
{
    auto table = totalsTable({{QStringLiteral("ePayment"), ePayment}, {QStringLiteral("cash"), cash}}, currencySymbol,
                             0.7 * W);
    return box(table, {.padding = all(3), .width = W, .align = Qt::AlignRight | Qt::AlignTop});
}

DocNodePtr qrCode(const QString &qrText)
{
    // About 95 points square, and 125 with the 15 points of space on each side.
    return box(qr(qrText.toUtf8(), 0.42 * W), {.padding = all(15)});
}

DocNodePtr logo(const QByteArray &bytes)
{
    // createSell puts the result into its list without testing it, so a null node can reach
    // writeRoll's column.
    if (bytes.isEmpty())
        return nullptr;
    return image(DocImage::decode(bytes), W, W / 3);
}

void writeRoll(const QString &title, std::vector<DocNodePtr> elements, const QString &path)
{
    // The four paddings run left, top, right, bottom, as labelRow's 1 point above shows: here 5
    // above and below and 15 on the right.
    auto content = box(column(std::move(elements), {.cross = Cross::Center}),
                       {.padding = {0, 5, 15, 5}, .background = Qt::white, .fillWidth = true});
    PdfDocument document(title);
    document.addPage(DocPageFormat::roll80(all(margin)), content);
    document.write(path);
}

} // namespace Invoice80Parts
