#pragma once

#include "widgets/glyphs.h"

#include <QAbstractButton>

class QVariantAnimation;

// One of the title bar's window buttons (minimise, maximise or restore, close): a
// symbol on a small rounded square that takes the button's accent colour under the mouse.
class WindowButton : public QAbstractButton
{
    Q_OBJECT

public:
    WindowButton(Glyph glyph, const QColor &accent, QWidget *parent = nullptr);

    void setGlyph(Glyph glyph);
    Glyph glyph() const { return m_glyph; }
    QSize sizeHint() const override { return {46, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateHover(bool hovered);

    Glyph m_glyph;
    QColor m_accent;
    qreal m_hover = 0.0;
    QVariantAnimation *m_animation;
};
