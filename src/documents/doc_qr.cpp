/*
 * Encodes the data once, at construction, so data too long for a code throws there and not halfway
 * through painting; paint() only scales the finished path.
 */
#include "documents/doc_qr.h"

#include "documents/document_error.h"
#include "utils/qr_matrix.h"

#include <QPainter>
#include <algorithm>

DocQr::DocQr(const QByteArray &data, double side)
    : m_side(side)
{
    std::optional<QrMatrix> matrix = QrMatrix::encode(data, QrMatrix::Level::Low, quietModules);
    if (!matrix)
        throw DocumentError("The QR code cannot hold this text");
    m_modules = matrix->modules;
    m_count = matrix->count;
}

QSizeF DocQr::measure(double maxWidth)
{
    return {std::min(m_side, maxWidth), m_side};
}

void DocQr::paint(QPainter &painter, const QRectF &rect)
{
    // The largest square that fits, centred: with a side of 80, a rectangle of 100 by 60 gets a
    // square of 60, 20 in from the left.
    const double side = std::min({m_side, rect.width(), rect.height()});
    const QRectF square(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side,
                        side);
    painter.save();
    painter.fillRect(square, Qt::white);
    painter.translate(square.topLeft());
    // One path unit is one module, so 29 modules across 58 points come out 2 points wide each. The
    // move to the corner comes first, as the scale would otherwise multiply it.
    painter.scale(side / m_count, side / m_count);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(m_modules, Qt::black);
    painter.restore();
}
