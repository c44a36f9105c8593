#pragma once

#include "documents/doc_node.h"
#include "documents/doc_style.h"

#include <optional>

struct DocBoxStyle
{
    QMarginsF margin;  // outside the border
    QMarginsF padding; // inside the border
    Doc::Border border;
    QColor background; // invalid: none
    double width = -1;  // fixed outer width (narrowed to the room), -1: from the child
    double height = -1; // fixed outer height, -1: from the child
    double minHeight = 0;
    bool fillWidth = false; // take all the width offered
    // Where the child stands when the box is larger than the child; none: the child
    // fills the inner rectangle.
    std::optional<Qt::Alignment> align;
};

// A frame around one child: margins, border with rounded corners, background,
// padding, a fixed size and the child's alignment inside. Without a child it is an
// empty area (a spacer or a background).
class DocBox : public DocNode
{
public:
    DocBox(DocNodePtr child, const DocBoxStyle &style);

    QSizeF measure(double maxWidth) override;
    double naturalWidth() override;
    double minWidth() override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    double insetWidth() const;
    double insetHeight() const;

    DocNodePtr m_child;
    DocBoxStyle m_style;
};
