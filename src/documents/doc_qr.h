#pragma once

#include "documents/doc_node.h"

#include <QByteArray>
#include <QPainterPath>

// A QR code (error correction level L, byte mode) in a square of the given side:
// a white square with a quiet zone of two modules around the black modules,
// which are drawn as one path.
class DocQr : public DocNode
{
public:
    DocQr(const QByteArray &data, double side);

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

    static constexpr int quietModules = 2;

private:
    QPainterPath m_modules; // in module units, quiet zone included
    int m_count = 0;        // modules across, quiet zone included
    double m_side;
};
