/*
 * setText() encodes once and keeps the path and module count, which each paint only scales. Empty
 * text or a failed encoding leaves the count at 0 and the square plain white.
 */
#include "screens/shell/qr_code_view.h"

#include "utils/qr_matrix.h"

#include <QPainter>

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
    if (!data.isEmpty()) {
        if (std::optional<QrMatrix> matrix = QrMatrix::encode(data, QrMatrix::Level::Medium, kQuietModules)) {
            m_modules = matrix->modules;
            m_count = matrix->count;
        }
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
    // Side 250 with 45 modules gives cells of 5: 225 pixels are drawn, starting 12 in.
    const int cell = qMax(1, side / m_count);
    const int drawn = cell * m_count;
    painter.translate((width() - drawn) / 2, (height() - drawn) / 2);
    painter.scale(cell, cell);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(m_modules, Qt::black);
}
