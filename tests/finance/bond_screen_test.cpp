/*
 * Drives the voucher screen through its own widgets against an open store. Accounts are chosen in
 * two pickers, digits typed into the amount field and a button clicked; the results are read from
 * the preview card, the error texts, the bonds table and the account balances. The fixture adds a
 * customer and a supplier, and each test opens the screen through the router. Several tests depend
 * on the two pickers affecting each other, since an account chosen on one side is not offered on
 * the other.
 */
#include "finance_fixture.h"
#include "screen_steps.h"

#include "screens/finance/bond_preview_card.h"
#include "screens/finance/bond_screen.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "services/service_parts.h"
#include "widgets/floating_message.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using ScreenSteps::pickAccount;

class BondScreenTest : public FinanceScreensTest
{
protected:
    // The order matters: the base fixture comes first, then the store is opened, and the accounts
    // are added to it last, before any screen is pushed.
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
        m_customer = addAccount(QStringLiteral("125001"), QStringLiteral("Salem Stores"), QStringLiteral("125"));
        m_supplier = addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), 0, false,
                                QStringLiteral("creditor"));
    }

    // Uses EXPECT because ASSERT cannot return from a function that has a result. The pointer is
    // null if the route opened some other screen, so callers that test it stop before using it.
    BondScreen *openBond()
    {
        EXPECT_TRUE(m_router->push(QStringLiteral("/bond")));
        auto *screen = qobject_cast<BondScreen *>(m_router->top());
        EXPECT_TRUE(screen && eventually([screen] { return screen->isVisible(); }));
        return screen;
    }
    // Replaces the amount as a user would, key by key, so that the field's filtering and
    // formatting run. Digits fill up from the cents: "5000" reads 50.00. An empty string just
    // clears the field.
    static void type(BondScreen *screen, const QString &digits)
    {
        screen->amountField()->selectAll();
        QTest::keyClick(screen->amountField(), Qt::Key_Backspace);
        QTest::keyClicks(screen->amountField(), digits);
    }
    // Counts in the table itself, so a voucher held anywhere else would not show up.
    int bondCount() { return int(m_service->database().scalar("SELECT COUNT(*) FROM bonds").get<qint64>()); }

    // Copies taken when the accounts were added. Their balances do not follow later vouchers, so
    // tests read those through account() instead.
    Account m_customer;
    Account m_supplier;
};

TEST_F(BondScreenTest, TheTypeFollowsTheCashAndBankSides)
{
    BondScreen *screen = openBond();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->saveButton()->isEnabled()); // nothing chosen, amount 0.00
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(screen->amountField()->hasFocus());
    EXPECT_EQ(screen->preview()->value(QStringLiteral("from")), QStringLiteral("..........."));
    EXPECT_EQ(screen->preview()->value(QStringLiteral("amount")), QStringLiteral("0.00"));
    type(screen, QStringLiteral("5000"));
    struct Case
    {
        const char *from;
        const char *to;
        const char *type;
        const char *caption;
    };
    // Money leaving cash (121...) or bank (122...) is outgoing, and money arriving there is
    // incoming. With both sides or neither of that kind it is a transfer, so 12101 to 12201 and
    // 123 to 541 have the same type for opposite reasons.
    const Case cases[] = {
        {"12101", "125001", "outgoing", "Bill of exchange"},
        {"125001", "12101", "incoming", "Receipt voucher"},
        {"12101", "12201", "transfer", "Transfer"},
        {"123", "541", "transfer", "Transfer"}, // "123" begins with "12" only
        {"211001", "12201", "incoming", "Receipt voucher"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Both sides are emptied before each case. Otherwise the previous choice would hide an
        // account from the other picker: the second case leaves 12101 on the to side, and the
        // third needs it on the from side. The check that one side alone keeps Save disabled
        // relies on this as well.
        screen->fromPicker()->setSelected(std::nullopt);
        screen->toPicker()->setSelected(std::nullopt);
        pickAccount(screen->fromPicker(), QString::fromLatin1(c.from));
        EXPECT_FALSE(screen->saveButton()->isEnabled()); // one side only
        pickAccount(screen->toPicker(), QString::fromLatin1(c.to));
        EXPECT_EQ(screen->bondType(), QString::fromLatin1(c.type));
        EXPECT_EQ(screen->preview()->caption(), QString::fromLatin1(c.caption)); // before anything is saved
        EXPECT_TRUE(screen->saveButton()->isEnabled());
        EXPECT_TRUE(screen->printButton()->isEnabled());
    }
    setLanguage(QStringLiteral("ar"));
    // The last case, supplier to bank, is still chosen, so this is its receipt caption in Arabic,
    // changed without touching the pickers.
    EXPECT_EQ(screen->preview()->caption(), QStringLiteral("سند قبض"));
    screen->fromPicker()->setSelected(*account(QStringLiteral("12101")));
    screen->toPicker()->setSelected(m_customer);
    // Called by name through the meta-object system. The caption has to be worked out again from
    // what the pickers now hold, cash to customer, and not be translated from the type shown
    // before.
    QMetaObject::invokeMethod(screen, "retranslate");
    EXPECT_EQ(screen->preview()->caption(), QStringLiteral("سند صرف"));
}

TEST_F(BondScreenTest, OfferedAccountsAndTheirSearch)
{
    Account phoned = addAccount(QStringLiteral("125002"), QStringLiteral("Hidden Name"), QStringLiteral("125"));
    // Written straight to the table, so the chart must be reloaded before the screen's account
    // list can see the phone and tax numbers.
    m_service->database().execute("UPDATE accounts SET phone = '0555123', taxNo = '3009' WHERE accountNo = '125002'");
    m_service->accountChart().reload();
    const std::vector<Account> &chart = m_service->accounts();
    const auto numbers = [](const std::vector<Account> &accounts) {
        QStringList out;
        for (const Account &a : accounts)
            out << a.accountNo;
        return out;
    };
    // No account on the other side and no search text: the whole list of accounts that can be
    // chosen.
    const QStringList all = numbers(BondScreen::offeredAccounts(chart, std::nullopt, QString()));
    EXPECT_FALSE(all.contains(QStringLiteral("125"))); // group accounts never
    EXPECT_FALSE(all.contains(QStringLiteral("1")));
    EXPECT_TRUE(all.contains(QStringLiteral("12101")));
    EXPECT_LT(all.indexOf(QStringLiteral("12101")), all.indexOf(QStringLiteral("12102"))); // the chart's order
    // The other side's account is left out.
    EXPECT_FALSE(numbers(BondScreen::offeredAccounts(chart, *account(QStringLiteral("12101")), QString()))
                     .contains(QStringLiteral("12101")));
    // The search also looks at phone, tax number and name. Comparing the full list shows that each
    // text finds its one account and nothing besides.
    EXPECT_EQ(numbers(BondScreen::offeredAccounts(chart, std::nullopt, QStringLiteral("0555"))), QStringList({"125002"}));
    EXPECT_EQ(numbers(BondScreen::offeredAccounts(chart, std::nullopt, QStringLiteral("3009"))), QStringList({"125002"}));
    EXPECT_EQ(numbers(BondScreen::offeredAccounts(chart, std::nullopt, QStringLiteral("Salem"))), QStringList({"125001"}));
    EXPECT_TRUE(BondScreen::offeredAccounts(chart, std::nullopt, QStringLiteral("salem")).empty()); // case counts

    // In the screen: choosing on one side takes it from the other; clearing brings it back.
    BondScreen *screen = openBond();
    pickAccount(screen->fromPicker(), QStringLiteral("125002"));
    EXPECT_EQ(screen->fromPicker()->shownText(), phoned.name);
    SearchablePickerDialog *dialog = screen->toPicker()->openDialog();
    dialog->searchField()->setText(QStringLiteral("125002"));
    // 125002 is taken by the from side, so even its exact number finds nothing here.
    EXPECT_EQ(dialog->entryCount(), 0);
    // The dialog is closed first so that the click on the clear button reaches the screen beneath
    // it.
    closeOverlayDialogs();
    QTest::mouseClick(screen->fromPicker()->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->fromPicker()->selected().has_value());
    // Opened again after the clearing, and the account is back among the entries.
    dialog = screen->toPicker()->openDialog();
    dialog->searchField()->setText(QStringLiteral("125002"));
    EXPECT_EQ(dialog->entryCount(), 1);
    QTest::keyClick(dialog->searchField(), Qt::Key_Return); // Enter picks the first entry left
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(screen->toPicker()->selected()->accountNo, QStringLiteral("125002"));
}

TEST_F(BondScreenTest, TheAmountIsCheckedAsItIsTyped)
{
    BondScreen *screen = openBond();
    pickAccount(screen->fromPicker(), QStringLiteral("12101"));
    pickAccount(screen->toPicker(), QStringLiteral("125001"));
    // An untouched 0.00 shows no error although it could not be saved; messages start with typing.
    EXPECT_EQ(screen->amountError(), QString()); // nothing typed yet
    QTest::keyClicks(screen->amountField(), QStringLiteral("-"));
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("0.00")); // the minus is refused
    type(screen, QString());
    // An emptied field and a typed zero are both refused, but with different messages: a missing
    // value here, a wrong one for 0.00 below.
    EXPECT_EQ(screen->amountError(), QStringLiteral("Field is required"));
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    type(screen, QStringLiteral("0"));
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(screen->amountError(), QStringLiteral("Incorrect Amount"));
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    type(screen, QStringLiteral("125"));
    // Typed digits are cents, so "125" becomes 1.25 and the preview follows at once.
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("1.25"));
    EXPECT_EQ(screen->amountError(), QString());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->preview()->value(QStringLiteral("amount")), QStringLiteral("1.25"));
    // Above the bound every amount keeps to.
    type(screen, QStringLiteral("100000000000001"));
    // Fifteen digits with the last two as cents give one cent more than the bound, the smallest
    // amount that must be refused.
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("1,000,000,000,000.01"));
    EXPECT_EQ(screen->amountError(), QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // The preview shows no refused amount as the voucher's.
    EXPECT_EQ(screen->preview()->value(QStringLiteral("amount")), BondPreviewCard::kPlaceholder);
    // Seventeen nines read as 999,999,999,999,999.99, far above the bound; the message and the
    // placeholder must stay the same as for one cent over.
    type(screen, QStringLiteral("99999999999999999"));
    EXPECT_EQ(screen->amountError(), QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
    EXPECT_EQ(screen->preview()->value(QStringLiteral("amount")), BondPreviewCard::kPlaceholder);
    type(screen, QStringLiteral("100000000000000"));
    // The bound itself is accepted, and the preview goes back from the placeholder to the amount.
    EXPECT_EQ(screen->amountError(), QString());
    EXPECT_EQ(screen->preview()->value(QStringLiteral("amount")), QStringLiteral("1,000,000,000,000.00"));
    setLanguage(QStringLiteral("ar"));
    type(screen, QStringLiteral("0"));
    EXPECT_EQ(screen->amountError(), QStringLiteral("مبلغ غير صحيح"));
    type(screen, QStringLiteral("100000000000001"));
    EXPECT_EQ(screen->amountError(), QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"));
    setLanguage(QStringLiteral("en"));
    // Keys typed after a refused one make no amount: "1e13" is no 1.13.
    type(screen, QStringLiteral("1e13"));
    // The "e" is dropped and the digits 1, 1 and 3 make 1.13, a valid-looking amount the user did
    // not mean. The refused key therefore keeps the field in error until it is cleared.
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("1.13"));
    EXPECT_EQ(screen->amountError(),
              QStringLiteral("Only digits and one decimal point can be entered\nClear the field to type the number again"));
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->preview()->value(QStringLiteral("amount")), BondPreviewCard::kPlaceholder);
    // The same 1.13, now typed after clearing and without a refused key, is accepted. The error
    // depends on how the text came about, not on the text itself.
    type(screen, QStringLiteral("113"));
    EXPECT_EQ(screen->amountError(), QString());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
}

TEST_F(BondScreenTest, SavesTheVoucherAndEmptiesTheForm)
{
    BondScreen *screen = openBond();
    // Read before saving: the number promised in the preview must be the one the stored voucher
    // carries.
    const QString serial = screen->preview()->value(QStringLiteral("serialNo"));
    EXPECT_EQ(serial, ServiceParts::documentCounters(*m_service).getCurrentBondNo());
    pickAccount(screen->fromPicker(), QStringLiteral("12101"));
    pickAccount(screen->toPicker(), QStringLiteral("125001"));
    type(screen, QStringLiteral("123456"));
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("1,234.56"));
    // The cash balance is compared with its value before the voucher, and the customer's with
    // zero, where a newly added account starts.
    const double cashBefore = account(QStringLiteral("12101"))->balance;
    EXPECT_FALSE(screen->preview()->showsNote());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);

    ASSERT_EQ(bondCount(), 1);
    const Bond stored = m_service->rows().bonds().find().front();
    EXPECT_EQ(stored.serialNo, serial);
    EXPECT_EQ(stored.fromAccount, account(QStringLiteral("12101"))->id.value());
    EXPECT_EQ(stored.fromName, account(QStringLiteral("12101"))->name);
    EXPECT_EQ(stored.toAccount, m_customer.id.value());
    EXPECT_EQ(stored.toName, QStringLiteral("Salem Stores"));
    EXPECT_DOUBLE_EQ(stored.price, 1234.56);
    EXPECT_EQ(stored.type, QStringLiteral("outgoing"));
    EXPECT_EQ(stored.userName, QStringLiteral("Accountant"));
    EXPECT_EQ(stored.user, m_app->user()->id.value());
    EXPECT_FALSE(stored.note.has_value()); // an empty note stores none
    // Cash is the from side and falls by the amount, while the customer on the to side rises by
    // it. Both are debtor accounts, so the signs are opposite.
    EXPECT_DOUBLE_EQ(account(QStringLiteral("12101"))->balance, cashBefore - 1234.56);
    EXPECT_DOUBLE_EQ(account(QStringLiteral("125001"))->balance, 1234.56);
    EXPECT_EQ(floatingText(), QStringLiteral("Bond created successfully"));
    // The form is empty for the next voucher, and the preview shows the next number.
    EXPECT_FALSE(screen->fromPicker()->selected().has_value());
    EXPECT_FALSE(screen->toPicker()->selected().has_value());
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(screen->amountError(), QString());
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    // Compared as integers because the numbers are padded with zeros; nine digits fit into an int.
    EXPECT_EQ(screen->preview()->value(QStringLiteral("serialNo")).toInt(), serial.toInt() + 1);

    // Save & Print without a primary printer stores, empties the form and prints nothing.
    pickAccount(screen->fromPicker(), QStringLiteral("211001"));
    pickAccount(screen->toPicker(), QStringLiteral("12201"));
    type(screen, QStringLiteral("5000"));
    screen->noteField()->setPlainText(QStringLiteral("Refund of the deposit"));
    EXPECT_TRUE(screen->preview()->showsNote());
    EXPECT_EQ(screen->preview()->value(QStringLiteral("note")), QStringLiteral("Refund of the deposit"));
    // No printer has been set up in this test, so the print button has to go through the store
    // path alone, without an error and without staying in the processing state.
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_EQ(bondCount(), 2);
    // The first voucher was outgoing, so filtering by incoming finds the second one without
    // relying on row order.
    EXPECT_EQ(m_service->rows().bonds().find(Filter("type = ?", Json::array({"incoming"}))).front().note,
              QStringLiteral("Refund of the deposit"));
    EXPECT_TRUE(screen->noteField()->toPlainText().isEmpty());
    EXPECT_FALSE(screen->isProcessing());
}

// While a voucher is entered a picker keeps what was typed in its search; once the
// voucher is saved both search afresh: the next account typed is not appended to the last
// ("Nile12101" found nothing).
TEST_F(BondScreenTest, PickersSearchAfreshAfterASave)
{
    addAccount(QStringLiteral("211002"), QStringLiteral("Nile Traders"), QStringLiteral("211"), 0, false,
               QStringLiteral("creditor"));
    BondScreen *screen = openBond();
    // Types into whatever the search field already holds, without clearing it, so leftover text
    // would be joined to the new text. Exactly one entry must remain before it is picked. The
    // ASSERT leaves just this lambda, not the test.
    const auto pickTyped = [](AccountPicker::Picker *picker, const QString &typed) {
        SearchablePickerDialog *dialog = picker->openDialog();
        QTest::keyClicks(dialog->searchField(), typed);
        ASSERT_EQ(dialog->entryCount(), 1) << typed.toStdString();
        dialog->pick(0);
        flushDeletes();
    };
    // The name finds 211002 here; the to side is then searched by account number.
    pickTyped(screen->fromPicker(), QStringLiteral("Nile"));
    SearchablePickerDialog *dialog = screen->fromPicker()->openDialog();
    EXPECT_EQ(dialog->searchField()->text(), QStringLiteral("Nile")); // kept within one voucher
    closeOverlayDialogs();
    pickTyped(screen->toPicker(), QStringLiteral("12201"));
    type(screen, QStringLiteral("5000"));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_EQ(bondCount(), 1);

    // Both pickers must forget their text, not just the one used last: one held "Nile" and the
    // other "12201".
    EXPECT_EQ(screen->fromPicker()->searchText(), QString());
    EXPECT_EQ(screen->toPicker()->searchText(), QString());
    dialog = screen->fromPicker()->openDialog();
    EXPECT_EQ(dialog->searchField()->text(), QString());
    closeOverlayDialogs();
    // The texts now swap sides, so anything left over in either picker would make the search find
    // nothing.
    pickTyped(screen->fromPicker(), QStringLiteral("12101"));
    EXPECT_EQ(screen->fromPicker()->selected()->accountNo, QStringLiteral("12101"));
    pickTyped(screen->toPicker(), QStringLiteral("Nile"));
    EXPECT_EQ(screen->toPicker()->selected()->accountNo, QStringLiteral("211002"));
}

TEST_F(BondScreenTest, RefusalsAndStoreErrorsKeepTheForm)
{
    BondScreen *screen = openBond();
    // No account on a side.
    type(screen, QStringLiteral("100"));
    // Calls create directly, since the save button stays disabled while a side is empty and a
    // click would not reach these checks.
    EXPECT_FALSE(screen->create(BondScreen::Mode::Save).has_value());
    EXPECT_EQ(screen->fromPicker()->error(), QStringLiteral("Field is required"));
    EXPECT_EQ(screen->toPicker()->error(), QStringLiteral("Field is required"));
    // The same account on both sides (only a stale choice can bring it about).
    screen->fromPicker()->setSelected(m_customer);
    screen->toPicker()->setSelected(m_customer);
    EXPECT_FALSE(screen->create(BondScreen::Mode::Save).has_value());
    // The from side's earlier "required" message must go once it has an account; the complaint
    // about equal accounts is shown on the to side alone.
    EXPECT_EQ(screen->fromPicker()->error(), QString());
    EXPECT_EQ(screen->toPicker()->error(), QStringLiteral("Cannot transfer to the same account"));
    setLanguage(QStringLiteral("ar"));
    // The message already on display changes with the language, without another attempt to save.
    EXPECT_EQ(screen->toPicker()->error(), QStringLiteral("لا يمكن التحويل إلى نفس الحساب"));
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(bondCount(), 0);

    // A store error: the red message in the program's words (SQLite's go to the log); the
    // form keeps its content.
    screen->toPicker()->setSelected(*account(QStringLiteral("12101")));
    screen->noteField()->setPlainText(QStringLiteral("kept"));
    // The trigger aborts every insert into bonds, so the form's own checks pass and the failure
    // comes from the store itself.
    m_service->database().execute("CREATE TRIGGER refuseBonds BEFORE INSERT ON bonds BEGIN "
                                  "SELECT RAISE(ABORT, 'disk full'); END");
    // The print mode takes the same path to the store, and an empty result tells that no voucher
    // was made.
    EXPECT_FALSE(screen->create(BondScreen::Mode::Print).has_value());
    EXPECT_EQ(floatingText(), storeRefusedRecordText());
    // The 100 typed at the start, shown as 1.00, is still there, so the user can try again without
    // entering anything anew.
    EXPECT_EQ(screen->amountField()->text(), QStringLiteral("1.00"));
    EXPECT_EQ(screen->noteField()->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(screen->fromPicker()->selected().has_value());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(bondCount(), 0);
    // No row was stored and the cash balance is still 0, so the failed voucher left no move behind
    // either.
    EXPECT_DOUBLE_EQ(account(QStringLiteral("12101"))->balance, 0);
}

TEST_F(BondScreenTest, SaveAndPrintSendsTheVoucherToThePrimaryPrinter)
{
    // Inserted directly into the table, so the helper has to reload its printers before the screen
    // can find the primary one.
    m_service->database().insert("pos_printers", Json{{"id", "p1"}, {"name", "Office"}, {"address", "office-a4"},
                                                      {"type", "A4"}, {"isPrimary", 1}, {"categories", ""}});
    m_service->posPrinterHelper().reloadPrinters();
    // /bin/true takes the place of the print command: it exits successfully at once and prints
    // nothing.
    m_app->printRunner().setProgram(QStringLiteral("/bin/true"));
    // Connected before the click, so that a job finishing quickly is not missed.
    QSignalSpy jobs(&m_app->printRunner(), &PrintRunner::jobFinished);
    BondScreen *screen = openBond();
    pickAccount(screen->fromPicker(), QStringLiteral("125001"));
    pickAccount(screen->toPicker(), QStringLiteral("12101"));
    type(screen, QStringLiteral("7500"));
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    EXPECT_EQ(bondCount(), 1);
    EXPECT_FALSE(screen->fromPicker()->selected().has_value()); // the form is ready for the next one
    // The print program runs in a process of its own and reports back later, so the test waits for
    // the signal, whereas the voucher and the emptied form are checked straight after the click.
    ASSERT_TRUE(eventually([&jobs] { return jobs.size() == 1; }));
    EXPECT_TRUE(jobs[0][0].toString().endsWith(QStringLiteral(".pdf")));
    // The job carries the printer's address, not its display name "Office".
    EXPECT_EQ(jobs[0][1].toString(), QStringLiteral("office-a4"));
}
