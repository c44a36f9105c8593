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

    static constexpr double unbounded = 1e9;

    // The size the node wants when at most maxWidth is available; the width never
    // exceeds maxWidth. measure(unbounded) gives the natural width.
    virtual QSizeF measure(double maxWidth) = 0;
    // The width of the content laid out without limit (a node that fills what it
    // is offered reports its content, not the offer).
    virtual double naturalWidth() { return measure(unbounded).width(); }
    // The narrowest width the node can take without cutting a word (by default its
    // natural width: it cannot narrow).
    virtual double minWidth() { return naturalWidth(); }
    virtual void paint(QPainter &painter, const QRectF &rect) = 0;

    // Share of the free length along a row or column (0: none, take the measure).
    double flex() const { return m_flex; }
    void setFlex(double flex) { m_flex = flex; }

private:
    double m_flex = 0;
};

using DocNodePtr = std::shared_ptr<DocNode>;
