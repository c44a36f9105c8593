// The A4 sale invoice: every page repeats the header band, title, customer block
// and footer; only the line rows and the page number change.

#include "documents/invoice_a4.h"

#include "l10n/language.h"
#include "models/amount_summary.h"
#include "models/device.h"
#include "models/sell.h"
#include "utils/app_paths.h"
#include "documents/doc_builders.h"
#include "documents/doc_format.h"
#include "documents/doc_image.h"
#include "documents/pdf_document.h"
#include "documents/sale_paper.h"
#include "utils/double_actions.h"
#include "utils/subliting.h"

#include <algorithm>

namespace {

using namespace Doc;

constexpr double W = PdfDocument::a4Width;
constexpr double margin = 8;
// Kept as a double so that the row height in createSell divides without rounding; it is cast to an
// integer where the rows are cut into pages.
constexpr double linesPerPage = 12;
constexpr double lineHeight = 28;
// The most height the line area gets. createSell takes less when the other sections of the page
// grow.
constexpr double tableAreaHeight = PdfDocument::a4Height - 436;
constexpr double footerHeight = 150;
const QColor kDivider(0xde, 0xe2, 0xe6);
const QColor kSecondary(0x49, 0x50, 0x57);
const QColor kMain(0x1a, 0x1a, 0x1a);

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Unlike the labels around it, which print in both languages, the kind of document follows the
// interface language alone. A type that matches none of those listed, an empty one too, reads as
// cash.
QString typeName(const QString &type)
{
    const bool ar = Language::isArabic();
    if (type == QLatin1String("E-Payment"))
        return ar ? QStringLiteral("دفع إلكتروني") : QStringLiteral("Deposit");
    if (type == QLatin1String("Return"))
        return ar ? QStringLiteral("مرتجع") : QStringLiteral("Return");
    if (type == QLatin1String("CreditNote"))
        return ar ? QStringLiteral("إشعار دائن") : QStringLiteral("Credit Note");
    if (type == QLatin1String("DebitNote"))
        return ar ? QStringLiteral("إشعار مدين") : QStringLiteral("Debit Note");
    if (type == QLatin1String("Dual"))
        return ar ? QStringLiteral("مزدوج") : QStringLiteral("Dual");
    if (type == QLatin1String("Delayed"))
        return ar ? QStringLiteral("مؤجل") : QStringLiteral("Delayed");
    return ar ? QStringLiteral("نقدي") : QStringLiteral("Cash");
}

DocNodePtr divider()
{
    return column({space(6), rule(1, solid(1, kDivider)), space(6)}, {.cross = Cross::Stretch});
}

// A labelled box: "Arabic / English" at the right, the value at the left; when
// they do not fit side by side both wrap at word boundaries. The seller's name is
// cut off instead, keeping the label whole.
DocNodePtr infoBox(const QString &arabic, const QString &english, const QString &value, double valueSize,
                   bool clipValue = false)
{
    auto label = text(arabic + QStringLiteral(" / ") + english,
                      {.size = 9, .color = kSecondary, .align = Qt::AlignRight, .dir = Dir::Rtl});
    // A clipped value is held to one line, expanded into the width the label leaves and aligned to
    // the right, so that it starts beside the label. Otherwise the value keeps its own width and
    // SpaceBetween sends the two to opposite sides.
    auto valueText = text(value, {.size = valueSize, .bold = true, .color = kMain,
                                  .align = clipValue ? Qt::AlignRight : Qt::AlignLeft, .oneLine = clipValue});
    if (clipValue)
        valueText = expanded(valueText);
    return box(row({label, space(0, 4), valueText}, {.main = Main::SpaceBetween, .cross = Cross::Center, .rtl = true}),
               {.padding = sym(4, 2), .border = frame(solid(0.5, kDivider), 4), .background = Qt::white});
}

DocNodePtr boxRow(std::vector<DocNodePtr> boxes)
{
    // Equal flex gives each box the same share of the width: two boxes take halves, and three,
    // when there is an order number, take thirds. The nodes passed in are changed in place.
    for (auto &b : boxes)
        b->setFlex(1);
    return row(std::move(boxes), {.gap = 12, .cross = Cross::Stretch, .rtl = true});
}

// "ض.ق" ... value ... "VAT": labels at the sides, the value centred.
DocNodePtr registration(const QString &arabic, const QString &value, const QString &english)
{
    const DocTextStyle label{.size = 10, .color = kSecondary};
    auto middle = expanded(text(value, {.size = 10, .bold = true, .color = kSecondary, .align = Qt::AlignHCenter}));
    return row({text(arabic, {.size = 10, .color = kSecondary, .dir = Dir::Rtl}), space(0, 4), middle, space(0, 4),
                text(english, label)},
               {.rtl = true});
}

// Stacks the shop's details and the invoice's boxes in one column, then sets the logo beside it.
// Optional parts are left out together with their gaps, so the band's height depends on the data,
// and createSell measures it for that reason.
DocNodePtr headerBand(const Device &device, const QImage &logo, const Sell &sell,
                      std::optional<qint64> orderNo, int page, int pages)
{
    std::vector<DocNodePtr> info;

    std::vector<DocNodePtr> names;
    // With an English name present, two expanded texts share the width equally; without one,
    // shopName gets all of it.
    names.push_back(expanded(text(device.shopName, {.size = 18, .bold = true, .color = kMain, .align = Qt::AlignRight,
                                                    .dir = Dir::Rtl, .maxLines = 2, .letterSpacing = 0.5})));
    if (present(device.shopNameEn)) {
        names.push_back(space(0, 8));
        names.push_back(expanded(text(*device.shopNameEn, {.size = 16, .bold = true, .color = kSecondary,
                                                           .align = Qt::AlignLeft, .dir = Dir::Ltr, .maxLines = 2})));
    }
    info.push_back(row(std::move(names), {.cross = Cross::Start, .rtl = true}));
    info.push_back(divider());

    if (present(device.address)) {
        std::vector<DocNodePtr> address;
        address.push_back(expanded(text(*device.address, {.size = 11, .color = kSecondary, .align = Qt::AlignRight,
                                                          .dir = Dir::Rtl, .maxLines = 2})));
        if (present(device.addressEn)) {
            address.push_back(space(0, 8));
            address.push_back(expanded(text(*device.addressEn, {.size = 10, .color = kSecondary,
                                                                .align = Qt::AlignLeft, .dir = Dir::Ltr,
                                                                .maxLines = 2})));
        }
        info.push_back(row(std::move(address), {.cross = Cross::Start, .rtl = true}));
    }
    QStringList contacts;
    // Each contact goes through DocFormat::ltr on its own before the joining, to keep its
    // direction apart from its neighbours' on the shared line.
    for (const QString &contact : device.contacts)
        if (!contact.trimmed().isEmpty())
            contacts.append(DocFormat::ltr(contact));
    if (!contacts.isEmpty()) {
        info.push_back(space(4));
        info.push_back(text(contacts.join(QStringLiteral(" • ")),
                            {.size = 11, .color = kSecondary, .align = Qt::AlignHCenter, .oneLine = true}));
    }

    std::vector<DocNodePtr> numbers;
    if (device.taxNo)
        numbers.push_back(expanded(registration(QStringLiteral("ض.ق"), *device.taxNo, QStringLiteral("VAT"))));
    if (device.regNo) {
        // The gap belongs between the two numbers, so it is added only when the tax number is
        // already there.
        if (!numbers.empty())
            numbers.push_back(space(0, 8));
        numbers.push_back(expanded(registration(QStringLiteral("س.ت"), *device.regNo, QStringLiteral("CR"))));
    }
    if (!numbers.empty()) {
        info.push_back(space(4));
        info.push_back(row(std::move(numbers), {.rtl = true}));
    }
    info.push_back(divider());

    std::vector<DocNodePtr> first;
    first.push_back(infoBox(QStringLiteral("رقم الفاتورة"), QStringLiteral("Invoice No"), sell.invoiceNo, 11));
    if (orderNo)
        first.push_back(infoBox(QStringLiteral("رقم الطلب"), QStringLiteral("Order No"), QString::number(*orderNo), 11));
    first.push_back(infoBox(QStringLiteral("التاريخ"), QStringLiteral("Date"), DocFormat::dateTime(sell.createdAt), 9));
    info.push_back(boxRow(std::move(first)));
    info.push_back(space(4));
    info.push_back(boxRow({infoBox(QStringLiteral("النوع"), QStringLiteral("Type"), typeName(sell.type), 10),
                           infoBox(QStringLiteral("البائع"), QStringLiteral("Seller"), sell.userName, 10, true)}));
    info.push_back(space(4));
    info.push_back(boxRow({infoBox(QStringLiteral("الصفحة"), QStringLiteral("Page"),
                                   DocFormat::ltr(QString::number(page) + QStringLiteral(" / ") + QString::number(pages)),
                                   10)}));

    std::vector<DocNodePtr> band;
    // The details take the width that the logo's fixed box leaves, or all of it when image() gives
    // no picture.
    band.push_back(expanded(column(std::move(info), {.cross = Cross::Stretch})));
    if (auto picture = image(logo, -1, -1, true, 6)) {
        band.push_back(space(0, 12));
        band.push_back(box(picture, {.padding = all(6), .border = frame(solid(2, kDivider), 8), .width = 90,
                                     .height = 90}));
    }
    return box(row(std::move(band), {.cross = Cross::Start, .rtl = true}),
               {.padding = sym(12, 8), .border = frame(solid(1, kDivider), 8), .background = QColor(0xf8, 0xf9, 0xfa),
                .fillWidth = true});
}

DocNodePtr title(const Sell &sell)
{
    // A return or a note is named by its kind; a sale by the invoice it is.
    QString label = SalePaper::a4Title(sell.type);
    // An empty title from a4Title marks an ordinary sale. A customer tax number then makes it a
    // tax invoice; without one, unset or empty, it is a simplified tax invoice.
    if (label.isEmpty())
        label = present(sell.customerTaxNo) ? QStringLiteral("فاتورة ضريبية / Tax Invoice")
                                            : QStringLiteral("فاتورة ضريبية مبسطة / Simplified Tax Invoice");
    return column({text(label, {.size = 12, .bold = true, .color = kMain, .align = Qt::AlignHCenter, .dir = Dir::Rtl}),
                   space(4)},
                  {.cross = Cross::Center});
}

DocNodePtr customerBlock(const Sell &sell)
{
    // The fixed label width of 120 makes the values of all rows start at the same place. The
    // address may take two lines, which makes the block taller and is part of what createSell
    // measures.
    auto line = [](const QString &label, const QString &value, bool bold, int maxLines) {
        auto labelBox = box(text(label, {.size = 12, .bold = true, .color = kSecondary, .align = Qt::AlignRight,
                                         .dir = Dir::Rtl}),
                            {.width = 120});
        auto valueText = text(value, {.size = 11, .bold = bold, .color = kMain, .align = Qt::AlignRight,
                                      .dir = Dir::Auto, .maxLines = maxLines, .oneLine = maxLines == 1});
        return row({labelBox, space(0, 10), expanded(valueText)}, {.cross = Cross::Start, .rtl = true});
    };
    std::vector<DocNodePtr> rows;
    // The customer row is always there, with --- in place of a name that is unset; the rows below
    // it appear only with a value.
    rows.push_back(line(QStringLiteral("العميل / Customer"), sell.customerName.value_or(QStringLiteral("---")), true, 1));
    if (present(sell.customerTaxNo)) {
        rows.push_back(space(5));
        rows.push_back(line(QStringLiteral("الرقم الضريبي / Tax No"), *sell.customerTaxNo, true, 1));
    }
    if (present(sell.address)) {
        rows.push_back(space(5));
        rows.push_back(line(QStringLiteral("العنوان / Address"), *sell.address, false, 2));
    }
    return box(column(std::move(rows), {.cross = Cross::Stretch}),
               {.padding = all(8), .border = frame(solid(0.5), 2), .fillWidth = true});
}

// One row of the line table: a line of the document, or (no line) its Rounding row.
struct TableRow
{
    // Points into the items of the Sell given to createSell and owns nothing, so that list must
    // stay unchanged while the rows are in use. Null marks the rounding row.
    const SellItem *line = nullptr;
    // Counted from 1 over the whole document, not page by page; the rounding row keeps 0, which is
    // not printed.
    int number = 0;
};

// Builds the table of one page. createSell also calls it with no rows to measure the heading
// alone, so the heading must not depend on the rows.
DocNodePtr lineTable(const QString &type, const QList<TableRow> &rows, const SalePaper::RoundingRow &rounding,
                     double rowHeight, bool discounts)
{
    // Columns from the left: total, tax, discount (when a line of the document has one),
    // price, quantity, name, "#" (the table reads from the right); widths are fractions
    // of the page width. Each line multiplies out: quantity × price - discount + tax =
    // total.
    std::vector<double> widths{0.14 * W, 0.10 * W, 0.13 * W, 0.10 * W, 0.345 * W, 0.05 * W};
    // The discount column takes its width mostly from the name, which goes from 0.345 down to
    // 0.255. Both sets add up to 0.865, the table's width below; keep that sum when changing one.
    if (discounts) {
        widths = {0.13 * W, 0.10 * W, 0.12 * W, 0.12 * W, 0.09 * W, 0.255 * W, 0.05 * W};
    }
    auto table = std::make_shared<DocTable>(widths, DocTableStyle{.outer = solid(1), .horizontal = solid(1),
                                                                  .vertical = solid(1), .width = 0.865 * W,
                                                                  .align = Qt::AlignRight});
    const DocTextStyle head{.size = 13, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl};
    std::vector<DocNodePtr> heading;
    // The narrow columns put the English heading under the Arabic one.
    const QString under = QStringLiteral(" /") + QChar(QChar::LineSeparator);
    // The labels follow the columns from the left. The heading, the rounding row and the line rows
    // each insert the discount in third place under the same flag, so that all have six cells, or
    // seven with it.
    QStringList labels{QStringLiteral("الإجمالي") + under + QStringLiteral("Total"),
                       QStringLiteral("الضريبة") + under + QStringLiteral("Tax")};
    if (discounts)
        labels << QStringLiteral("الخصم") + under + QStringLiteral("Discount");
    labels << QStringLiteral("السعر") + under + QStringLiteral("Price") << QStringLiteral("الكمية") + under + QStringLiteral("Qty")
           << QStringLiteral("الصنف / Name") << QStringLiteral("#");
    for (const QString &label : std::as_const(labels))
        heading.push_back(box(text(label, head), {.padding = all(5), .fillWidth = true, .align = Qt::AlignCenter}));
    table->addRow(heading);

    const DocTextStyle figure{.size = 11, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Ltr};
    const auto centred = [](DocNodePtr node, double right) {
        return box(std::move(node), {.padding = {0, 0, right, 0}, .fillWidth = true, .align = Qt::AlignCenter});
    };
    const auto amount = [&](double value) { return centred(text(DoubleActions::formatCurrency(value), figure), 10); };
    const auto nameCell = [](const QString &name, bool rightToLeft) {
        return box(text(name, {.size = 11, .bold = true, .align = Qt::AlignRight, .dir = rightToLeft ? Dir::Rtl : Dir::Ltr,
                               .oneLine = true}),
                   {.padding = {4, 0, 10, 0}, .fillWidth = true, .align = Qt::AlignRight | Qt::AlignVCenter});
    };
    const bool arabic = Language::isArabic();
    for (const TableRow &row : rows) {
        if (!row.line) {
            // The rounding line: its figures and what the printed lines leave of the
            // totals, under the lines; no quantity, price or number.
            std::vector<DocNodePtr> cells{amount(rounding.total), amount(rounding.tax)};
            if (discounts)
                cells.push_back(amount(rounding.discount));
            // Empty cells stand for the price, the quantity and, after the name, the number, so
            // the figures stay under their own headings.
            cells.push_back(space(0));
            cells.push_back(space(0));
            cells.push_back(nameCell(QStringLiteral("تقريب / Rounding"), true));
            cells.push_back(space(0));
            table->addRow(cells, rowHeight);
            continue;
        }
        const SellItem &line = *row.line;
        // A refund's lines print below zero like its totals, whatever sign it stored them with.
        const SalePaper::LineFigures f = SalePaper::lineFigures(line, type);
        std::vector<DocNodePtr> cells{amount(f.total), amount(f.tax)};
        if (discounts)
            cells.push_back(amount(f.discount));
        cells.push_back(centred(text(SalePaper::priceText(f.price), figure), 10));
        cells.push_back(centred(text(DocFormat::shortest(line.qty), figure), 0));
        // Text and direction come from two calls that must be given the same line, type and
        // language, or the direction could belong to another text than the one printed.
        cells.push_back(nameCell(SalePaper::lineName(line, type, arabic, false),
                                 SalePaper::nameIsRightToLeft(line, type, arabic)));
        cells.push_back(centred(text(QString::number(row.number), figure), 0));
        table->addRow(cells, rowHeight);
    }
    return table;
}

// Built anew for each page, with the totals of the whole document rather than of the page's own
// rows.
DocNodePtr footer(const Device &device, const QString &qrText, const Sell &sell)
{
    // The amount column takes two parts of the width and the label three, which leaves more room
    // for labels in two languages.
    auto totals = std::make_shared<DocTable>(std::vector<double>{2, 3},
                                             DocTableStyle{.outer = solid(0.5), .horizontal = solid(0.5),
                                                           .vertical = solid(0.5), .width = W - 250});
    // The figures with the signs of the document's kind (a return's and a credit note's
    // are negative); the discount without its tax.
    const AmountSummary summary = SalePaper::summary(sell);
    // The net amount is printed even when it is zero; the three rows after it are left out at
    // zero.
    totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الإجمالي قبل الضريبة / Total Net"),
                                             AmountSummary::amount(summary.subtotal)));
    if (summary.discount != 0)
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الخصم / Discount"), AmountSummary::amount(summary.discount)));
    if (summary.tax != 0)
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("ضريبة القيمة المضافة / Tax"), AmountSummary::amount(summary.tax)));
    if (summary.total != 0)
        totals->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الإجمالي شامل الضريبة / Total Price"),
                                                 AmountSummary::amount(summary.total)));
    auto first = row({totals, box(qr(qrText.toUtf8(), 80), {.padding = sym(10, 5)})},
                     {.main = Main::SpaceBetween, .cross = Cross::End, .rtl = true});

    std::vector<DocNodePtr> second;
    DocNodePtr split;
    // Only a Dual document has two payments to show; otherwise split stays null and the note has
    // the row alone.
    if (sell.type == QLatin1String("Dual")) {
        auto table = std::make_shared<DocTable>(std::vector<double>{0, 0}, DocTableStyle{});
        table->addRow(InvoiceA4::valPriceWidget(QStringLiteral("الدفع الإلكتروني / E-Payment"), sell.ePayment));
        table->addRow(InvoiceA4::valPriceWidget(QStringLiteral("نقدي / Cash"), sell.cash));
        split = table;
    }
    // The note takes what the split-payment table leaves, up to 0.65 of the page width.
    auto note = box(text(device.note.value_or(QString()), {.size = 11, .bold = true, .align = Qt::AlignRight,
                                                           .dir = Dir::Rtl, .maxLines = 4}),
                    {.width = 0.65 * W});
    if (split)
        second = {expanded(note), space(0, 10), split};
    else
        second = {note};
    auto secondRow = row(std::move(second), {.main = Main::SpaceBetween, .cross = Cross::Start, .rtl = true});
    // A footer whose content is taller than its place grows upwards.
    return box(column({first, space(6), secondRow}, {.main = Main::End, .cross = Cross::Stretch}),
               {.minHeight = footerHeight, .fillWidth = true});
}

} // namespace

// Numbers the lines, cuts them into pages and builds each page in full. The other sections are
// built before the line table because their measured height decides how much room the rows get.
// Returns the path used.
QString InvoiceA4::createSell(const Device &device, const QByteArray &logo, const QString &qrText, const Sell &sell,
                              std::optional<qint64> orderNo, const QString &outputPath)
{
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("invoice.pdf")) : outputPath;
    // The lines, numbered, then the rounding line's row (SalePaper::a4Rounding) in the
    // place of a line: 12 rows a page.
    const SalePaper::RoundingRow rounding = SalePaper::a4Rounding(sell);
    QList<TableRow> rows;
    // The number is worked out before the append, so the first line gets 1. The loop must go by
    // reference: the stored pointer has to lead to the item in sell.items, not to a copy that ends
    // with each turn.
    for (const SellItem &line : sell.items)
        rows.append({&line, int(rows.size()) + 1});
    if (rounding.shown)
        rows.append(TableRow{});
    // With 12 lines and a rounding row there are 13 rows: a page of 12, then a second page with
    // the rounding row alone.
    QList<QList<TableRow>> runs = Subliting::chunkArray(rows, qsizetype(linesPerPage));
    // An empty run would otherwise count as a page and print a table without rows.
    runs.removeIf([](const QList<TableRow> &run) { return run.isEmpty(); });

    const double bodyWidth = W - 20;
    // The 15 and 45 are the side paddings of the page box built below, so change both places
    // together. Sections measured at another width than they are laid out in could wrap
    // differently and give wrong heights.
    const double sectionWidth = bodyWidth - 15 - 45;
    const double bodyHeight = PdfDocument::a4Height - 2 * margin;
    PdfDocument document(QStringLiteral("Invoice ") + sell.invoiceNo);
    const int pages = int(runs.size());
    const QImage picture = DocImage::decode(logo);
    // Every page has the discount column when a line of the document has a discount.
    const bool discounts =
        rounding.discount != 0
        || std::any_of(sell.items.cbegin(), sell.items.cend(),
                       [](const SellItem &line) { return line.discount != 0; });
    for (int p = 0; p < pages; ++p) {
        auto header = headerBand(device, picture, sell, orderNo, p + 1, pages);
        auto heading = title(sell);
        auto customer = customerBlock(sell);
        auto foot = footer(device, qrText, sell);
        // The line area keeps its fixed height unless the sections above it grow so
        // tall that the footer would leave the page.
        double above = 0;
        // These four and the line area are everything in the body column, which has no gaps, so
        // their sum is all the height the rows cannot use. The footer counts with at least its
        // minimum of 150.
        for (const auto &node : {header, heading, customer, foot})
            above += node->measure(sectionWidth).height();
        // Say the body is 826 high and tableAreaHeight is 406: sections of 400 leave 426, so the
        // area stays 406; sections of 500 leave 326, which becomes the area. Sections taller than
        // the body give 0 rather than a negative height.
        const double area = std::max(0.0, std::min(tableAreaHeight, bodyHeight - above));
        // Should a full page of rows not fit there, every page gets lower rows.
        const double headingRow = lineTable(sell.type, {}, rounding, 0, discounts)->measure(sectionWidth).height();
        // The room under the heading is divided by 12 even when the page has fewer rows, so a
        // short last page does not get taller ones. An area of 400 with a heading of 40 gives 30,
        // held to 28; an area of 300 gives about 21.7. The lower limit is 16.
        const double rowHeight = std::clamp((area - headingRow) / linesPerPage, 16.0, lineHeight);
        // The box keeps the area's height whatever the number of rows, with the table at its top,
        // so the footer does not move up on a page with few rows.
        auto lines = box(lineTable(sell.type, runs[p], rounding, rowHeight, discounts),
                         {.height = area, .fillWidth = true, .align = Qt::AlignTop | Qt::AlignRight});
        auto body = column({header, heading, customer, lines, foot}, {.cross = Doc::Cross::Stretch});
        auto page = box(body, {.padding = {15, 0, 45, 0}, .width = bodyWidth, .height = bodyHeight});
        document.addPage(DocPageFormat::a4(Doc::all(margin)), Doc::column({page}, {.cross = Doc::Cross::Start}));
    }
    document.write(path);
    return path;
}
