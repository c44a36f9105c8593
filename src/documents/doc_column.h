#pragma once

#include "documents/doc_node.h"
#include "documents/doc_style.h"

#include <vector>

struct DocColumnStyle
{
    double gap = 0;
    Doc::Main main = Doc::Main::Start;
    Doc::Cross cross = Doc::Cross::Center;
};

// Children one below the other. When painted taller than its measure, children
// with a flex share the extra height; otherwise the main alignment places them.
class DocColumn : public DocNode
{
public:
    DocColumn(std::vector<DocNodePtr> children, const DocColumnStyle &style);

    QSizeF measure(double maxWidth) override;
    double naturalWidth() override;
    double minWidth() override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    std::vector<DocNodePtr> m_children;
    DocColumnStyle m_style;
};
