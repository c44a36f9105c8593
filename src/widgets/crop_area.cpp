/*
 * Shows a picture fitted into the widget and lets a square frame be moved or resized over it with
 * the mouse. The frame is kept in image pixels, while painting and corner hits use widget
 * coordinates worked out anew from imageRect(), so resizing the widget leaves the frame as it is.
 * A press records the pointer and the frame; each move of a drag derives a new frame from that
 * record and hands it to setFrame(), which bounds it, repaints and emits frameChanged().
 */
#include "widgets/crop_area.h"

#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

CropArea::CropArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cropArea"));
    setMinimumHeight(280);
    setMouseTracking(false);
}

QRectF CropArea::initialFrame(const QSize &imageSize)
{
    // For a 1000 x 600 picture the side is 480, which puts the frame at x 260 and y 60.
    const qreal side = 0.8 * std::min(imageSize.width(), imageSize.height());
    return QRectF((imageSize.width() - side) / 2.0, (imageSize.height() - side) / 2.0, side, side);
}

void CropArea::setImage(const QImage &image)
{
    m_image = image;
    m_frame = image.isNull() ? QRectF() : initialFrame(image.size());
    update();
    Q_EMIT frameChanged(m_frame);
}

// The signal carries the bounded frame and is sent even if nothing changed, so a slot that answers
// by calling setFrame() directly would recurse without end.
void CropArea::setFrame(const QRectF &frame)
{
    m_frame = clamped(frame);
    update();
    Q_EMIT frameChanged(m_frame);
}

// Position and side are rounded separately, so together they can pass the picture's edge by a
// pixel, which is cut off: y 0.5 and side 100.5 in a picture 101 high round to 1 and 101, and 100
// rows remain. The result can then be one pixel off square.
QRect CropArea::cropRect() const
{
    const int x = qRound(m_frame.x());
    const int y = qRound(m_frame.y());
    const int side = qRound(m_frame.width());
    return QRect(x, y, side, side).intersected(m_image.rect());
}

qreal CropArea::minSide() const
{
    return std::min<qreal>(kMinSide, std::min(m_image.width(), m_image.height()));
}

// Only the width of the given frame counts, not its height. The side is settled first, because the
// ranges of x and y depend on it and stay valid only if it fits the shorter side. In a 1000 x 600
// picture, a 480 frame at (700, -20) ends at (520, 0).
QRectF CropArea::clamped(const QRectF &frame) const
{
    if (m_image.isNull())
        return frame;
    const qreal limit = std::min(m_image.width(), m_image.height());
    const qreal side = std::clamp(frame.width(), minSide(), limit);
    const qreal x = std::clamp(frame.x(), 0.0, m_image.width() - side);
    const qreal y = std::clamp(frame.y(), 0.0, m_image.height() - side);
    return QRectF(x, y, side, side);
}

QRectF CropArea::imageRect() const
{
    if (m_image.isNull())
        return QRectF();
    QSizeF size = m_image.size();
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return QRectF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(), size.height());
}

// One scale serves both axes because the fit keeps the aspect ratio. A 1000 x 500 picture in a 500
// x 400 widget is drawn 500 x 250 at (0, 75), so (100, 175) maps to (200, 200). Points beside the
// picture give coordinates outside it.
QPointF CropArea::toImage(const QPointF &point) const
{
    const QRectF area = imageRect();
    if (area.isEmpty())
        return QPointF();
    const qreal scale = m_image.width() / area.width();
    return (point - area.topLeft()) * scale;
}

QPointF CropArea::toWidget(const QPointF &imagePoint) const
{
    const QRectF area = imageRect();
    if (m_image.isNull())
        return QPointF();
    const qreal scale = area.width() / m_image.width();
    return area.topLeft() + imagePoint * scale;
}

void CropArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0x21, 0x21, 0x21));
    if (m_image.isNull())
        return;
    const QRectF area = imageRect();
    painter.drawImage(area, m_image);
    const QRectF box(toWidget(m_frame.topLeft()), toWidget(m_frame.bottomRight()));
    QPainterPath outside;
    outside.addRect(area);
    QPainterPath inside;
    inside.addRect(box);
    // Only the picture around the frame is darkened; the bars beside it keep the plain background.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 153));

    QColor line = Theme::primary;
    line.setAlphaF(0.8);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(line, 2));
    painter.drawRect(box);
    painter.setPen(QPen(line, 1));
    for (int i = 1; i < 3; ++i) {
        const qreal dx = box.left() + box.width() * i / 3.0;
        const qreal dy = box.top() + box.height() * i / 3.0;
        painter.drawLine(QPointF(dx, box.top()), QPointF(dx, box.bottom()));
        painter.drawLine(QPointF(box.left(), dy), QPointF(box.right(), dy));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    for (const QPointF &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        painter.drawRoundedRect(QRectF(corner - QPointF(6, 6), QSizeF(12, 12)), 3, 3);
}

void CropArea::mousePressEvent(QMouseEvent *event)
{
    if (m_image.isNull() || event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    const QRectF box(toWidget(m_frame.topLeft()), toWidget(m_frame.bottomRight()));
    // Measured in widget coordinates, so the reach looks the same at any picture scale. Where a
    // small frame puts several corners in reach, the first one tested below wins.
    const auto near = [&](const QPointF &corner) { return QLineF(at, corner).length() <= kHandleReach; };
    if (near(box.topLeft()))
        m_drag = Drag::TopLeft;
    else if (near(box.topRight()))
        m_drag = Drag::TopRight;
    else if (near(box.bottomLeft()))
        m_drag = Drag::BottomLeft;
    else if (near(box.bottomRight()))
        m_drag = Drag::BottomRight;
    else
        m_drag = Drag::Move;
    m_pressImage = toImage(at);
    // Moves are measured from this frame, not from the last bounded one, so a pointer that
    // overshoots an edge and comes back finds the frame where it was.
    m_pressFrame = m_frame;
}

void CropArea::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return;
    const QPointF now = toImage(event->position());
    const QPointF delta = now - m_pressImage;
    if (m_drag == Drag::Move) {
        setFrame(m_pressFrame.translated(delta));
        return;
    }
    // The corner opposite the dragged one stays where it is.
    const QRectF f = m_pressFrame;
    QPointF anchor;
    qreal sx = 1, sy = 1;
    switch (m_drag) {
    case Drag::TopLeft:
        anchor = f.bottomRight(), sx = -1, sy = -1;
        break;
    case Drag::TopRight:
        anchor = f.bottomLeft(), sy = -1;
        break;
    case Drag::BottomLeft:
        anchor = f.topRight(), sx = -1;
        break;
    default:
        anchor = f.topLeft();
        break;
    }
    // The signs make distances away from the anchor positive, and the longer one sets the side:
    // with the anchor at (600, 500) and the top left corner dragged to (300, 350), they are 300
    // and 150, so 300 is wanted. A pointer beyond the anchor can make both negative, which ends at
    // the smallest side instead of flipping the frame.
    const qreal wanted = std::max((now.x() - anchor.x()) * sx, (now.y() - anchor.y()) * sy);
    // Room left between the anchor and the picture's edges in the dragged direction.
    const qreal roomX = sx > 0 ? m_image.width() - anchor.x() : anchor.x();
    const qreal roomY = sy > 0 ? m_image.height() - anchor.y() : anchor.y();
    // Limiting the side to the room here keeps the anchor in place; left to clamped(), an
    // oversized frame would be shifted instead. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    const qreal side = std::clamp(wanted, minSide(), std::max(minSide(), std::min(roomX, roomY)));
    const qreal x = sx > 0 ? anchor.x() : anchor.x() - side;
    const qreal y = sy > 0 ? anchor.y() : anchor.y() - side;
    setFrame(QRectF(x, y, side, side));
}

void CropArea::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}
