/*
 * Splits a width among children placed side by side. measure() and paint() both take the child
 * widths from widths(), so they agree when given the same width. paint() then turns the widths
 * into positions: the main setting places the free length, the cross setting places each child in
 * the row's height, and a right-to-left row is mirrored at the very end.
 */
#include "documents/doc_row.h"

#include <algorithm>

DocRow::DocRow(std::vector<DocNodePtr> children, const DocRowStyle &style)
    : m_style(style)
{
    // Null children are dropped here, so they take no gap and the other methods can call each
    // child without a check.
    for (auto &child : children)
        if (child)
            m_children.push_back(std::move(child));
}

std::vector<double> DocRow::widths(double maxWidth, double *height)
{
    const size_t n = m_children.size();
    std::vector<double> out(n, 0), natural(n, 0);
    // The gaps come off first and are not narrowed; only what remains is shared out.
    const double room = std::max(0.0, maxWidth - (n ? m_style.gap * double(n - 1) : 0));
    double rigidSum = 0, flexSum = 0;
    for (size_t i = 0; i < n; ++i) {
        if (m_children[i]->flex() > 0) {
            flexSum += m_children[i]->flex();
            continue;
        }
        natural[i] = m_children[i]->naturalWidth();
        rigidSum += natural[i];
    }
    // With a room of 300, a rigid child of 100 and flexes of 1 and 3, the flexible children get 50
    // and 150. The division by flexSum is reached only for a child with a flex, so the sum is
    // above zero there.
    if (rigidSum <= room) {
        // The rigid children take their natural width, the flexible ones share the rest.
        for (size_t i = 0; i < n; ++i)
            out[i] = m_children[i]->flex() > 0 ? (room - rigidSum) * m_children[i]->flex() / flexSum : natural[i];
    } else {
        // Too wide: every child starts from its narrowest width (a flexible child
        // wants no more) and grows in proportion to what it lacks of its natural one.
        std::vector<double> least(n, 0);
        double leastSum = 0, want = 0;
        for (size_t i = 0; i < n; ++i) {
            // Capping at the natural width keeps the lack from going negative. A flexible child's
            // natural width was never filled in and is still 0, so it is left out of the cap and
            // then set to its least width, which makes its lack zero.
            least[i] = std::min(m_children[i]->minWidth(), m_children[i]->flex() > 0 ? unbounded : natural[i]);
            if (m_children[i]->flex() > 0)
                natural[i] = least[i];
            leastSum += least[i];
            want += natural[i] - least[i];
        }
        // In a room of 200, natural widths of 150 and 100 with least widths of 50 and 100 give 100
        // and 100: the spare 50 goes to the first, the only one lacking. If even the least widths
        // do not fit, they shrink in proportion: 50 and 100 in a room of 120 become 40 and 80.
        for (size_t i = 0; i < n; ++i) {
            if (leastSum <= room)
                out[i] = least[i] + (want > 0 ? (room - leastSum) * (natural[i] - least[i]) / want : 0);
            else
                out[i] = leastSum > 0 ? room * least[i] / leastSum : 0;
        }
    }
    *height = 0;
    // Heights can be asked for only now, because a child that wraps grows taller as it gets
    // narrower.
    for (size_t i = 0; i < n; ++i)
        *height = std::max(*height, m_children[i]->measure(out[i]).height());
    return out;
}

// Adds up the children instead of asking measure(), which reports the whole offer for a row that
// fills its width.
double DocRow::naturalWidth()
{
    double sum = m_children.empty() ? 0 : m_style.gap * double(m_children.size() - 1);
    for (const auto &child : m_children)
        sum += child->naturalWidth();
    return sum;
}

double DocRow::minWidth()
{
    double sum = m_children.empty() ? 0 : m_style.gap * double(m_children.size() - 1);
    for (const auto &child : m_children)
        sum += child->minWidth();
    return sum;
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
    // Such a row needs the full width to have a free length to hand out, so it claims all that is
    // offered.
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
    case Doc::Main::SpaceBetween:
        // Three children with 30 free get 15 more in each gap; a lone child has no gap to widen
        // and stays at the start.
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
        // Unless stretched, a child gets the height it measures at its final width, cut to the
        // row's height.
        if (m_style.cross != Doc::Cross::Stretch) {
            childHeight = std::min(rect.height(), m_children[i]->measure(width).height());
            if (m_style.cross == Doc::Cross::Center)
                y = (rect.height() - childHeight) / 2;
            else if (m_style.cross == Doc::Cross::End)
                y = rect.height() - childHeight;
        }
        // Positions are reckoned from the left and mirrored here: in a row of 100, a first child
        // 30 wide at 0 lands at 70.
        const double left = m_style.rtl ? rect.width() - x - width : x;
        m_children[i]->paint(painter, QRectF(rect.left() + left, rect.top() + y, width, childHeight));
        x += width + gap;
    }
}
