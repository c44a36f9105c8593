#pragma once

#include "documents/doc_node.h"
#include "documents/doc_style.h"

#include <vector>

struct DocRowStyle
{
    double gap = 0;
    Doc::Main main = Doc::Main::Start;
    Doc::Cross cross = Doc::Cross::Center;
    // Right to left: the first child stands at the right edge.
    bool rtl = false;
};

// Children side by side. Children with a flex share the width the others leave;
// the others take their natural width. When the natural widths do not fit, every
// child starts from its narrowest width and grows in proportion to what it lacks.
class DocRow : public DocNode
{
public:
    DocRow(std::vector<DocNodePtr> children, const DocRowStyle &style);

    QSizeF measure(double maxWidth) override;
    double naturalWidth() override;
    double minWidth() override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    // Widths of the children for the given total width.
    std::vector<double> widths(double maxWidth, double *height);

    std::vector<DocNodePtr> m_children;
    DocRowStyle m_style;
};
