#pragma once

#include "utils/documents/doc_node.h"

// Three parts across the width: the first at the left edge, the last at the right
// edge, the middle centred between them. The sides keep their natural width while
// the middle still fits (shrunk if it can shrink); otherwise each side is held to
// a share of the width and wraps, leaving the middle the rest.
class DocSpreadRow : public DocNode
{
public:
    DocSpreadRow(DocNodePtr left, DocNodePtr middle, DocNodePtr right, double gap, double middleMinScale,
                 double sideShare = 0.25);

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
    double m_middleMinScale;
    double m_sideShare;
};
