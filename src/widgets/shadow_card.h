#pragma once

#include <QMarginsF>
#include <QWidget>

// A white card with rounded corners and a soft shadow, painted inside the widget less
// `inset`. The inset grows where the shadow needs more room to fade out: a shadow cut
// at the widget's border shows as a hard grey rectangle.
class ShadowCard : public QWidget
{
public:
    ShadowCard(const QMarginsF &inset, qreal radius, int elevation, QWidget *parent = nullptr);

    // The room between the widget's border and the white card.
    QMarginsF inset() const { return m_inset; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMarginsF m_inset;
    qreal m_radius;
    int m_elevation;
};
