#pragma once

#include "documents/doc_box.h"
#include "documents/doc_column.h"
#include "documents/doc_row.h"
#include "documents/doc_rule.h"
#include "documents/doc_table.h"
#include "documents/doc_text.h"

#include <QByteArray>
#include <QImage>

// Document code fills the style structs with designated initializers and leaves
// the other members at their defaults, which GCC 12 reports under -Wextra.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// Short constructors for building document trees.
namespace Doc {

DocNodePtr text(const QString &text, const DocTextStyle &style = {});
DocNodePtr row(std::vector<DocNodePtr> children, const DocRowStyle &style = {});
DocNodePtr column(std::vector<DocNodePtr> children, const DocColumnStyle &style = {});
DocNodePtr box(DocNodePtr child, const DocBoxStyle &style);
// Empty space of a fixed size.
DocNodePtr space(double height, double width = 0);
// Space that takes a share of the free length of its row or column.
DocNodePtr flexSpace(double flex = 1);
// The node with a share of the free length of its row or column.
DocNodePtr expanded(DocNodePtr node, double flex = 1);
DocNodePtr rule(double height, const Line &line, double width = -1);
DocNodePtr qr(const QByteArray &data, double side);
DocNodePtr svg(const QByteArray &svg, double width, double height);
// The picture (see DocImage::decode), or null for a null image.
DocNodePtr image(const QImage &picture, double width, double height, bool cover = false, double radius = 0);

} // namespace Doc
