#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// The logo of the title bar on a white rounded square; it grows by 5 % under the mouse.
class TitleLogo : public QWidget
{
    Q_OBJECT

public:
    explicit TitleLogo(QWidget *parent = nullptr);

    qreal scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateTo(qreal scale);

    QPixmap m_logo;
    qreal m_scale = 1.0;
    QVariantAnimation *m_animation;
};
