#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

// The picture with a square crop frame over it: the frame (in image pixels) is drawn in
// the primary colour with corner handles and grid lines, everything outside it darkened.
// Dragging within 25 of a corner resizes the frame about the opposite corner (it stays
// square and at least 100 image pixels, or the shorter side of a smaller picture);
// dragging elsewhere moves it. The picture is fitted to the area, never zoomed.
class CropArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHandleReach = 25;
    static constexpr int kMinSide = 100;

    explicit CropArea(QWidget *parent = nullptr);

    // The square centred in the picture whose side is 80 % of its shorter side.
    static QRectF initialFrame(const QSize &imageSize);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    // The frame rounded to whole image pixels.
    QRect cropRect() const;

    // Where the picture is drawn in the widget, and the mapping of a widget point to it.
    QRectF imageRect() const;
    QPointF toImage(const QPointF &point) const;
    QPointF toWidget(const QPointF &imagePoint) const;

Q_SIGNALS:
    void frameChanged(const QRectF &frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };
    qreal minSide() const;
    QRectF clamped(const QRectF &frame) const;

    QImage m_image;
    QRectF m_frame;
    Drag m_drag = Drag::None;
    QPointF m_pressImage;
    QRectF m_pressFrame;
};
