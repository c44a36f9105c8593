#pragma once

#include "documents/doc_node.h"

#include <QImage>

struct DocImageStyle
{
    // The box: a missing side follows from the other and the picture's proportions;
    // with neither the box is the offered width with the picture's proportions.
    double width = -1;
    double height = -1;
    bool cover = false;  // fill the box and clip, instead of fitting inside it
    double radius = 0;   // corner radius of the clip
};

// A raster picture (the shop logo) centred in its box. Pages that show the same
// QImage share one copy of it in the PDF.
class DocImage : public DocNode
{
public:
    DocImage(const QImage &image, const DocImageStyle &style);

    // Decodes picture bytes for printing, scaled down so that the longer side has
    // at most maxSide pixels; a null image when the bytes are not a picture.
    static QImage decode(const QByteArray &bytes, int maxSide = 800);

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    QImage m_image;
    DocImageStyle m_style;
};
