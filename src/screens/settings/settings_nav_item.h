#pragma once

#include "widgets/shell_icons.h"

#include <QAbstractButton>

class QVariantAnimation;

// One entry of the settings side panel: the tab's symbol and title. The selected entry
// is tinted blue, shows the filled symbol and a bold title, and carries a short bar at
// its end; the change of highlight animates over 200 ms.
class SettingsNavItem : public QAbstractButton
{
    Q_OBJECT

public:
    SettingsNavItem(ShellIcon icon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShellIcon m_icon;
    bool m_selected = false;
    qreal m_highlight = 0.0;
    QVariantAnimation *m_animation;
};
