#pragma once

#include "utils/documents/doc_node.h"

// Three parts across the width: the first at the left edge, the last at the right
// edge, the middle between them. The sides keep their natural width while the
// middle still fits at its narrowest (a shrinking text shrunk); otherwise the sides
// narrow in proportion, each down to its widest word, and wrap.
class DocSpreadRow : public DocNode
{
public:
    DocSpreadRow(DocNodePtr left, DocNodePtr middle, DocNodePtr right, double gap);

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    struct Widths
    {
        double left, middle, right;
    };
    Widths widths(double maxWidth);

    DocNodePtr m_left, m_middle, m_right;
    double m_gap;
};
