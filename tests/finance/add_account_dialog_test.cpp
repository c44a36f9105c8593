/*
 * Tests the dialog that adds an account under a chosen parent: the number it proposes, the fields
 * it shows for that parent, what it stores and what it refuses. A test opens the dialog, fills its
 * fields and presses save. It then checks the stored account, the saved signals collected by the
 * fixture and the error labels under the fields. A typed opening balance is stored as a voucher
 * against the capital account, so several tests count vouchers as well as accounts. The sign rules
 * of the amount formatter are tested at the end without a dialog.
 */
#include "finance_fixture.h"

#include "models/bond.h"
#include "screens/finance/add_account_dialog.h"
#include "services/database_service.h"
#include "widgets/currency_input_formatter.h"
#include "widgets/floating_message.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// An account with nothing but its number, which is enough for the numbering tests.
Account numbered(const QString &accountNo)
{
    Account a;
    a.accountNo = accountNo;
    return a;
}

// The text of a named error label, or empty text when the label is missing or hidden. isHidden()
// asks only whether the label itself was hidden, so a stale text in a hidden label doesn't count
// as an error.
QString shownError(QWidget *dialog, const char *name)
{
    auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

// Opens the store for each test and collects each account the dialog reports as saved.
class AddAccountDialogTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
    }

    // The parent must exist in the chart, because the lookup is dereferenced at once.
    AddAccountDialog *openDialog(const QString &parentNo)
    {
        auto *dialog = new AddAccountDialog(*m_app, *account(parentNo), m_service->accounts(), m_window.get());
        // The dialog is also the context of the connection, so the connection ends with it.
        QObject::connect(dialog, &AddAccountDialog::saved, dialog, [this](const Account &a) { m_saved.push_back(a); });
        dialog->open();
        return dialog;
    }
    static void clickSave(AddAccountDialog *dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    }

    // One entry for each saved signal. An empty list after a press means that the dialog refused,
    // and a second entry would mean a double save.
    std::vector<Account> m_saved;
};

TEST(AddAccountNumbers, FirstFreeCounterAgainstTheWholeChart)
{
    std::vector<Account> chart = {numbered("1"), numbered("12"), numbered("125")};
    // The proposal is the parent's number followed by a counter of at least three digits: "125"
    // and 001.
    EXPECT_EQ(AddAccountDialog::nextAccountNo(QStringLiteral("125"), chart), QStringLiteral("125001"));
    chart.push_back(numbered("125001"));
    chart.push_back(numbered("125003"));
    // "125002" is free although "125003" is taken: the lowest gap wins, not the highest number
    // plus one.
    EXPECT_EQ(AddAccountDialog::nextAccountNo(QStringLiteral("125"), chart), QStringLiteral("125002")); // a gap
    // Any account counts, not only the parent's children: "12" + "5001" is not "12"'s child.
    EXPECT_EQ(AddAccountDialog::nextAccountNo(QStringLiteral("12"), {numbered("12001"), numbered("12002")}),
              QStringLiteral("12003"));
    // Fills the counters 001 to 999. "125001" and "125003" are now in the list twice, which
    // doesn't matter to the search.
    for (int c = 1; c <= 999; ++c)
        chart.push_back(numbered(QStringLiteral("125%1").arg(c, 3, 10, QLatin1Char('0'))));
    // With three digits used up the counter grows to four: "125" and 1000.
    EXPECT_EQ(AddAccountDialog::nextAccountNo(QStringLiteral("125"), chart), QStringLiteral("1251000"));
    EXPECT_EQ(AddAccountDialog::nextAccountNo(QStringLiteral("12801"), {}), QStringLiteral("12801001"));
}

TEST_F(AddAccountDialogTest, FieldsFollowTheParent)
{
    struct Case
    {
        const char *parent;
        const char *second;       // the second amount's caption
        const char *identity;     // the caption beside the phone; none: no contact lines
        bool address;
    };
    // Customers and suppliers get a limit and a tax number, employees a salary and an identity
    // card, and a plain group such as "12" no contact lines.
    const Case cases[] = {
        {"125", "Credit Limit", "Tax No", true},
        {"211", "Credit Limit", "Tax No", true},
        {"511", "Salary", "ID Card Number", true},
        {"12", "Credit Limit", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parent);
        AddAccountDialog *dialog = openDialog(QString::fromLatin1(c.parent));
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        // Looks for a visible label by its text. isVisibleTo(dialog) asks whether the label would
        // show inside the dialog, so the result doesn't depend on the dialog's own visibility.
        const auto shows = [&](const QString &text) {
            for (QLabel *label : labels)
                if (label->text() == text && label->isVisibleTo(dialog))
                    return true;
            return false;
        };
        EXPECT_TRUE(shows(QString::fromLatin1(c.second)));
        // The phone and the identity field come and go together, so a case without an identity
        // caption expects no phone either.
        EXPECT_EQ(dialog->phoneField()->isVisibleTo(dialog), c.identity != nullptr);
        if (c.identity)
            EXPECT_TRUE(shows(QString::fromLatin1(c.identity)));
        EXPECT_EQ(dialog->addressField()->isVisibleTo(dialog), c.address);
        EXPECT_TRUE(dialog->relatedPicker()->isVisibleTo(dialog)); // always offered
        // A group account shows only its name, number and switch.
        dialog->primarySwitch()->setChecked(true);
        EXPECT_FALSE(dialog->openingBalanceField()->isVisibleTo(dialog));
        EXPECT_FALSE(dialog->relatedPicker()->isVisibleTo(dialog));
        EXPECT_TRUE(dialog->nameField()->isVisibleTo(dialog));
        // Switching back must bring the fields back, not only hide them once.
        dialog->primarySwitch()->setChecked(false);
        EXPECT_TRUE(dialog->openingBalanceField()->isVisibleTo(dialog));
        // Closes this case's dialog before the next one opens over the same window.
        closeOverlayDialogs();
    }
    setLanguage(QStringLiteral("ar"));
    AddAccountDialog *dialog = openDialog(QStringLiteral("511"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("إضافة حساب جديد"));
    bool salary = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        salary = salary || label->text() == QStringLiteral("الراتب");
    EXPECT_TRUE(salary);
}

TEST_F(AddAccountDialogTest, SavesOneAccountUnderTheParent)
{
    addAccount(QStringLiteral("125001"), QStringLiteral("First"), QStringLiteral("125"));
    // The figure is copied, because the save below changes the account it comes from.
    const double parentBalance = account(QStringLiteral("125"))->balance;
    const int before = accountCount();
    AddAccountDialog *dialog = openDialog(QStringLiteral("125"));
    // "125001" was added above, so the next counter is 002. The field can't be edited by the user.
    EXPECT_EQ(dialog->numberField()->text(), QStringLiteral("125002"));
    EXPECT_TRUE(dialog->numberField()->isReadOnly());
    // The blanks around the name are there to be trimmed: "Salem Stores" is what gets stored.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("  Salem Stores  "));
    // The field starts with a default amount, which would otherwise mix with the typed characters.
    dialog->openingBalanceField()->clear();
    // Amounts are the numbers typed (they once entered from the right as hundredths).
    QTest::keyClicks(dialog->openingBalanceField(), QStringLiteral("-1250.5"));
    EXPECT_EQ(dialog->openingBalanceField()->text(), QStringLiteral("-1,250.5"));
    dialog->secondAmountField()->clear();
    QTest::keyClicks(dialog->secondAmountField(), QStringLiteral("-5000"));
    EXPECT_EQ(dialog->secondAmountField()->text(), QStringLiteral("5,000")); // a limit refuses the sign
    // The digits typed after the refused sign make no amount until the field is cleared.
    dialog->secondAmountField()->clear();
    QTest::keyClicks(dialog->secondAmountField(), QStringLiteral("5000"));
    QTest::keyClicks(dialog->taxNoField(), QStringLiteral("3001"));
    // The related account: the cash box, picked in the chooser.
    SearchablePickerDialog *picker = dialog->relatedPicker()->openDialog();
    EXPECT_EQ(picker->title(), QStringLiteral("Account"));
    // The chooser offers accounts that have an id and aren't primary, so group accounts can't be
    // picked.
    EXPECT_EQ(picker->entryCount(), int(std::count_if(m_service->accounts().begin(), m_service->accounts().end(),
                                                      [](const Account &a) { return a.id && !a.isPrimary; })));
    picker->searchField()->setText(QStringLiteral("الخزينة"));
    // The search must leave one entry, since pick(0) takes whatever stands first.
    ASSERT_EQ(picker->entryCount(), 1);
    picker->pick(0);
    EXPECT_EQ(dialog->relatedPicker()->shownText(), QStringLiteral("الخزينة الرئيسية"));

    clickSave(dialog);
    clickSave(dialog); // a second press while it closes stores nothing more
    // Two presses, one signal; the account count below confirms it in the store.
    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_EQ(accountCount(), before + 1);
    EXPECT_TRUE(dialog->isClosed());
    const Account *stored = account(QStringLiteral("125002"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Salem Stores"));
    EXPECT_EQ(stored->parentNo, QStringLiteral("125"));
    // Type and subtype aren't asked for in the dialog; they come from the parent.
    EXPECT_EQ(stored->type, account(QStringLiteral("125"))->type);
    EXPECT_EQ(stored->subType, account(QStringLiteral("125"))->subType);
    EXPECT_FALSE(stored->isGeneral);
    EXPECT_FALSE(stored->isPrimary);
    EXPECT_DOUBLE_EQ(stored->balance, -1250.50); // the opening balance keeps its sign
    EXPECT_DOUBLE_EQ(stored->creditLimit, 5000);
    EXPECT_EQ(stored->taxNo, QStringLiteral("3001"));
    EXPECT_EQ(stored->phone, QString()); // an empty phone is empty text
    EXPECT_FALSE(stored->address.has_value()); // an empty address is none
    // The link is kept as the other account's id, not as its number "12101".
    EXPECT_EQ(stored->relatedTo, account(QStringLiteral("12101"))->id);
    // The typed balance is an opening voucher from the account to the capital account
    // (a debtor below 0 is on the credit side), which moves the customers' group too.
    EXPECT_DOUBLE_EQ(account(QStringLiteral("125"))->balance, parentBalance - 1250.50);
    const auto vouchers = m_service->database().query("SELECT * FROM bonds");
    ASSERT_EQ(vouchers.size(), 1u);
    const Bond opening = Bond::fromMap(vouchers[0]);
    EXPECT_EQ(opening.type, QStringLiteral("opening_balance"));
    EXPECT_EQ(opening.fromAccount, stored->id.value_or(QString()));
    EXPECT_EQ(opening.toAccount, account(QStringLiteral("31"))->id.value_or(QString()));
    // The voucher's amount is positive. The minus that was typed decides which account it goes
    // from and which it goes to.
    EXPECT_DOUBLE_EQ(opening.price, 1250.50);
    EXPECT_EQ(opening.note, QStringLiteral("Opening balance"));
    EXPECT_EQ(floatingText(), QStringLiteral("Saved successfully"));
}

// Without the capital account "31" a typed balance is refused under its field, in the
// active language; a balance of 0 needs no voucher and is stored.
TEST_F(AddAccountDialogTest, ATypedBalanceNeedsTheCapitalAccount)
{
    // Removes the capital account behind the program's back, so the chart must be reloaded before
    // the dialog looks for it.
    m_service->database().execute("DELETE FROM accounts WHERE accountNo = '31'");
    m_service->accountChart().reload();
    const int before = accountCount();
    AddAccountDialog *dialog = openDialog(QStringLiteral("125"));
    dialog->nameField()->setText(QStringLiteral("Salem Stores"));
    dialog->openingBalanceField()->setText(QStringLiteral("40.00"));
    clickSave(dialog);
    EXPECT_EQ(shownError(dialog, "openingBalanceError"),
              QStringLiteral("No capital account 31: an opening balance cannot be posted"));
    setLanguage(QStringLiteral("ar"));
    // The same error appears in the new language without another press of save.
    EXPECT_EQ(shownError(dialog, "openingBalanceError"),
              QStringLiteral("لا يوجد حساب رأس المال 31: لا يمكن تسجيل رصيد افتتاحي"));
    EXPECT_EQ(accountCount(), before);
    EXPECT_FALSE(dialog->isClosed());

    // The refused dialog is still usable: only the amount changes, and the next press stores the
    // account.
    dialog->openingBalanceField()->setText(QStringLiteral("0.00"));
    clickSave(dialog);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(accountCount(), before + 1);
    EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>(), 0);
}

// A balance or a limit beyond the amounts the program takes is refused under its field,
// with the helpers' words; the largest amount itself is taken.
TEST_F(AddAccountDialogTest, AmountsAboveTheLargestAreRefusedWhereTheyAreTyped)
{
    const int before = accountCount();
    AddAccountDialog *dialog = openDialog(QStringLiteral("125"));
    dialog->nameField()->setText(QStringLiteral("Salem Stores"));
    dialog->openingBalanceField()->clear();
    // One hundredth beyond the limit, on the negative side, so the size is checked and not the
    // signed value. A double still tells this apart from 1e12, where neighbouring values lie about
    // 0.0001 apart.
    QTest::keyClicks(dialog->openingBalanceField(), QStringLiteral("-1000000000000.01"));
    dialog->secondAmountField()->clear();
    QTest::keyClicks(dialog->secondAmountField(), QStringLiteral("2000000000000"));
    clickSave(dialog);
    const QString refusal = QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000");
    // Both fields are marked after a single press; the first error doesn't stop the check of the
    // second.
    EXPECT_EQ(shownError(dialog, "openingBalanceError"), refusal);
    EXPECT_EQ(shownError(dialog, "secondAmountError"), refusal);
    EXPECT_EQ(accountCount(), before);
    // The refusal comes before anything is written, so there is no voucher without its account.
    EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>(), 0);

    // Exactly the limit, on both sides of zero, is accepted.
    dialog->openingBalanceField()->setText(QStringLiteral("-1,000,000,000,000.00"));
    dialog->secondAmountField()->setText(QStringLiteral("1,000,000,000,000.00"));
    clickSave(dialog);
    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_DOUBLE_EQ(m_saved[0].balance, -1e12);
    EXPECT_DOUBLE_EQ(m_saved[0].creditLimit, 1e12);
}

TEST_F(AddAccountDialogTest, RefusalsKeepWhatWasTyped)
{
    // Each refusal below is followed by a count of accounts, to show that nothing was stored on
    // the way.
    const int before = accountCount();
    AddAccountDialog *dialog = openDialog(QStringLiteral("211"));
    // An empty name (or blanks only) and an empty amount.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("   "));
    dialog->secondAmountField()->clear();
    clickSave(dialog);
    EXPECT_EQ(shownError(dialog, "nameError"), QStringLiteral("Field is required"));
    EXPECT_EQ(shownError(dialog, "secondAmountError"), QStringLiteral("Field is required"));
    // The opening balance was left at its default, which reads as a number, so only the two faulty
    // fields are marked.
    EXPECT_EQ(shownError(dialog, "openingBalanceError"), QString());
    EXPECT_EQ(accountCount(), before);

    // A number taken meanwhile (another device's account came down).
    dialog->nameField()->setText(QStringLiteral("Nour Trading"));
    dialog->secondAmountField()->setText(QStringLiteral("0.00"));
    // Takes the very number that the open dialog has proposed, so the clash can only be noticed on
    // saving.
    addAccount(dialog->numberField()->text(), QStringLiteral("Synced"), QStringLiteral("211"));
    clickSave(dialog);
    EXPECT_EQ(shownError(dialog, "numberError"), QStringLiteral("Account number already exists"));
    // The one account more is the "Synced" one added here, not the dialog's.
    EXPECT_EQ(accountCount(), before + 1);

    // An opening balance that does not read as a number.
    setLanguage(QStringLiteral("ar"));
    // Gives the dialog a free number, so that only the amount is wrong in the next step. Setting
    // the text in code works on a read-only field.
    dialog->numberField()->setText(QStringLiteral("211777"));
    dialog->openingBalanceField()->setText(QStringLiteral("-"));
    clickSave(dialog);
    EXPECT_EQ(shownError(dialog, "openingBalanceError"), QStringLiteral("أدخل مبلغاً صالحاً"));
    EXPECT_EQ(accountCount(), before + 1);

    // A store error: nothing stored, a red message saying why, the dialog keeps its fields.
    dialog->openingBalanceField()->setText(QStringLiteral("10.00"));
    // The trigger makes SQLite abort each insert into accounts, so the fields pass their checks
    // and the failure comes from the store itself.
    m_service->database().execute("CREATE TRIGGER refuseAccounts BEFORE INSERT ON accounts BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END");
    clickSave(dialog);
    EXPECT_FALSE(dialog->isClosed());
    // The saving state has to end after a failure, or the user couldn't press save again.
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_EQ(floatingText(dialog), storeRefusedRecordText(QStringLiteral("ar")));
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Nour Trading"));
    EXPECT_EQ(accountCount(), before + 1);
    // None of the refusals in this test sent the saved signal.
    EXPECT_TRUE(m_saved.empty());
}

TEST_F(AddAccountDialogTest, APrimaryAccountKeepsTheHiddenAmounts)
{
    AddAccountDialog *dialog = openDialog(QStringLiteral("12"));
    dialog->nameField()->setText(QStringLiteral("Deposits"));
    // The amount is typed while its field is still visible; the switch then hides the field
    // without clearing it.
    dialog->openingBalanceField()->setText(QStringLiteral("15.00"));
    dialog->primarySwitch()->setChecked(true);
    clickSave(dialog);
    ASSERT_EQ(m_saved.size(), 1u);
    EXPECT_TRUE(m_saved[0].isPrimary);
    // "12" has children such as "121", but the counter has three digits, so its first proposal is
    // "12001".
    EXPECT_EQ(m_saved[0].accountNo, QStringLiteral("12001"));
    EXPECT_DOUBLE_EQ(m_saved[0].balance, 15);
    // Inherited from the parent "12".
    EXPECT_EQ(m_saved[0].type, QStringLiteral("debtor"));
}

TEST(CurrencyInputSign, AnOpeningBalanceTakesAMinus)
{
    using Sign = CurrencyInputFormatter::Sign;
    struct Case
    {
        const char *before;
        const char *after;
        std::optional<const char *> shown;
    };
    // Digits enter from the right as hundredths: "-5" becomes -0.05, one more digit 1 gives 51
    // hundredths or -0.51, and deleting it from "-0.51" goes back to -0.05. A minus alone stays as
    // it is, so that digits can follow it.
    const Case cases[] = {
        {"0.00", "-0.00", "-"},
        {"-", "-5", "-0.05"},
        {"-0.05", "-0.051", "-0.51"},
        {"1,250.00", "-1,250.00", "-1,250.00"},
        {"-1,250.00", "--1,250.00", "1,250.00"}, // a second minus takes the sign away
        {"-1,250.00", "1,250.00", "1,250.00"},   // so does deleting it
        {"-0.51", "-0.5", "-0.05"},
        {"1.00", "1.00 ", "1.00"},       // a space reads as nothing
        {"", "-\t12 5\n", "-1.25"},       // nor do a pasted cell's tab, space and line end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // Takes the text before and after an edit and gives the text to show, or no value when the
        // edit is refused.
        const std::optional<QString> shown =
            CurrencyInputFormatter::format(QString::fromUtf8(c.before), QString::fromUtf8(c.after), Sign::Allowed);
        EXPECT_EQ(shown.has_value(), c.shown.has_value());
        if (shown && c.shown)
            EXPECT_EQ(*shown, QString::fromUtf8(*c.shown));
    }
    // Unless the sign is allowed by the caller, the same edit is refused as a whole.
    EXPECT_FALSE(CurrencyInputFormatter::format(QStringLiteral("1.00"), QStringLiteral("-1.00")).has_value());
}
