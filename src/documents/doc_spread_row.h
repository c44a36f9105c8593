#pragma once

#include "documents/doc_node.h"

// Three parts across the width: the first at the left edge, the last at the right
// edge, the middle between them. A little short of room, all three narrow together
// (by at most a share of their widths: shrinking texts shrink); shorter still, the
// middle narrows to its narrowest (a shrinking text shrunk) and the sides give way
// in proportion, each down to its widest word, and wrap.
class DocSpreadRow : public DocNode
{
public:
    DocSpreadRow(DocNodePtr left, DocNodePtr middle, DocNodePtr right, double gap);

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    // Down to this share of their widths the parts narrow together; it stays above
    // the labels' own shrinking limit so that they shrink rather than wrap.
    static constexpr double kEvenShare = 0.88;

    struct Widths
    {
        double left, middle, right;
    };
    Widths widths(double maxWidth);

    DocNodePtr m_left, m_middle, m_right;
    double m_gap;
};
