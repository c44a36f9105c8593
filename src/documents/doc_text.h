#pragma once

#include "documents/doc_node.h"
#include "documents/doc_session.h"
#include "documents/doc_style.h"

#include <QFont>
#include <QString>
#include <memory>

struct DocTextStyle
{
    double size = 11;
    bool bold = false;
    QColor color = Qt::black;
    // The physical side the lines are aligned to (left, right or centre), whatever
    // the direction of the text.
    Qt::Alignment align = Qt::AlignLeft;
    Doc::Dir dir = Doc::Dir::Auto;
    int maxLines = 0;     // 0: as many as the text needs
    bool oneLine = false; // no wrapping; what does not fit is cut off
    double letterSpacing = 0;
    // Below 1: a text too wide for one line first shrinks, down to this share of
    // its size, before it wraps (codes and amounts in narrow cells stay whole).
    double minScale = 1;
    // One word that no break may cut (a figure: 1.256, -1,250.75): the least width the
    // text takes is its whole width, so that a table column makes room for it. Given
    // less still, it wraps.
    bool keepWhole = false;
};

// A run of text, wrapped at the width it is given, shaped and ordered by Qt
// (right-to-left scripts included). Numbers with separators inside right-to-left
// text keep their order (see DocFormat::isolateNumbers).
class DocText : public DocNode
{
public:
    DocText(QString text, const DocTextStyle &style);

    QSizeF measure(double maxWidth) override;
    double minWidth() override;
    void paint(QPainter &painter, const QRectF &rect) override;

    const QString &text() const { return m_text; }

private:
    // The layout for a width: the current one when it breaks the same way there.
    void layOutFor(double width);
    // Lays the text out (or takes a text laid out alike from the open session).
    void layOut(double lineWidth, double scale);
    bool fits(double width, bool exactly) const;
    const DocShapedText &natural();
    QFont font(double scale) const;

    QString m_text;
    DocTextStyle m_style;
    std::shared_ptr<const DocShapedText> m_laid;    // the current layout
    std::shared_ptr<const DocShapedText> m_natural; // unbounded width, full size
    double m_minWidth = -1;
};
