/*
 * Places children side by side: those without flex take their measured width in order, then those
 * with flex share what is left. measure() and paint() each call widths() with their own width, so
 * a row painted wider than it was measured is divided afresh.
 */
#include "utils/documents/doc_row.h"

#include <algorithm>

DocRow::DocRow(std::vector<DocNodePtr> children, const DocRowStyle &style)
    : m_style(style)
{
    // Null children are dropped here, so the other methods use the pointers unchecked and no gap
    // is kept for an absent child.
    for (auto &child : children)
        if (child)
            m_children.push_back(std::move(child));
}

// Returns one width per child and sets *height to the tallest. With maxWidth 110, gap 10, a fixed
// child of 30 and flexes 1 and 2, used is 50, free is 60 and the flex children get 20 and 40.
std::vector<double> DocRow::widths(double maxWidth, double *height)
{
    std::vector<double> out(m_children.size(), 0);
    const double gaps = m_children.empty() ? 0 : m_style.gap * double(m_children.size() - 1);
    double used = gaps;
    double flexSum = 0;
    *height = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->flex() > 0) {
            flexSum += m_children[i]->flex();
            continue;
        }
        // Each fixed child is offered only what the gaps and earlier fixed children leave,
        // possibly 0, so order decides who is squeezed.
        const QSizeF size = m_children[i]->measure(std::max(0.0, maxWidth - used));
        out[i] = size.width();
        used += size.width();
        *height = std::max(*height, size.height());
    }
    const double free = std::max(0.0, maxWidth - used);
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->flex() <= 0)
            continue;
        // flexSum is above 0 here, as this child's own flex was added in the first pass.
        out[i] = free * m_children[i]->flex() / flexSum;
        *height = std::max(*height, m_children[i]->measure(out[i]).height());
    }
    return out;
}

QSizeF DocRow::measure(double maxWidth)
{
    double height = 0;
    const auto w = widths(maxWidth, &height);
    bool hasFlex = false;
    double total = m_children.empty() ? 0 : m_style.gap * double(m_children.size() - 1);
    for (size_t i = 0; i < w.size(); ++i) {
        total += w[i];
        hasFlex = hasFlex || m_children[i]->flex() > 0;
    }
    // Flex and any placement but Start need the free length, so the row then claims the whole
    // width offered.
    if (hasFlex || m_style.main != Doc::Main::Start)
        total = maxWidth;
    return {std::min(total, maxWidth), height};
}

void DocRow::paint(QPainter &painter, const QRectF &rect)
{
    double height = 0;
    const auto w = widths(rect.width(), &height);
    double content = 0;
    for (double x : w)
        content += x;
    const double n = double(m_children.size());
    double gap = m_style.gap;
    double start = 0;
    const double free = rect.width() - content - (n > 1 ? gap * (n - 1) : 0);
    switch (m_style.main) {
    case Doc::Main::Start:
        break;
    case Doc::Main::End:
        start = free;
        break;
    case Doc::Main::Center:
        start = free / 2;
        break;
    // Three children of 20 in a width of 100 with gap 5 leave 30 free, so each gap grows by 15 to
    // 20.
    case Doc::Main::SpaceBetween:
        if (n > 1)
            gap += free / (n - 1);
        else
            start = 0;
        break;
    }
    double x = start;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const double width = w[i];
        double childHeight = rect.height();
        double y = 0;
        if (m_style.cross != Doc::Cross::Stretch) {
            childHeight = std::min(rect.height(), m_children[i]->measure(width).height());
            if (m_style.cross == Doc::Cross::Center)
                y = (rect.height() - childHeight) / 2;
            else if (m_style.cross == Doc::Cross::End)
                y = rect.height() - childHeight;
        }
        // x runs from the row's starting edge; right to left mirrors it, so a first child of 30 in
        // a width of 100 starts at 70.
        const double left = m_style.rtl ? rect.width() - x - width : x;
        m_children[i]->paint(painter, QRectF(rect.left() + left, rect.top() + y, width, childHeight));
        x += width + gap;
    }
}
