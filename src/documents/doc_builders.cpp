/*
 * Wraps node constructors in free functions returning shared pointers, so that a document tree can
 * be written as nested calls.
 */
#include "documents/doc_builders.h"

#include "documents/doc_image.h"
#include "documents/doc_qr.h"
#include "documents/doc_svg.h"

namespace Doc {

DocNodePtr text(const QString &text, const DocTextStyle &style)
{
    return std::make_shared<DocText>(text, style);
}

DocNodePtr row(std::vector<DocNodePtr> children, const DocRowStyle &style)
{
    return std::make_shared<DocRow>(std::move(children), style);
}

DocNodePtr column(std::vector<DocNodePtr> children, const DocColumnStyle &style)
{
    return std::make_shared<DocColumn>(std::move(children), style);
}

DocNodePtr box(DocNodePtr child, const DocBoxStyle &style)
{
    return std::make_shared<DocBox>(std::move(child), style);
}

DocNodePtr space(double height, double width)
{
    // A box without a child has nothing to measure, so this height and width alone set the room it
    // takes.
    DocBoxStyle style;
    style.height = height;
    style.width = width;
    return std::make_shared<DocBox>(nullptr, style);
}

DocNodePtr flexSpace(double flex)
{
    // Starting from zero, the node adds nothing to a column's measured height and gets only its
    // share of what is left over.
    auto node = space(0, 0);
    node->setFlex(flex);
    return node;
}

DocNodePtr expanded(DocNodePtr node, double flex)
{
    // Null passes through, since image() may return it and DocColumn drops null children.
    if (node)
        node->setFlex(flex);
    return node;
}

DocNodePtr rule(double height, const Line &line, double width)
{
    return std::make_shared<DocRule>(height, line, width);
}

DocNodePtr qr(const QByteArray &data, double side)
{
    return std::make_shared<DocQr>(data, side);
}

DocNodePtr svg(const QByteArray &svg, double width, double height)
{
    return std::make_shared<DocSvg>(svg, width, height);
}

DocNodePtr image(const QImage &picture, double width, double height, bool cover, double radius)
{
    // No node at all, so in a column a missing picture takes neither height nor a gap.
    if (picture.isNull())
        return nullptr;
    return std::make_shared<DocImage>(picture, DocImageStyle{width, height, cover, radius});
}

} // namespace Doc
