#pragma once

#include "documents/doc_node.h"
#include "documents/doc_style.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>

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
    struct Laid
    {
        double lineWidth = -1;
        double scale = 1;
        double naturalWidth = 0;
        double height = 0;
        int lines = 0;
        bool softWrapped = false;
    };
    // The layout for a width: the current one when it breaks the same way there.
    void layOutFor(double width);
    void layOut(double lineWidth, double scale);
    bool fits(double width, bool exactly) const;
    const Laid &natural();
    QFont font(double scale) const;

    QString m_text;
    DocTextStyle m_style;
    std::unique_ptr<QTextLayout> m_layout;
    Laid m_laid;
    std::optional<Laid> m_natural; // unbounded width, full size
    double m_minWidth = -1;
};
