#include "utils/documents/doc_spread_row.h"

#include <algorithm>

DocSpreadRow::DocSpreadRow(DocNodePtr left, DocNodePtr middle, DocNodePtr right, double gap, double middleMinScale,
                           double sideShare)
    : m_left(std::move(left))
    , m_middle(std::move(middle))
    , m_right(std::move(right))
    , m_gap(gap)
    , m_middleMinScale(middleMinScale)
    , m_sideShare(sideShare)
{
}

DocSpreadRow::Widths DocSpreadRow::widths(double maxWidth)
{
    constexpr double unbounded = 1e9;
    const double room = std::max(0.0, maxWidth - 2 * m_gap);
    double left = m_left->measure(unbounded).width();
    double right = m_right->measure(unbounded).width();
    const double middleSmallest = m_middle->measure(unbounded).width() * m_middleMinScale;
    if (left + right + middleSmallest > room) {
        left = std::min(left, room * m_sideShare);
        right = std::min(right, room * m_sideShare);
    }
    return {left, std::max(0.0, room - left - right), right};
}

QSizeF DocSpreadRow::measure(double maxWidth)
{
    const Widths w = widths(maxWidth);
    const double height = std::max({m_left->measure(w.left).height(), m_middle->measure(w.middle).height(),
                                    m_right->measure(w.right).height()});
    return {maxWidth, height};
}

void DocSpreadRow::paint(QPainter &painter, const QRectF &rect)
{
    const Widths w = widths(rect.width());
    const auto place = [&](const DocNodePtr &node, double x, double width) {
        const double height = std::min(rect.height(), node->measure(width).height());
        node->paint(painter, QRectF(x, rect.top() + (rect.height() - height) / 2, width, height));
    };
    place(m_left, rect.left(), w.left);
    place(m_middle, rect.left() + w.left + m_gap, w.middle);
    place(m_right, rect.right() - w.right, w.right);
}
