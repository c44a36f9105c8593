#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// The shop logo clipped to a circle, optionally inside a white ring, that can grow and
// turn into place when its screen opens.
class RoundLogo : public QWidget
{
    Q_OBJECT

public:
    RoundLogo(int diameter, int frameWidth, QWidget *parent = nullptr);

    // Grows from half size to full size over `durationMs` while turning from one
    // angle to another (radians), elastic, after `delayMs`.
    void playEntrance(int delayMs, int durationMs, qreal fromAngle, qreal toAngle);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_logo;
    int m_diameter;
    int m_frameWidth;
    qreal m_scale = 1.0;
    qreal m_angle = 0.0; // radians
};
