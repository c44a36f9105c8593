/*
 * Builds the shared pieces of the A4 sheets as document nodes; nothing is drawn and no state is
 * kept between calls. The label, title and period nodes can fill the halves of headerBox(), whose
 * result goes with a table into page(). The language travels in Texts, so passing the same one
 * throughout keeps wording, text direction and row order in agreement. groups() only computes
 * index ranges, for cutting a long list into parts.
 */
#include "documents/a4_sheet_parts.h"

#include "documents/doc_format.h"

namespace A4Sheet {

using namespace Doc;

namespace {

DocNodePtr bar()
{
    // Two boxes, because the padding must stay outside the black background: only the inner 1 by
    // 12 box is painted.
    return box(box(nullptr, {.background = Qt::black, .width = 1, .height = 12}), {.padding = sym(10, 0)});
}

} // namespace

QString pageText(int page, int pages)
{
    return QString::number(page) + QStringLiteral("  / ") + QString::number(pages);
}

QString dateText(const QDateTime &value)
{
    // The time of day is dropped, and an invalid date gives an empty text.
    return value.date().toString(QStringLiteral("yyyy-MM-dd"));
}

DocNodePtr labelValue(const Texts &t, const QString &label, const QString &value)
{
    const DocTextStyle labelStyle{.size = 12, .bold = true, .align = t.start(), .dir = t.dir()};
    const DocTextStyle valueStyle{.size = 10, .bold = true, .align = t.start(), .dir = Dir::Auto, .maxLines = 2};
    return row({text(label, labelStyle), space(0, 10), expanded(text(DocFormat::isolate(value), valueStyle))},
               {.cross = Cross::Center, .rtl = t.ar});
}

DocNodePtr title(const Texts &t, const QString &label)
{
    return text(label, {.size = 13, .bold = true, .align = Qt::AlignHCenter, .dir = t.dir()});
}

DocNodePtr period(const Texts &t, const QDateTime &start, const QDateTime &end)
{
    const DocTextStyle style{.size = 12, .bold = true, .align = Qt::AlignHCenter, .dir = t.dir()};
    // Each date is wrapped as left-to-right text, so that year, month and day keep their order in
    // the Arabic row too.
    return row({text(DocFormat::ltr(dateText(start)), style), text(t.pick("To", "إلي"), style),
                text(DocFormat::ltr(dateText(end)), style)},
               {.main = Main::SpaceBetween, .cross = Cross::Center, .rtl = t.ar});
}

DocNodePtr headerBox(const Texts &t, std::vector<std::pair<DocNodePtr, DocNodePtr>> rows)
{
    std::vector<DocNodePtr> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto &[first, second] = rows[i];
        // A null half becomes an empty expanded space, so the other half keeps its share of the
        // width and the bar stays between them.
        lines.push_back(row({expanded(first ? first : space(0)), bar(), expanded(second ? second : space(0))},
                            {.cross = Cross::Center, .rtl = t.ar}));
        if (i == 0)
            lines.push_back(rule(2, solid(1)));
    }
    return box(column(std::move(lines), {.gap = 2, .cross = Cross::Stretch}),
               {.padding = all(5), .border = frame(solid(0.5), 2), .fillWidth = true});
}

DocNodePtr page(const Texts &t, const QString &shopName, DocNodePtr header, DocNodePtr table)
{
    return column({text(shopName, {.size = 16, .bold = true, .align = Qt::AlignHCenter, .dir = t.dir()}), space(4),
                   std::move(header), space(15), std::move(table)},
                  {.cross = Cross::Stretch});
}

DocNodePtr cellText(const Texts &t, const QString &value, double size, bool oneLine)
{
    return box(text(value, {.size = size, .bold = true, .align = Qt::AlignHCenter, .dir = t.dir(), .oneLine = oneLine}),
               {.padding = sym(2, 2), .fillWidth = true, .align = Qt::AlignCenter});
}

std::vector<std::pair<int, int>> groups(int count, int size)
{
    // Pairs of first index and length: 25 items by 10 give (0, 10), (10, 10) and (20, 5). The size
    // must be above zero, or the loop would not advance.
    std::vector<std::pair<int, int>> out;
    for (int first = 0; first < count; first += size)
        out.emplace_back(first, std::min(size, count - first));
    if (out.empty())
        out.emplace_back(0, 0);
    return out;
}

} // namespace A4Sheet
