#pragma once

#include <QGraphicsEffect>

// Draws a widget faded, scaled about its centre and shifted sideways: the opening,
// closing and shaking animations of dialogs and toasts, without touching layouts.
class CardEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX)

public:
    explicit CardEffect(QObject *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal offsetX() const { return m_offsetX; }
    void setOffsetX(qreal offset);

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_opacity = 1.0;
    qreal m_scale = 1.0;
    qreal m_offsetX = 0.0;
};
