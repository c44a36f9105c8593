/*
 * Stacks children from top to bottom. measure() adds up their heights for a width, and paint()
 * measures them again for the rectangle it is given before sharing out the spare height. No sizes
 * are kept between the two, so paint() can be given a rectangle other than the one measured.
 */
#include "documents/doc_column.h"

#include <algorithm>

DocColumn::DocColumn(std::vector<DocNodePtr> children, const DocColumnStyle &style)
    : m_style(style)
{
    // Dropping null children here lets the loops below use each child untested and keeps gaps
    // between real children only.
    for (auto &child : children)
        if (child)
            m_children.push_back(std::move(child));
}

QSizeF DocColumn::measure(double maxWidth)
{
    double width = 0;
    // Three children with a gap of 4 add 8. The empty test is needed because size() is unsigned
    // and 0 - 1 would wrap to a huge number.
    double height = m_children.empty() ? 0 : m_style.gap * double(m_children.size() - 1);
    for (const auto &child : m_children) {
        const QSizeF size = child->measure(maxWidth);
        width = std::max(width, size.width());
        height += size.height();
    }
    if (m_style.cross == Doc::Cross::Stretch)
        width = maxWidth;
    return {width, height};
}

double DocColumn::naturalWidth()
{
    double widest = 0;
    for (const auto &child : m_children)
        widest = std::max(widest, child->naturalWidth());
    return widest;
}

double DocColumn::minWidth()
{
    double widest = 0;
    for (const auto &child : m_children)
        widest = std::max(widest, child->minWidth());
    return widest;
}

void DocColumn::paint(QPainter &painter, const QRectF &rect)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(m_children.size());
    double used = m_children.empty() ? 0 : m_style.gap * double(m_children.size() - 1);
    double flexSum = 0;
    for (const auto &child : m_children) {
        sizes.push_back(child->measure(rect.width()));
        used += sizes.back().height();
        flexSum += child->flex();
    }
    // When the children need more than the rectangle holds, this is 0 and they run past its bottom
    // edge at their measured heights.
    const double free = std::max(0.0, rect.height() - used);
    double y = 0;
    double gap = m_style.gap;
    const double n = double(m_children.size());
    // Flexible children use up the free height themselves, so the main alignment counts only
    // without them.
    if (flexSum <= 0) {
        switch (m_style.main) {
        case Doc::Main::Start:
            break;
        case Doc::Main::End:
            y = free;
            break;
        case Doc::Main::Center:
            y = free / 2;
            break;
        case Doc::Main::SpaceBetween:
            // With 30 free and four children each gap grows by 10; a single child stays at the
            // top.
            if (n > 1)
                gap += free / (n - 1);
            break;
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        double height = sizes[i].height();
        // With 60 free and flexes of 1 and 2, the two children grow by 20 and 40.
        if (flexSum > 0 && m_children[i]->flex() > 0)
            height += free * m_children[i]->flex() / flexSum;
        double width = sizes[i].width();
        double x = 0;
        switch (m_style.cross) {
        case Doc::Cross::Stretch:
            width = rect.width();
            break;
        case Doc::Cross::Start:
            break;
        case Doc::Cross::End:
            x = rect.width() - width;
            break;
        case Doc::Cross::Center:
            x = (rect.width() - width) / 2;
            break;
        }
        m_children[i]->paint(painter, QRectF(rect.left() + x, rect.top() + y, width, height));
        y += height + gap;
    }
}
