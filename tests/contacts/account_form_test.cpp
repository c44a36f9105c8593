/*
 * Drives the account form through its fields and buttons and checks both what it shows and what
 * reaches the accounts table. Each test opens a form over the fixture's window with openForm,
 * which gathers the saved accounts and counts the closings, then types, presses Save and compares
 * these with the store. Refused saves are checked from both sides: the form stays open with its
 * notice, and the number of stored accounts does not change.
 */
#include "checkout_fixture.h"
#include "dialog_places.h"
#include "screenshots.h"

#include "refused_writes.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "test_support.h"
#include "widgets/account_form.h"
#include "widgets/floating_message.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>

class AccountFormTest : public CheckoutTest
{
protected:
    // Opens the form for a new account under parentNo, or for editing when an account is given.
    // The parent must exist in the chart, since the lookup is dereferenced unchecked. The signals
    // are connected before open(), with the form as context, so the connections end with the form
    // while the results stay in the fixture.
    AccountForm *openForm(const QString &parentNo, std::optional<Account> account = std::nullopt)
    {
        auto *form = new AccountForm(*m_app, *m_svc->accountByNo(parentNo), std::move(account), m_window.get());
        QObject::connect(form, &AccountForm::saved, form, [this](const Account &a) { m_saved.push_back(a); });
        QObject::connect(form, &OverlayDialog::closedWith, form, [this](std::optional<bool>) { ++m_closes; });
        form->open();
        return form;
    }
    static QLineEdit *field(QWidget *form, const char *name) { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // Presses the button with a real mouse event, so a disabled button ignores it as it would for
    // a person. The name must be that of an existing button, as the lookup is not checked.
    static void click(QWidget *form, const char *name)
    {
        QTest::mouseClick(form->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // Adds customers under 125 for both ends of the range and those between: 2 to 9 gives 12502 to
    // 12509. The number is not padded, so 10 would give 125010.
    void addCustomers(int from, int to)
    {
        for (int i = from; i <= to; ++i)
            addAccount(QStringLiteral("1250%1").arg(i), QStringLiteral("C%1").arg(i), QStringLiteral("125"),
                       QStringLiteral("debtor"));
    }

    // Gathers saves from every form a test opens, so a test that loops over forms and expects one
    // save must clear it between passes.
    std::vector<Account> m_saved;
    int m_closes = 0;
};

// The expected numbers are the parent's number, a 0, then the count of its children plus one,
// moved on while the result is taken. With one child under 125 that is 12502; 125001 is a
// different number and does not stand in the way.
TEST_F(AccountFormTest, NewNumbersStepOverTakenOnes)
{
    // The fixture's "125001" is the first child of "125".
    const AccountRows accounts = m_svc->rows().accounts();
    EXPECT_EQ(AccountForm::nextAccountNo(accounts, QStringLiteral("125")), QStringLiteral("12502"));
    EXPECT_EQ(AccountForm::nextAccountNo(accounts, QStringLiteral("211")), QStringLiteral("21101"));
    addCustomers(2, 9); // nine children in all
    // Nine children give 10, written after the same 0. The rows object was fetched before these
    // customers were added, so this also relies on it showing later changes to the chart.
    EXPECT_EQ(AccountForm::nextAccountNo(accounts, QStringLiteral("125")), QStringLiteral("125010"));
    removeAccount(QStringLiteral("12503")); // eight left: count + 1 is "12509", taken
    EXPECT_EQ(AccountForm::nextAccountNo(accounts, QStringLiteral("125")), QStringLiteral("125010"));
    addAccount(QStringLiteral("125010"), QStringLiteral("Tenth"), QStringLiteral("125"), QStringLiteral("debtor"));
    removeAccount(QStringLiteral("12504"));
    // Eight children are left again, so the search starts at 12509, finds it and 125010 taken, and
    // ends at 125011. The gaps at 12503 and 12504 are not filled.
    EXPECT_EQ(AccountForm::nextAccountNo(accounts, QStringLiteral("125")), QStringLiteral("125011"));
}

// Follows one good save from the typed keys to the stored row. It also covers the clean-up of
// input on the way: spaces around the name are dropped, and letters typed into the tax number
// never enter the field.
TEST_F(AccountFormTest, SavesANewCustomerUnderTheGroup)
{
    AccountForm *form = openForm(QStringLiteral("125"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Add Customer"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("parentName"))->toolTip(), m_svc->accountByNo(QStringLiteral("125"))->name);
    EXPECT_EQ(field(form, "creditLimitField")->text(), QStringLiteral("0.00"));
    QTest::keyClicks(field(form, "nameField"), QStringLiteral("  Huda  "));
    QTest::keyClicks(field(form, "taxNoField"), QStringLiteral("30a0b1"));
    EXPECT_EQ(field(form, "taxNoField")->text(), QStringLiteral("3001"));
    QTest::keyClicks(field(form, "phoneField"), QStringLiteral("0550"));
    // The limit is the amount typed (it once entered from the right as hundredths: 1,000.00).
    field(form, "creditLimitField")->setFocus();
    // Position 4 is the end of "0.00". Digits typed there must replace that starting value, not
    // extend it, and gain their thousands separator as they come.
    field(form, "creditLimitField")->setCursorPosition(4);
    QTest::keyClicks(field(form, "creditLimitField"), QStringLiteral("100000"));
    EXPECT_EQ(field(form, "creditLimitField")->text(), QStringLiteral("100,000"));
    click(form, "saveButton");

    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_EQ(m_closes, 1);
    const Account &a = m_saved.front();
    EXPECT_EQ(a.accountNo, QStringLiteral("12502"));
    EXPECT_EQ(a.name, QStringLiteral("Huda"));
    EXPECT_EQ(a.parentNo, QStringLiteral("125"));
    EXPECT_EQ(a.creditLimit, 100000);
    EXPECT_EQ(m_svc->accountByNo(QStringLiteral("12502"))->creditLimit, 100000);
    EXPECT_EQ(a.taxNo, QStringLiteral("3001"));
    // An address left blank is stored as no value, not as an empty text.
    EXPECT_FALSE(a.address.has_value());
    EXPECT_EQ(a.subType, m_svc->accountByNo(QStringLiteral("125"))->subType);
    // In the cached chart at once, and queued for the server.
    EXPECT_NE(m_svc->accountByNo(QStringLiteral("12502")), nullptr);
    // After a good save the message is on the window, because the form it came from has closed; a
    // refused save shows its message on the form instead.
    EXPECT_EQ(FloatingMessage::current(m_window.get())->text(), QStringLiteral("Saved successfully"));
}

// A limit beyond the amounts the program takes is refused at the field, with the
// helpers' words, in both languages; the helper refuses one given to it.
TEST_F(AccountFormTest, ALimitAboveTheLargestAmountIsRefusedWhereItIsTyped)
{
    const int before = count("accounts");
    AccountForm *form = openForm(QStringLiteral("125"));
    QTest::keyClicks(field(form, "nameField"), QStringLiteral("Huda"));
    field(form, "creditLimitField")->setFocus();
    field(form, "creditLimitField")->selectAll();
    // One above the largest amount, so the test would notice a limit that is off by one; the
    // amount exactly at the limit is typed further down and must be saved.
    QTest::keyClicks(field(form, "creditLimitField"), QStringLiteral("1000000000001"));
    click(form, "saveButton");
    auto *error = form->findChild<QLabel *>(QStringLiteral("creditLimitError"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
    setLanguage(QStringLiteral("ar"));
    // The notice already on screen changes language in place, without another press of Save.
    EXPECT_EQ(error->text(), QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"));
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(count("accounts"), before);
    EXPECT_FALSE(form->isClosed());
    // The largest amount itself is taken.
    field(form, "creditLimitField")->selectAll();
    QTest::keyClicks(field(form, "creditLimitField"), QStringLiteral("1000000000000"));
    click(form, "saveButton");
    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_EQ(m_saved.front().creditLimit, 1e12);

    // The helper refuses them too, handing back its reason and writing nothing.
    AccountHelper &helper = m_svc->accountHelper();
    using Reason = RecordRefusal::Reason;
    // The size of an amount is judged without its sign, so -1e13 is refused like 1e300. Infinity
    // and NaN have a reason of their own, since they are not amounts at all.
    const std::pair<double, Reason> refused[] = {{1e300, Reason::AmountAboveLimit},
                                                 {-1e13, Reason::AmountAboveLimit},
                                                 {std::numeric_limits<double>::infinity(), Reason::AmountNotFinite},
                                                 {std::nan(""), Reason::AmountNotFinite}};
    for (const auto &[amount, reason] : refused) {
        Account limit = m_saved.front();
        limit.creditLimit = amount;
        // The two helper calls cover different fields: the update carries the amount as a credit
        // limit, the creation as an opening balance.
        EXPECT_TRUE(helper.updateAccount(limit).refusedFor(reason)) << amount;
        Account fresh;
        fresh.name = QStringLiteral("Big");
        fresh.accountNo = QStringLiteral("12599");
        fresh.parentNo = QStringLiteral("125");
        fresh.type = QStringLiteral("debtor");
        fresh.subType = QStringLiteral("budget");
        fresh.balance = amount;
        EXPECT_TRUE(helper.createAccount(fresh).refusedFor(reason)) << amount;
    }
    // The one extra row is the customer saved through the form above; a refused creation that
    // still wrote 12599 would show here.
    EXPECT_EQ(count("accounts"), before + 1);
    EXPECT_EQ(m_svc->accountByNo(QStringLiteral("12502"))->creditLimit, 1e12);
}

// A key the limit refuses holds what is typed after it, as the quantity dialog does:
// "1e13" typed is no limit of 113 but a notice under the field with Save disabled, in
// both languages, until the field is cleared back; a refused paste holds nothing.
TEST_F(AccountFormTest, KeysTypedAfterARefusedOneMakeNoLimit)
{
    AccountForm *form = openForm(QStringLiteral("125"));
    QTest::keyClicks(field(form, "nameField"), QStringLiteral("Huda"));
    QLineEdit *limit = field(form, "creditLimitField");
    auto *save = form->findChild<QPushButton *>(QStringLiteral("saveButton"));
    auto *error = form->findChild<QLabel *>(QStringLiteral("creditLimitError"));
    limit->setFocus();
    limit->selectAll();
    // The "e" is refused and leaves the 1 in place. The refusal alone does not block saving; the
    // digits typed after it do.
    QTest::keyClicks(limit, QStringLiteral("1e"));
    EXPECT_EQ(limit->text(), QStringLiteral("1"));
    EXPECT_TRUE(save->isEnabled()) << "the refusal is told; the field still holds 1";
    QTest::keyClicks(limit, QStringLiteral("13"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Only digits and one decimal point can be entered\nClear the field to type the number again"));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(error->text(), QStringLiteral("يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط\nامسح الحقل لكتابة الرقم من جديد"));
    setLanguage(QStringLiteral("en"));
    click(form, "saveButton");
    // The click above does nothing on a disabled button, so save() is called directly to show that
    // the form itself also refuses held digits.
    form->save();
    EXPECT_TRUE(m_saved.empty());
    EXPECT_FALSE(form->isClosed());
    // Leaving the field settles nothing: the digits are still no limit.
    field(form, "nameField")->setFocus();
    EXPECT_FALSE(save->isEnabled());

    // Cleared back to what it held when "e" was refused, the field takes digits again.
    limit->setFocus();
    limit->end(false);
    // The field reads 113 at this point. One Backspace leaves 11, which still holds a digit typed
    // after the refusal, so Save stays disabled; the second leaves the 1 that stood there when "e"
    // was refused, and lifts the hold.
    QTest::keyClick(limit, Qt::Key_Backspace);
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClick(limit, Qt::Key_Backspace);
    EXPECT_EQ(limit->text(), QStringLiteral("1"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(error->isVisible());
    QTest::keyClicks(limit, QStringLiteral("3"));
    EXPECT_TRUE(save->isEnabled());

    // A pasted "1e13" is refused whole and holds nothing.
    limit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("1e13"));
    QTest::keySequence(limit, QKeySequence::Paste);
    // The whole text was selected, yet the refused paste must not remove it.
    EXPECT_EQ(limit->text(), QStringLiteral("13"));
    // The 5 lands after the 13 and counts at once, which gives the saved limit of 135; after a
    // refused key it would have been held.
    QTest::keyClicks(limit, QStringLiteral("5"));
    EXPECT_TRUE(save->isEnabled());
    click(form, "saveButton");
    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_EQ(m_saved.front().creditLimit, 135);
}

// Takes the form through two kinds of refusal, first by its own checks and then by the store, and
// ends with Cancel. Neither refusal may save, close the form or leave it in its saving state, or
// the person could not correct the input and try again.
TEST_F(AccountFormTest, BadInputStoresNothingAndKeepsTheFormOpen)
{
    const int before = count("accounts");
    AccountForm *form = openForm(QStringLiteral("211"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Add Supplier"));
    // Spaces alone count as no name, and an emptied limit is reported as missing, not read as
    // zero.
    QTest::keyClicks(field(form, "nameField"), QStringLiteral("   "));
    field(form, "creditLimitField")->clear();
    click(form, "saveButton");
    EXPECT_TRUE(form->findChild<QLabel *>(QStringLiteral("nameError"))->isVisible());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("nameError"))->text(), QStringLiteral("Name is required"));
    EXPECT_TRUE(form->findChild<QLabel *>(QStringLiteral("creditLimitError"))->isVisible());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("creditLimitError"))->text(), QStringLiteral("Credit limit is required"));

    // A store that refuses the row.
    db().exec("CREATE TRIGGER refuse_accounts BEFORE INSERT ON accounts BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::keyClicks(field(form, "nameField"), QStringLiteral("Nour"));
    // Both fields are now valid, so the save gets past the form's checks and it is the trigger
    // that refuses the row.
    field(form, "creditLimitField")->setText(QStringLiteral("0.00"));
    click(form, "saveButton");
    EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("nameError"))->isVisible());
    EXPECT_FALSE(form->isClosed());
    EXPECT_FALSE(form->isSaving());
    EXPECT_EQ(FloatingMessage::current(form)->text(),
              QStringLiteral("The store refused this record (it conflicts with one already stored, or lacks a "
                             "required value): this was not saved. Correct it, then save again."));
    EXPECT_EQ(count("accounts"), before);
    EXPECT_TRUE(m_saved.empty());

    click(form, "cancelButton");
    // A count of one shows that only Cancel closed the form, and neither refused save did.
    EXPECT_EQ(m_closes, 1);
    EXPECT_TRUE(m_saved.empty());
}

// The form is given a copy of the account, whose balance goes out of date while it is open. Saving
// must write the edited fields without putting that old balance back over the one in the store.
TEST_F(AccountFormTest, EditingKeepsNumberParentAndTheStoredBalance)
{
    Account sami = *m_svc->accountByNo(QStringLiteral("125001"));
    AccountForm *form = openForm(QStringLiteral("125"), sami);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Update Customer"));
    EXPECT_EQ(form->findChild<QPushButton *>(QStringLiteral("saveButton"))->text(), QStringLiteral("Update"));
    // A sale moves the balance while the form is open.
    db().execute("UPDATE accounts SET balance = 75 WHERE accountNo = '125001'");
    field(form, "nameField")->setText(QStringLiteral("Sami Ali"));
    form->findChild<QPlainTextEdit *>(QStringLiteral("addressField"))->setPlainText(QStringLiteral(" Jeddah "));
    click(form, "saveButton");
    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_EQ(m_saved[0].id, sami.id);
    EXPECT_EQ(m_saved[0].accountNo, QStringLiteral("125001"));
    EXPECT_EQ(m_saved[0].parentNo, QStringLiteral("125"));
    EXPECT_EQ(m_saved[0].name, QStringLiteral("Sami Ali"));
    EXPECT_EQ(m_saved[0].address, QStringLiteral("Jeddah"));
    // The 75 written behind the form's back survives, so the balance comes from the store at the
    // time of saving and not from the copy in sami.
    EXPECT_EQ(m_saved[0].balance, 75);
    EXPECT_EQ(m_saved[0].syncStatus, 0);
}

// The store made read-only while the customer form is open: the save says so in the
// program's words, in the interface language, with what to do, and keeps the form and
// what was typed; once the store can be written the next save stores the customer.
TEST_F(AccountFormTest, AStoreMadeReadOnlyIsSaidInEitherLanguageAndTheNextSaveIsStored)
{
    for (const QString language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        const int before = count("accounts");
        AccountForm *form = openForm(QStringLiteral("125"));
        // The language is part of the name, so the customers saved in the two passes can be told
        // apart.
        const QString name = QStringLiteral("Huda ") + language;
        QTest::keyClicks(field(form, "nameField"), name);
        {
            // The inner block sets how long the store is read-only: it can be written again once
            // readOnly is destroyed, before the last click on Save.
            const UnwritableStore readOnly(db().path());
            // The second attempt shows that the first refusal left the form usable and that the
            // same notice is given again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                click(form, "saveButton");
                EXPECT_FALSE(form->isClosed());
                EXPECT_FALSE(form->isSaving());
                ASSERT_NE(FloatingMessage::current(form), nullptr);
                EXPECT_EQ(FloatingMessage::current(form)->text(), storeRefusalText(language));
                EXPECT_EQ(field(form, "nameField")->text(), name);
                EXPECT_EQ(count("accounts"), before);
                EXPECT_TRUE(m_saved.empty());
            }
        }
        click(form, "saveButton");
        ASSERT_EQ(m_saved.size(), 1u);
        EXPECT_EQ(m_saved.front().name, name);
        EXPECT_EQ(count("accounts"), before + 1);
        // Without this the second language would find two saved accounts where it expects one.
        m_saved.clear();
        flushDeletes();
    }
}

// The form's notices have places of their own: as the clerk types a limit after a refused
// key (its notice two lines: why, and what to do) or saves without a name, the card keeps
// its size and every field and button its place. It grew 27 px, and its limit field moved
// 11 px up, as the notice came. Both languages, both window sizes.
TEST_F(AccountFormTest, NoticesComeInPlacesOfTheirOwn)
{
    const QStringList names = {QStringLiteral("nameField"), QStringLiteral("phoneField"), QStringLiteral("addressField"),
                               QStringLiteral("creditLimitField"), QStringLiteral("saveButton"), QStringLiteral("cancelButton")};
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kScreenSizes) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(language).arg(size.width()).toStdString());
            m_window->resize(size);
            QTest::qWait(50);
            AccountForm *form = openForm(QStringLiteral("125"));
            settleDialog(form);
            // Taken once the dialog has settled, as every later comparison is against these
            // places; movement from the opening would otherwise be blamed on a notice.
            const DialogPlaces opened = dialogPlaces(form, names);
            QLineEdit *limit = field(form, "creditLimitField");
            limit->setFocus();
            limit->selectAll();
            QTest::keyClicks(limit, QStringLiteral("1e13"));
            auto *limitError = form->findChild<QLabel *>(QStringLiteral("creditLimitError"));
            ASSERT_TRUE(limitError->isVisible());
            // One line break means the notice has its two lines, the tallest case its reserved
            // place must hold here.
            EXPECT_EQ(limitError->text().count(QLatin1Char('\n')), 1);
            // The label must be at least as high as its wrapped text needs at this width; a place
            // kept by clipping the notice would pass the comparison of places but fail here.
            EXPECT_GE(limitError->height(), limitError->heightForWidth(limitError->width())) << "shown whole";
            EXPECT_EQ(movedPlaces(opened, dialogPlaces(form, names), form), "") << "the limit's notice";
            saveScreenshot(m_window.get(), QStringLiteral("account_form_notice_%1_%2").arg(language).arg(size.width()), 0);
            // Emptied, and saved without a name: both notices.
            limit->selectAll();
            // With everything selected, one Backspace empties the field, so the limit's notice
            // changes from the refused key to the missing amount while the name's notice joins it.
            QTest::keyClick(limit, Qt::Key_Backspace);
            click(form, "saveButton");
            auto *nameError = form->findChild<QLabel *>(QStringLiteral("nameError"));
            ASSERT_TRUE(nameError->isVisible());
            ASSERT_TRUE(limitError->isVisible());
            EXPECT_EQ(movedPlaces(opened, dialogPlaces(form, names), form), "") << "the name's and the limit's notices";
            QTest::keyClicks(limit, QStringLiteral("5"));
            QTest::keyClicks(field(form, "nameField"), QStringLiteral("Huda"));
            // The places must hold when the input is put right too, not only when notices appear.
            EXPECT_EQ(movedPlaces(opened, dialogPlaces(form, names), form), "") << "mended";
            // Closes the form without saving, so the next size starts with a new form; the check
            // after the loops confirms that nothing was saved in any pass.
            form->done(OverlayDialog::NoValue);
            flushDeletes();
        }
    }
    EXPECT_TRUE(m_saved.empty());
}
