#pragma once

#include "widgets/shell_icons.h"

#include <QAbstractButton>

class QLabel;

// A display-mode choice of the settings screen: symbol, title and description; the
// active one is tinted blue with a thicker border and an "Active" badge.
class LayoutModeCard : public QAbstractButton
{
    Q_OBJECT

public:
    LayoutModeCard(ShellIcon icon, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &description);
    void setActive(bool active);
    bool isActive() const { return m_active; }

public Q_SLOTS:
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShellIcon m_icon;
    bool m_active = false;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_description;
    QWidget *m_badge;
    QLabel *m_badgeIcon;
    QLabel *m_badgeText;
};
