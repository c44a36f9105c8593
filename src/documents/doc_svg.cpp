/*
 * Parses the SVG once, at construction, and draws it on each paint; a picture that does not parse
 * keeps its measured space but draws nothing.
 */
#include "documents/doc_svg.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

DocSvg::DocSvg(const QByteArray &svg, double width, double height)
    : m_renderer(std::make_unique<QSvgRenderer>(svg))
    , m_width(width)
    , m_height(height)
{
    // Without this the renderer would stretch the picture to the box.
    m_renderer->setAspectRatioMode(Qt::KeepAspectRatio);
}

// Defined here because the header only declares QSvgRenderer, and unique_ptr needs the full type
// to delete it.
DocSvg::~DocSvg() = default;

QSizeF DocSvg::measure(double maxWidth)
{
    return {std::min(m_width, maxWidth), m_height};
}

void DocSvg::paint(QPainter &painter, const QRectF &rect)
{
    if (!m_renderer->isValid())
        return;
    const QRectF box(rect.left() + (rect.width() - m_width) / 2, rect.top() + (rect.height() - m_height) / 2,
                     std::min(m_width, rect.width()), m_height);
    m_renderer->render(&painter, box);
}
