#include "documents/doc_spread_row.h"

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
    const double room = std::max(0.0, maxWidth - 2 * m_gap);
    double left = m_left->naturalWidth();
    double right = m_right->naturalWidth();
    const double middle = m_middle->naturalWidth();
    const double deficit = left + middle + right - room;
    if (deficit <= 0)
        return {left, room - left - right, right};
    // A little short of room: the three parts narrow together, each by at most
    // kEvenShare of its width (shrinking texts shrink, none wraps yet), so that the
    // value in the middle does not shrink alone while the labels stay whole.
    const double leftGive = (1 - kEvenShare) * left;
    const double rightGive = (1 - kEvenShare) * right;
    const double middleGive = std::max(0.0, middle - std::max(m_middle->minWidth(), kEvenShare * middle));
    if (deficit <= leftGive + rightGive + middleGive) {
        const double part = deficit / (leftGive + rightGive + middleGive);
        left -= leftGive * part;
        right -= rightGive * part;
        return {left, std::max(0.0, room - left - right), right};
    }

    const double sides = room - m_middle->minWidth();
    if (left + right > sides) {
        // The sides give way in proportion to their natural widths, but no side
        // narrower than its widest word.
        const double leftMin = m_left->minWidth();
        const double rightMin = m_right->minWidth();
        const double share = std::max(0.0, sides) / (left + right);
        left = std::max(leftMin, left * share);
        right = std::max(rightMin, right * share);
        // A side held at its narrowest leaves the rest to the other side, so that
        // the middle keeps its room.
        const double excess = left + right - std::max(0.0, sides);
        const double slack = (left - leftMin) + (right - rightMin);
        if (excess > 0 && slack > 0) {
            const double take = std::min(excess, slack);
            const double leftSlack = left - leftMin;
            const double rightSlack = right - rightMin;
            left -= take * leftSlack / slack;
            right -= take * rightSlack / slack;
        }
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
