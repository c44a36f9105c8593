#pragma once

#include "widgets/overlay_dialog.h"

class QLabel;
class QPushButton;

// Asks the user to confirm signing out. Closes with true on "Yes" and with no value
// otherwise ("No", the close mark, a tap outside); changes nothing itself.
class LogoutAlert : public OverlayDialog
{
    Q_OBJECT

public:
    explicit LogoutAlert(QWidget *parent);

public Q_SLOTS:
    void retranslate();

protected:
    int cardWidthFor(int availableWidth) const override;
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();

    QLabel *m_badge;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_warning;
    QLabel *m_question;
    QPushButton *m_no;
    QPushButton *m_yes;
};
