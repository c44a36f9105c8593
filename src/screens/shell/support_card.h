#pragma once

#include "widgets/shell_icons.h"

#include <QAbstractButton>

class QLabel;

// One contact card of the support panel: an icon, a copy icon, a title and a value.
class SupportCard : public QAbstractButton
{
    Q_OBJECT

public:
    SupportCard(ShellIcon icon, const QString &value, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString value() const { return m_valueText; }
    void refreshIcons();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShellIcon m_icon;
    QString m_valueText;
    QLabel *m_iconLabel;
    QLabel *m_copyIcon;
    QLabel *m_title;
    QLabel *m_value;
};
