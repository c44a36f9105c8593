#pragma once

#include "widgets/account_picker.h"

#include <QString>

// Steps the screen tests take as a user does, on dialogs that several modules open.
namespace ScreenSteps {

// Types the text into the open number dialog (ChangeQuantity) and submits it.
void answerNumber(const QString &text);
// Picks the account of that number through the picker's dialog (a failure when the
// search offers none).
void pickAccount(AccountPicker::Picker *picker, const QString &accountNo);

} // namespace ScreenSteps
