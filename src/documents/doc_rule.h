#pragma once

#include "documents/doc_node.h"
#include "documents/doc_style.h"

// A horizontal line centred in a band of the given height; the width is fixed
// (narrowed to the room) or, when negative, all the width offered.
class DocRule : public DocNode
{
public:
    DocRule(double height, const Doc::Line &line, double width = -1);

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    double m_height;
    Doc::Line m_line;
    double m_width;
};
