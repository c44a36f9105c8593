/*
 * Drives dialogs through their own fields and methods, waiting for them to open and flushing
 * deferred deletes so that a closed dialog is gone before the test's next step.
 */
#include "screen_steps.h"

#include "test_support.h"
#include "widgets/change_quantity.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace ScreenSteps {

void answerNumber(const QString &text)
{
    ChangeQuantity *dialog = nullptr;
    ASSERT_TRUE(eventually([&dialog] { return (dialog = openOverlayDialog<ChangeQuantity>()) != nullptr; }));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("valueField"));
    // Selects the value already there so that the typed keys replace it.
    field->selectAll();
    QTest::keyClicks(field, text);
    dialog->validateAndSubmit();
    flushDeletes();
}

void pickAccount(AccountPicker::Picker *picker, const QString &accountNo)
{
    SearchablePickerDialog *dialog = picker->openDialog();
    ASSERT_TRUE(dialog);
    dialog->searchField()->setText(accountNo);
    for (int i = 0; i < dialog->entryCount(); ++i) {
        // The picker's entries are read by the dialog's index, after the search has narrowed them.
        if (picker->entries()[size_t(i)].accountNo == accountNo) {
            dialog->pick(i);
            flushDeletes();
            return;
        }
    }
    ADD_FAILURE() << "no account " << accountNo.toStdString();
    closeOverlayDialogs();
}

} // namespace ScreenSteps
