#pragma once

#include <QWidget>

class QTimer;

// A small turning progress arc, shown while an operation runs.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(const QColor &color, int size, QWidget *parent = nullptr);

    // One picture of the arc at the given angle, for buttons that show it as their icon.
    static QPixmap frame(const QColor &color, int size, int angle, qreal devicePixelRatio = 2.0);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    int m_angle = 0;
    QTimer *m_timer;
};
