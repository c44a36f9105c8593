#pragma once

#include "widgets/confirm_alert.h"

// Asks the user to confirm signing out ("Do you want to log out ?"). Closes with true on
// "Yes" and with no value otherwise; changes nothing itself.
class LogoutAlert : public ConfirmAlert
{
    Q_OBJECT

public:
    explicit LogoutAlert(QWidget *parent);
};
