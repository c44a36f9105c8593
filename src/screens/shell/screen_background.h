#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The backdrop of the splash, login and home screens: a faint diagonal gradient with
// the shop logo tiled over it, barely visible.
class ScreenBackground : public QWidget
{
    Q_OBJECT

public:
    // `tint` is the gradient's colour at the top-left corner; it fades to white.
    explicit ScreenBackground(const QColor &tint, QWidget *parent = nullptr);

    // Opacity of the whole backdrop (0 to 1), for fading it in.
    void setFade(qreal fade);
    // Fades the backdrop in from nothing over 1.2 s.
    void fadeIn();

Q_SIGNALS:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_tint;
    QPixmap m_tile;
    qreal m_fade = 1.0;
};
