#pragma once

#include "widgets/shell_icons.h"

#include <QAbstractButton>

class QVariantAnimation;

// A module tile of the home screen: the module's symbol on a tinted square above its
// title. Enabled it is blue and grows by 5 % with a blue border under the pointer;
// disabled (the user lacks the module's key) it is grey and reacts to nothing.
class ModuleCard : public QAbstractButton
{
    Q_OBJECT

public:
    ModuleCard(ShellIcon icon, QWidget *parent = nullptr);

    qreal hoverScale() const { return m_scale; }

    // The room around the white card for its shadow and its grown size under the
    // pointer; a card grid lets the widget reach into its gaps by as much.
    static QMargins shadowRoom();
    // Where the card paints, at rest: the white card, the tinted square and the title.
    QRectF cardRect() const;
    QRectF tileRect() const;
    QRectF titleRect() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Parts
    {
        QRectF card;
        QRectF tile;
        QRectF title;
    };
    Parts parts() const;
    QFont titleFont() const;
    void animateTo(qreal scale);

    ShellIcon m_icon;
    qreal m_scale = 1.0;
    bool m_hovered = false;
    QVariantAnimation *m_animation;
};
