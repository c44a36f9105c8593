#pragma once

#include <QWidget>

// The splash screen's progress ring: an arc for a fraction (0 to 1) around a sync
// symbol and a percentage.
class ProgressRing : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressRing(QWidget *parent = nullptr);

    // The arc drawn (the progress times its animation) and the percentage written.
    void setValue(qreal arc, int percent);
    qreal arc() const { return m_arc; }
    int percent() const { return m_percent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_arc = 0.0;
    int m_percent = 0;
};
