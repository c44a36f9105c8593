#pragma once

#include "widgets/shell_icons.h"

#include <QAbstractButton>

class QTimer;
class QVariantAnimation;

// A quick-action bar of the home screen: symbol, title and a forward arrow on a blue
// gradient. Enabled when the user holds its key and it is not busy; busy, it shows a
// spinner in place of the symbol and no arrow. Disabled it is grey and reacts to nothing.
class ActionCard : public QAbstractButton
{
    Q_OBJECT

public:
    ActionCard(ShellIcon icon, const QColor &accent, QWidget *parent = nullptr);

    // The signed-in user holds the card's key.
    void setAvailable(bool available);
    bool isAvailable() const { return m_available; }
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    qreal hoverScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateEnabled();
    void animateTo(qreal scale);

    ShellIcon m_icon;
    QColor m_accent;
    bool m_available = true;
    bool m_busy = false;
    bool m_hovered = false;
    qreal m_scale = 1.0;
    int m_spinnerAngle = 0;
    QVariantAnimation *m_animation;
    QTimer *m_spinnerTimer;
};
