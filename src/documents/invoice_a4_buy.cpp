// The A4 purchase invoice: 21 lines a page; the totals stand at the foot of the
// last page, which is a page of its own when the last run has more than 13 lines.

#include "documents/invoice_a4.h"

#include "models/buy.h"
#include "models/device.h"
#include "utils/app_paths.h"
#include "documents/doc_builders.h"
#include "documents/doc_format.h"
#include "documents/doc_image.h"
#include "documents/pdf_document.h"
#include "documents/purchase_paper.h"
#include "documents/sale_paper.h"
#include "utils/double_actions.h"

namespace {

using namespace Doc;

constexpr int linesPerPage = 21;
// Counted in table rows, the rounding row included. Nothing in createBuy measures the page, so a
// taller footer or taller rows would call for a new number here.
constexpr int linesWithFooter = 13;
const QString kRiyal = QStringLiteral("ر.س");

DocTextStyle bold(double size, Qt::Alignment align = Qt::AlignHCenter, Dir dir = Dir::Auto)
{
    return DocTextStyle{.size = size, .bold = true, .align = align, .dir = dir};
}

// Turns the stored type into the printed Arabic word. The comparison is exact, case included, and
// a type that matches none of the four, an empty one too, prints as cash.
QString paymentText(const QString &type)
{
    if (type == QLatin1String("E-Payment"))
        return QStringLiteral("شبكة");
    if (type == QLatin1String("Return"))
        return QStringLiteral("إرجاع");
    if (type == QLatin1String("Dual"))
        return QStringLiteral("مزدوج");
    if (type == QLatin1String("Delayed"))
        return QStringLiteral("آجل");
    return QStringLiteral("نقدي");
}

// From the right: English label, value, Arabic label, spread across the half.
DocNodePtr half(const QString &english, const QString &value, const QString &arabic)
{
    // Both labels keep their own width and the value takes the rest. Each label has a fixed
    // direction, while the value may be a number, a date or a name and is left to Dir::Auto.
    return row({text(english, bold(12, Qt::AlignRight, Dir::Ltr)), space(0, 6),
                expanded(text(value, bold(10, Qt::AlignHCenter))), space(0, 6),
                text(arabic, bold(12, Qt::AlignLeft, Dir::Rtl))},
               {.cross = Cross::Center, .rtl = true});
}

DocNodePtr halves(DocNodePtr right, DocNodePtr left)
{
    auto bar = box(box(nullptr, {.background = Qt::black, .width = 1, .height = 12}), {.padding = sym(10, 0)});
    // A missing side becomes an empty node that is still expanded, so the bar stays in the middle
    // and the other half keeps its place. createBuy relies on this when the device has no tax
    // number and the left half is null.
    right = right ? right : space(0);
    left = left ? left : space(0);
    return row({expanded(right), bar, expanded(left)}, {.cross = Cross::Center, .rtl = true});
}

DocNodePtr framed(std::vector<DocNodePtr> rows)
{
    return box(column(std::move(rows), {.gap = 2, .cross = Cross::Stretch}),
               {.padding = all(5), .border = frame(solid(0.5), 2), .fillWidth = true});
}

DocNodePtr shopHeader(const Device &device, const QImage &logo)
{
    auto names = column({text(device.shopName, bold(20, Qt::AlignHCenter, Dir::Rtl)),
                         text(device.address.value_or(QString()), bold(17, Qt::AlignHCenter, Dir::Rtl))},
                        {.cross = Cross::Center});
    std::vector<DocNodePtr> parts{names};
    // The gap goes in together with the picture: when image() gives nothing, the names are centred
    // alone. The margin of 72 / 25.4 is one millimetre in points, about 2.83.
    if (auto picture = image(logo, 55, -1)) {
        parts.push_back(space(0, 10));
        parts.push_back(box(picture, {.margin = {0, 72 / 25.4, 0, 0}}));
    }
    return row(std::move(parts), {.main = Main::Center, .cross = Cross::Start, .rtl = true});
}

// Builds the table of one page from its run. With neither lines nor a rounding row only the
// heading is left, as on a page added for the footer.
DocNodePtr lineTable(const Buy &buy, const QList<PurchasePaper::Line> &lines, int firstRow, double rounding,
                     bool roundingRow)
{
    // Columns from the left: total, price, quantity, name, "#"; each as wide as its
    // content, then stretched to the page.
    auto table = std::make_shared<DocTable>(std::vector<double>{0, 0, 0, 0, 0},
                                            DocTableStyle{.outer = solid(1.5), .horizontal = solid(1.5),
                                                          .vertical = solid(1.5), .stretch = true});
    std::vector<DocNodePtr> heading;
    // The labels stand in column order from the left, so the rows below must fill the same five
    // places.
    for (const char *label : {"الإجمالي", "السعر", "الكمية", "  إسم الصنف", "#"})
        heading.push_back(box(text(QString::fromUtf8(label), bold(12, Qt::AlignHCenter, Dir::Rtl)),
                              {.padding = all(1), .fillWidth = true, .align = Qt::AlignCenter}));
    table->addRow(heading);
    const auto cell = [](const QString &value, Qt::Alignment align, Dir dir) {
        return box(text(value, bold(11, align, dir)),
                   {.padding = all(1), .fillWidth = true, .align = align | Qt::AlignVCenter});
    };
    const auto money = [](double amount) {
        return DocFormat::ltr(DoubleActions::formatCurrency(amount)) + QStringLiteral("  ") + kRiyal;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const PurchasePaper::Line &line = lines[i];
        // Quantity × price is the line's amount: a price with more than two decimals
        // prints up to four.
        const QString price = DocFormat::ltr(SalePaper::priceText(line.price)) + QStringLiteral("  ") + kRiyal;
        // line.index leads back into buy.items for the name, so the lines must come from this same
        // Buy. The number runs on across pages: on the second page firstRow is 22, so its third
        // line prints 24.
        table->addRow({cell(money(line.amount), Qt::AlignHCenter, Dir::Rtl), cell(price, Qt::AlignHCenter, Dir::Rtl),
                       cell(DocFormat::shortest(line.qty), Qt::AlignHCenter, Dir::Ltr),
                       cell(QStringLiteral("  ") + buy.items[line.index].name, Qt::AlignRight, Dir::Rtl),
                       cell(QString::number(firstRow + i), Qt::AlignHCenter, Dir::Ltr)});
    }
    // The rounding line: what the printed lines leave of the net amount; no quantity,
    // price or number.
    if (roundingRow)
        table->addRow({cell(money(rounding), Qt::AlignHCenter, Dir::Rtl), space(0), space(0),
                       cell(QStringLiteral("  تقريب / Rounding"), Qt::AlignRight, Dir::Rtl), space(0)});
    return table;
}

DocNodePtr footer(const Buy &buy, const Device &device, const QString &qrText)
{
    auto totals = std::make_shared<DocTable>(std::vector<double>{1, 1},
                                             DocTableStyle{.outer = solid(1.5), .horizontal = solid(1.5),
                                                           .vertical = solid(1.5)});
    // A return brings money back: its totals print below zero (PurchasePaper).
    const double discount = PurchasePaper::signedAmount(buy, buy.discount),
                 tax = PurchasePaper::signedAmount(buy, buy.tax), total = PurchasePaper::signedAmount(buy, buy.total);
    // The total is the amount after the discount, so the sum before it is rebuilt by adding: a
    // total of 90 with a discount of 10 prints 100, then 10, with 90 at the end. Without a
    // discount the first row would only repeat the total.
    if (discount != 0) {
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الإجمالي"), total + discount));
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الخصم"), discount));
    }
    if (tax != 0)
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الضريبه"), tax));
    if (total != 0)
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الإجمالي"), total));
    auto first = row({expanded(box(qr(qrText.toUtf8(), 120), {.fillWidth = true, .align = Qt::AlignCenter})),
                      expanded(totals)},
                     {.cross = Cross::Center, .rtl = true});

    // The contact lines of the shop under their heading, at the row's left edge.
    std::vector<DocNodePtr> contactLines{text(QStringLiteral("وسائل التواصل"), bold(12, Qt::AlignLeft, Dir::Rtl))};
    // A contact of nothing but spaces is skipped, so it leaves no empty line.
    for (const QString &contact : device.contacts)
        if (!contact.trimmed().isEmpty())
            contactLines.push_back(text(contact, bold(10, Qt::AlignLeft)));
    auto contacts = column(std::move(contactLines), {.cross = Cross::Start});
    DocNodePtr second;
    // A split payment puts its two parts in a quarter of the width beside the contacts; otherwise
    // the contacts have the row to themselves.
    if (buy.type == QLatin1String("Dual")) {
        auto split = std::make_shared<DocTable>(std::vector<double>{0, 0}, DocTableStyle{.stretch = true});
        split->addRow(InvoiceA4::valPriceWidget(QStringLiteral("شبكة"), buy.ePayment));
        split->addRow(InvoiceA4::valPriceWidget(QStringLiteral("نقدي"), buy.cash));
        second = row({expanded(split, 1), expanded(contacts, 3)}, {.gap = 10, .cross = Cross::Start, .rtl = true});
    } else {
        second = contacts;
    }
    return column({first, space(10), second}, {.cross = Cross::Stretch});
}

} // namespace

// Cuts the rows into runs, one for each page, settles the number of pages, then builds each page
// from its run and writes the document once at the end. Returns the path used.
QString InvoiceA4::createBuy(const Buy &buy, const Device &device, const QByteArray &logo, const QString &qrText,
                             const QString &outputPath)
{
    // An empty outputPath means the support file invoice.pdf, the same name createSell falls back
    // to.
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("invoice.pdf")) : outputPath;
    // The lines, then the rounding line's row in the place of a line (PurchasePaper::a4Lines).
    const PurchasePaper::Lines table = PurchasePaper::a4Lines(buy);
    const qsizetype rows = table.lines.size() + (table.rounds ? 1 : 0);
    struct Run
    {
        QList<PurchasePaper::Line> lines;
        bool rounding = false;
        qsizetype size() const { return lines.size() + (rounding ? 1 : 0); }
    };
    QList<Run> runs;
    // Only the run that reaches the end of the rows carries the rounding row. With 21 lines and a
    // rounding row there are 22 rows: the second run starts at 21, gets no lines from mid() and
    // holds the rounding row alone.
    for (qsizetype i = 0; i < rows; i += linesPerPage)
        runs.append({table.lines.mid(i, linesPerPage), table.rounds && i + linesPerPage >= rows});
    // A purchase with no lines still gets one page for its header and footer, and runs.last()
    // below needs a run to look at.
    if (runs.isEmpty())
        runs.append(Run{});
    // The rounding row counts here too. A last run of 13 shares its page with the footer; 35 rows
    // make runs of 21 and 14, so a third, empty run is added.
    const bool footerPage = runs.last().size() > linesWithFooter;
    if (footerPage)
        runs.append(Run{});
    // Taken after the footer's own page is added, so that the printed page count includes it.
    const int pages = int(runs.size());

    // Prints what follows the last dash: "P-7-125" gives 125. Without a dash lastIndexOf returns
    // -1, mid starts at 0 and the whole number is printed.
    const QString number = buy.invoiceNo.mid(buy.invoiceNo.lastIndexOf(QLatin1Char('-')) + 1);
    const bool isReturn = buy.type == QLatin1String("Return");
    const QImage picture = DocImage::decode(logo);
    PdfDocument document(QStringLiteral("Purchase ") + buy.invoiceNo);
    for (int p = 0; p < pages; ++p) {
        DocNodePtr vat;
        if (device.taxNo)
            vat = half(QStringLiteral("Vat No"), *device.taxNo, QStringLiteral("الرقم الضريبي"));
        auto invoice = framed(
            {halves(half(QStringLiteral("Inv.No"), number, QStringLiteral("رقم الفاتورة")), vat),
             halves(half(QStringLiteral("Inv.Date"), DocFormat::dateTime(buy.createdAt), QStringLiteral("تاريخ الفاتورة")),
                    isReturn ? half(QStringLiteral("Invoice Type"), paymentText(buy.type), QStringLiteral("نوع الفاتورة"))
                             : half(QStringLiteral("Payment Method"), paymentText(buy.type),
                                    QStringLiteral("طريقة الدفع"))),
             halves(half(QStringLiteral("Page"),
                         DocFormat::ltr(QString::number(p + 1) + QStringLiteral("  / ") + QString::number(pages)),
                         QStringLiteral("الصفحة")),
                    half(QStringLiteral("Seller"), buy.userName, QStringLiteral("البائع")))});
        auto supplier = framed({halves(half(QStringLiteral("Supplier"), buy.supplierName, QStringLiteral("المورد")),
                                       half(QStringLiteral("Vat No"), buy.supplierTaxNo.value_or(QString()),
                                            QStringLiteral("رقم الضريبي")))});
        std::vector<DocNodePtr> parts{shopHeader(device, picture), invoice, space(5), supplier, space(5),
                                      lineTable(buy, runs[p].lines, p * linesPerPage + 1, table.rounding,
                                                runs[p].rounding)};
        // The flexible space takes up the height left under the table and so pushes the footer to
        // the foot of the page.
        if (p == pages - 1) {
            parts.push_back(flexSpace());
            parts.push_back(footer(buy, device, qrText));
        }
        document.addPage(DocPageFormat::a4(Doc::all(30)), column(std::move(parts), {.cross = Cross::Stretch}));
    }
    document.write(path);
    return path;
}
