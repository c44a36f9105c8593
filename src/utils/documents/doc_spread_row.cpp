/*
 * Splits a width among three nodes by their natural and minimum widths, then centres each
 * vertically in the row. measure() and paint() both go through widths(), which uses all three
 * nodes, so none may be null.
 */
#include "utils/documents/doc_spread_row.h"

#include <algorithm>

DocSpreadRow::DocSpreadRow(DocNodePtr left, DocNodePtr middle, DocNodePtr right, double gap)
    : m_left(std::move(left))
    , m_middle(std::move(middle))
    , m_right(std::move(right))
    , m_gap(gap)
{
}

DocSpreadRow::Widths DocSpreadRow::widths(double maxWidth)
{
    // With maxWidth 220, gap 10 and a middle of at least 80, room is 200 and sides 120. Natural
    // sides of 100 and 60 shrink by 0.75 to 75 and 45, if their minimums allow, and the middle
    // gets 80.
    const double room = std::max(0.0, maxWidth - 2 * m_gap);
    double left = m_left->naturalWidth();
    double right = m_right->naturalWidth();
    const double sides = room - m_middle->minWidth();
    if (left + right > sides) {
        // The sides give way in proportion to their natural widths, but no side
        // narrower than its widest word.
        const double share = std::max(0.0, sides) / (left + right);
        left = std::max(m_left->minWidth(), left * share);
        right = std::max(m_right->minWidth(), right * share);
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
        // Measured at its final width, since wrapping there decides the height to centre.
        const double height = std::min(rect.height(), node->measure(width).height());
        node->paint(painter, QRectF(x, rect.top() + (rect.height() - height) / 2, width, height));
    };
    place(m_left, rect.left(), w.left);
    place(m_middle, rect.left() + w.left + m_gap, w.middle);
    // Placed back from the right edge, so it stays flush even when the minimum widths exceed the
    // room.
    place(m_right, rect.right() - w.right, w.right);
}
