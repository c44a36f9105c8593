/*
 * Encodes a text as a QR code and draws it centred on a white square of fixed size. setText stores
 * the dark modules as a path in module units, and paintEvent scales that path to pixels; a count
 * of 0 means there is no code to draw.
 */
#include "screens/qr_code_view.h"

#include <QPainter>
#include <qrencode.h>

namespace {
constexpr int kQuietModules = 4;
} // namespace

QrCodeView::QrCodeView(int side, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void QrCodeView::setText(const QString &text)
{
    m_text = text;
    m_modules = QPainterPath();
    m_count = 0;
    const QByteArray data = text.toUtf8();
    // Empty text or a failed encoding gives null, which leaves the count at 0.
    QRcode *code = data.isEmpty() ? nullptr
                                  : QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                                                      0, QR_ECLEVEL_M);
    if (code) {
        const int width = code->width;
        m_count = width + 2 * kQuietModules;
        m_modules.setFillRule(Qt::WindingFill);
        // One rectangle per horizontal run of dark modules keeps the path small.
        for (int y = 0; y < width; ++y) {
            int x = 0;
            while (x < width) {
                // Only the lowest bit marks a dark module; libqrencode uses the others for further
                // flags.
                if (!(code->data[y * width + x] & 1)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < width && (code->data[y * width + x] & 1))
                    ++x;
                m_modules.addRect(start + kQuietModules, y + kQuietModules, x - start, 1);
            }
        }
        QRcode_free(code);
    }
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_count == 0)
        return;
    // Whole pixels per module keep the edges sharp for a camera.
    const int side = qMin(width(), height());
    // A 21-module code counts 29 with its margins: on 200 pixels the cell is 6, the drawn side 174
    // and the offset 13.
    const int cell = qMax(1, side / m_count);
    const int drawn = cell * m_count;
    painter.translate((width() - drawn) / 2, (height() - drawn) / 2);
    painter.scale(cell, cell);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(m_modules, Qt::black);
}
