#pragma once

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QPointF>

class QWidget;

// Draws a widget shifted, scaled and faded: the entrance animations of the shell's
// screens, played without touching their layouts. The effect removes itself when
// its animation ends, so a settled screen paints directly.
class EntranceEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    struct Motion
    {
        int durationMs = 300;
        int delayMs = 0;
        QEasingCurve curve = QEasingCurve::OutCubic;
        // Start offset in pixels, plus a share of the widget's own height downwards.
        QPointF offset;
        qreal heightShare = 0.0;
        // Start opacity (1: no fade).
        qreal opacity = 1.0;
    };

    // Installs the effect on the widget and plays the motion towards its place.
    static void play(QWidget *widget, const Motion &motion);

    explicit EntranceEffect(const Motion &motion, QObject *parent = nullptr);

    // 0 at the start of the motion, 1 in place.
    void setProgress(qreal progress);

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    Motion m_motion;
    qreal m_progress = 0.0;
};
