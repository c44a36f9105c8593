/*
 * Encodes the bytes once, on construction, into a path counted in modules, and paints that path
 * scaled to the largest centred square that the side and the rectangle allow.
 */
#include "utils/documents/doc_qr.h"

#include "utils/documents/document_error.h"

#include <QPainter>
#include <algorithm>
#include <qrencode.h>

DocQr::DocQr(const QByteArray &data, double side)
    : m_side(side)
{
    // The size is passed along, so zero bytes are encoded like others; version 0 lets the library
    // choose the smallest symbol that holds the data.
    QRcode *code = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                                     0, QR_ECLEVEL_L);
    if (!code)
        throw DocumentError("The QR code cannot hold this text");
    const int width = code->width;
    m_count = width + 2 * quietModules;
    m_modules.setFillRule(Qt::WindingFill);
    // One rectangle per horizontal run of dark modules keeps the path small.
    for (int y = 0; y < width; ++y) {
        int x = 0;
        while (x < width) {
            // Bit 0 of a module's byte is its colour (1 is dark); the other bits describe its role
            // and must be masked off.
            if (!(code->data[y * width + x] & 1)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && (code->data[y * width + x] & 1))
                ++x;
            m_modules.addRect(start + quietModules, y + quietModules, x - start, 1);
        }
    }
    QRcode_free(code);
}

QSizeF DocQr::measure(double maxWidth)
{
    return {std::min(m_side, maxWidth), m_side};
}

void DocQr::paint(QPainter &painter, const QRectF &rect)
{
    // A side of 80 in a rectangle of 100 by 60 gives a square of 60, starting 20 from the left.
    const double side = std::min({m_side, rect.width(), rect.height()});
    const QRectF square(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side,
                        side);
    painter.save();
    painter.fillRect(square, Qt::white);
    painter.translate(square.topLeft());
    // m_count includes the quiet margin on both sides, so the white border lies inside the square.
    painter.scale(side / m_count, side / m_count);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(m_modules, Qt::black);
    painter.restore();
}
