#pragma once

#include <QMarginsF>
#include <QWidget>

// A white card with rounded corners and a soft shadow, painted inside the widget less
// `inset` (the room the shadow takes).
class ShadowCard : public QWidget
{
public:
    ShadowCard(const QMarginsF &inset, qreal radius, int elevation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMarginsF m_inset;
    qreal m_radius;
    int m_elevation;
};
