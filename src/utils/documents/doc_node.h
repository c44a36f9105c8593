#pragma once

#include <QRectF>
#include <QSizeF>
#include <memory>

class QPainter;

// One element of a printed document. It is first measured for the width its parent
// offers and then painted into the rectangle the parent gives it (which may be
// larger than its measure: the node then stretches or aligns itself).
class DocNode
{
public:
    virtual ~DocNode() = default;

    // The size the node wants when at most maxWidth is available; the width never
    // exceeds maxWidth.
    virtual QSizeF measure(double maxWidth) = 0;
    virtual void paint(QPainter &painter, const QRectF &rect) = 0;

    // Share of the free length along a row or column (0: none, take the measure).
    double flex() const { return m_flex; }
    void setFlex(double flex) { m_flex = flex; }

private:
    double m_flex = 0;
};

using DocNodePtr = std::shared_ptr<DocNode>;
