#pragma once

#include "documents/doc_node.h"
#include "documents/doc_style.h"

#include <vector>

struct DocTableStyle
{
    // The table's lines: outer frame, lines between rows and between columns.
    Doc::Line outer;
    Doc::Line horizontal;
    Doc::Line vertical;
    double width = -1; // fixed width (narrowed to the room); -1: all the width offered
    // Content-sized columns (weight 0) grow in proportion to fill the table's width
    // when no column has a weight; otherwise the table is as wide as its content.
    bool stretch = false;
    // Where a table narrower than the room stands.
    Qt::Alignment align = Qt::AlignLeft;
    // No weighted column is made narrower than its cells need to keep their words whole
    // while another has more than it needs (see columnWidths).
    bool wholeWords = false;
};

// One row of a table: cells from the left (null for an empty cell), a least
// height, and a frame drawn around the row when visible.
struct DocTableRow
{
    std::vector<DocNodePtr> cells;
    double minHeight = 0;
    Doc::Line frame;
};

// A grid of columns listed from the left. A column of weight 0 is as wide as its
// widest cell; the others share the rest of the width by weight. Every cell is
// painted into its whole cell rectangle, as high as the row.
class DocTable : public DocNode
{
public:
    DocTable(std::vector<double> weights, const DocTableStyle &style);

    void addRow(DocTableRow row);
    void addRow(std::vector<DocNodePtr> cells, double minHeight = 0) { addRow({std::move(cells), minHeight, {}}); }
    int rowCount() const { return int(m_rows.size()); }

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    using Row = DocTableRow;
    std::vector<double> columnWidths(double maxWidth) const;
    double rowHeight(const Row &row, const std::vector<double> &widths) const;

    std::vector<double> m_weights;
    DocTableStyle m_style;
    std::vector<Row> m_rows;
};
