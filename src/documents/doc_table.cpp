/*
 * Works out column widths from the cells and weights, then stacks the rows at the heights those
 * widths lead to. Nothing is cached: measure() and paint() each call columnWidths() and
 * rowHeight() afresh, so a row added later counts from the next call on, and a new width can
 * change every row's height. Cells are painted first and the grid lines over them.
 */
#include "documents/doc_table.h"

#include <QPainter>
#include <algorithm>
#include <numeric>

DocTable::DocTable(std::vector<double> weights, const DocTableStyle &style)
    : m_weights(std::move(weights))
    , m_style(style)
{
}

void DocTable::addRow(DocTableRow row)
{
    // Short rows are filled up with null cells and surplus cells are dropped, so every row can be
    // indexed by column alongside the weights and widths.
    row.cells.resize(m_weights.size());
    m_rows.push_back(std::move(row));
}

std::vector<double> DocTable::columnWidths(double maxWidth) const
{
    const double room = m_style.width < 0 ? maxWidth : std::min(maxWidth, m_style.width);
    const double weights = std::accumulate(m_weights.begin(), m_weights.end(), 0.0);
    std::vector<double> out(m_weights.size(), 0);
    double content = 0;
    for (size_t c = 0; c < m_weights.size(); ++c) {
        if (m_weights[c] > 0)
            continue;
        for (const auto &row : m_rows)
            if (row.cells[c])
                out[c] = std::max(out[c], row.cells[c]->naturalWidth());
        content += out[c];
    }
    // Content too wide for the room is scaled down to it, which leaves nothing for weighted
    // columns. Stretching uses the same factor to grow: columns of 30 and 60 in a room of 180
    // become 60 and 120. Either way content is above zero, so the division holds.
    if (content > room || (weights <= 0 && m_style.stretch && content > 0)) {
        for (double &w : out)
            w *= room / content;
        content = room;
    }
    const double free = std::max(0.0, room - content);
    // Plain sharing by weight: 200 free with weights 1 and 3 gives 50 and 150, whatever the cells
    // hold.
    if (!m_style.wholeWords) {
        for (size_t c = 0; c < m_weights.size(); ++c)
            if (m_weights[c] > 0)
                out[c] = free * m_weights[c] / weights;
        return out;
    }
    // The weighted columns share the free width by weight, except that none is made
    // narrower than its cells need to keep their words whole (a figure is one word: a
    // narrow quantity column broke 1.256 over three lines while the name column had room
    // to spare). Such a column keeps what it needs and the others share the rest by
    // weight; when the needs alone exceed the width, each gets its share of the needs.
    std::vector<double> need(m_weights.size(), 0);
    double needed = 0;
    for (size_t c = 0; c < m_weights.size(); ++c) {
        if (m_weights[c] <= 0)
            continue;
        for (const auto &row : m_rows)
            if (row.cells[c])
                need[c] = std::max(need[c], row.cells[c]->minWidth());
        needed += need[c];
    }
    // Needs of 60 and 40 in a free width of 50 become 30 and 20. Returning here also means that
    // the needs fit in the loop below, so the columns still sharing cannot all fall short at once.
    if (needed > free) {
        for (size_t c = 0; c < m_weights.size(); ++c)
            if (m_weights[c] > 0)
                out[c] = free * need[c] / needed;
        return out;
    }
    std::vector<bool> atNeed(m_weights.size(), false);
    // Holding one column at its need leaves less for the others and may push another below its
    // own, so the shares are worked out again until none falls short. With 100 free, weights 3 and
    // 1 and needs 20 and 40, the first pass gives 75 and 25; the second column is then held at 40
    // and the next pass gives 60 and 40. A held column is never released, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        double left = free, shared = 0;
        for (size_t c = 0; c < m_weights.size(); ++c) {
            if (m_weights[c] <= 0)
                continue;
            if (atNeed[c])
                left -= need[c];
            else
                shared += m_weights[c];
        }
        for (size_t c = 0; c < m_weights.size(); ++c) {
            if (m_weights[c] <= 0)
                continue;
            out[c] = atNeed[c] ? need[c] : left * m_weights[c] / shared;
            if (!atNeed[c] && out[c] < need[c]) {
                atNeed[c] = true;
                changed = true;
            }
        }
    }
    return out;
}

// The tallest cell at its column's width decides, but never below the row's minimum; widths must
// come from columnWidths() so that there is one for each cell.
double DocTable::rowHeight(const Row &row, const std::vector<double> &widths) const
{
    double height = row.minHeight;
    for (size_t c = 0; c < row.cells.size(); ++c)
        if (row.cells[c])
            height = std::max(height, row.cells[c]->measure(widths[c]).height());
    return height;
}

QSizeF DocTable::measure(double maxWidth)
{
    const auto widths = columnWidths(maxWidth);
    const double width = std::accumulate(widths.begin(), widths.end(), 0.0);
    double height = 0;
    for (const auto &row : m_rows)
        height += rowHeight(row, widths);
    return {width, height};
}

void DocTable::paint(QPainter &painter, const QRectF &rect)
{
    const auto widths = columnWidths(rect.width());
    const double width = std::accumulate(widths.begin(), widths.end(), 0.0);
    double left = rect.left();
    if (m_style.align & Qt::AlignRight)
        left = rect.right() - width;
    else if (m_style.align & Qt::AlignHCenter)
        left = rect.left() + (rect.width() - width) / 2;

    // The row tops are remembered because the lines between rows are drawn only after all cells,
    // so that no cell paints over them.
    std::vector<double> rowTops;
    double y = rect.top();
    for (const auto &row : m_rows) {
        rowTops.push_back(y);
        const double height = rowHeight(row, widths);
        double x = left;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c])
                row.cells[c]->paint(painter, QRectF(x, y, widths[c], height));
            x += widths[c];
        }
        if (row.frame.visible()) {
            painter.save();
            painter.setPen(row.frame.pen());
            // A pen straddles its path, so the rectangle is inset by half the line to keep the
            // stroke inside the row: a 2-point frame on a row of 100 by 20 is drawn as 98 by 18,
            // starting 1 point in.
            const double half = row.frame.width / 2;
            painter.drawRect(QRectF(left + half, y + half, width - row.frame.width, height - row.frame.width));
            painter.restore();
        }
        y += height;
    }
    // The lines end at the last row, not at the bottom of the rectangle, which may be higher than
    // the table.
    const double bottom = y;

    painter.save();
    if (m_style.horizontal.visible()) {
        painter.setPen(m_style.horizontal.pen());
        // Starts at the second row: the table's top and bottom edges belong to the outer frame.
        for (size_t r = 1; r < rowTops.size(); ++r)
            painter.drawLine(QPointF(left, rowTops[r]), QPointF(left + width, rowTops[r]));
    }
    if (m_style.vertical.visible() && !m_rows.empty()) {
        painter.setPen(m_style.vertical.pen());
        double x = left;
        // Adding to c, not subtracting from the unsigned size, keeps a table without columns from
        // wrapping around; the right edge is left to the outer frame.
        for (size_t c = 0; c + 1 < widths.size(); ++c) {
            x += widths[c];
            painter.drawLine(QPointF(x, rect.top()), QPointF(x, bottom));
        }
    }
    // Drawn last, so that it covers the ends of the inner lines.
    if (m_style.outer.visible() && !m_rows.empty()) {
        painter.setPen(m_style.outer.pen());
        const double half = m_style.outer.width / 2;
        painter.drawRect(QRectF(left + half, rect.top() + half, width - m_style.outer.width,
                                bottom - rect.top() - m_style.outer.width));
    }
    painter.restore();
}
