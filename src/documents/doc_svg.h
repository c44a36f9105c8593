#pragma once

#include "documents/doc_node.h"

#include <QByteArray>
#include <memory>

class QSvgRenderer;

// An SVG picture (the currency symbol) drawn as vectors in a fixed box.
class DocSvg : public DocNode
{
public:
    DocSvg(const QByteArray &svg, double width, double height);
    ~DocSvg() override;

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
    double m_width;
    double m_height;
};
