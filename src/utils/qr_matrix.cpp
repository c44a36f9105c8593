/*
 * Encodes the bytes with libqrencode and redraws the symbol's dark modules as a path moved in by
 * the quiet zone.
 */
#include "utils/qr_matrix.h"

#include <qrencode.h>

std::optional<QrMatrix> QrMatrix::encode(const QByteArray &data, Level level, int quietModules)
{
    QRcode *code = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                     level == Level::Low ? QR_ECLEVEL_L : QR_ECLEVEL_M);
    if (!code)
        return std::nullopt;
    QrMatrix matrix;
    const int width = code->width;
    matrix.count = width + 2 * quietModules;
    matrix.modules.setFillRule(Qt::WindingFill);
    // One rectangle per horizontal run of dark modules keeps the path small.
    for (int y = 0; y < width; ++y) {
        int x = 0;
        while (x < width) {
            // Only the lowest bit tells dark from light; the others hold the module's role.
            if (!(code->data[y * width + x] & 1)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && (code->data[y * width + x] & 1))
                ++x;
            // With a quiet zone of 4, dark modules 0 to 6 of row 0 become a 7 by 1 rectangle at
            // (4, 4).
            matrix.modules.addRect(start + quietModules, y + quietModules, x - start, 1);
        }
    }
    QRcode_free(code);
    return matrix;
}
