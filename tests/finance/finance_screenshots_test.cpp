/*
 * Walks the finance screens through the states worth looking at and takes a picture of each:
 * empty, filled, with a dialog open, refused, and in both languages. The tests share one window
 * and store within a run, so the order of steps matters: a picture shows whatever language, tab
 * and dialog the lines before it left behind. Data is added through the fixture, the forms or the
 * helpers, and screens that load in the background are waited for before most pictures. There are
 * few checks, mainly that a screen opened and that a refused dialog stayed open.
 */
#include "finance_fixture.h"

#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/add_account_dialog.h"
#include "screens/finance/bond_screen.h"
#include "screens/finance/bonds_screen.h"
#include "screens/finance/employee_form.h"
#include "screens/finance/employees_page.h"
#include "screens/finance/finance_screen.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/service_parts.h"
#include "widgets/document_list.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
class FinanceScreenshotsTest : public FinanceScreensTest
{
protected:
    void shoot(const QString &name) { shootAtScreenSizes(name, 700); }
};
} // namespace

// Pictures for looking at the screens (SARVO_SCREENSHOTS=folder); without the variable
// it only walks them in both languages.
TEST_F(FinanceScreenshotsTest, WorkspaceTreeAndSubAccountDialog)
{
    openStore();
    // One balance is above zero and one below, and one name is Latin and one Arabic, so the tree's
    // pictures show both signs and both scripts.
    addAccount(QStringLiteral("125001"), QStringLiteral("Salem Stores"), QStringLiteral("125"), 1250.5);
    addAccount(QStringLiteral("125002"), QStringLiteral("مؤسسة النور للتجارة"), QStringLiteral("125"), -320);
    FinanceScreen *screen = openFinance();
    ASSERT_TRUE(screen);
    screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
    auto *tree = qobject_cast<AccountsTreePage *>(screen->currentPage());
    ASSERT_TRUE(tree);
    // Opens the path down to 125, where the two new accounts lie, and 121 beside it. A parent
    // comes before its children in the list.
    for (const char *no : {"1", "12", "125", "121"})
        tree->rowFor(QString::fromLatin1(no))->setExpanded(true);
    shoot(QStringLiteral("finance_tree_en"));
    AddAccountDialog *dialog = tree->addSubAccount(*account(QStringLiteral("125")));
    dialog->nameField()->setText(QStringLiteral("Gulf Traders"));
    shoot(QStringLiteral("add_account_en"));
    dialog->relatedPicker()->openDialog();
    shoot(QStringLiteral("account_picker_en"));
    // The language changes while the picker is open over the account dialog, so this pictures open
    // dialogs being translated and not newly built ones.
    setLanguage(QStringLiteral("ar"));
    shoot(QStringLiteral("account_picker_ar"));
    closeOverlayDialogs();
    flushDeletes();
    // The old dialog was closed and flushed above, so the pointer is set anew. This one is built
    // in Arabic from the start and has a parent from another branch, 511 instead of 125.
    dialog = tree->addSubAccount(*account(QStringLiteral("511")));
    shoot(QStringLiteral("add_account_ar"));
    closeOverlayDialogs();
    shoot(QStringLiteral("finance_tree_ar"));
    screen->setCurrentIndex(FinanceScreen::IncomeStatementTab);
    shoot(QStringLiteral("finance_placeholder_ar"));
    setLanguage(QStringLiteral("en"));
    shoot(QStringLiteral("finance_placeholder_en"));
}

TEST_F(FinanceScreenshotsTest, VoucherEntryAndList)
{
    openStore();
    // Both accounts have to be stored before the vouchers, which look them up by the numbers
    // 125001 and 211001.
    const Account customer = addAccount(QStringLiteral("125001"), QStringLiteral("Salem Stores"), QStringLiteral("125"));
    const Account supplier = addAccount(QStringLiteral("211001"), QStringLiteral("مؤسسة النور للتجارة"), QStringLiteral("211"),
                                        0, false, QStringLiteral("creditor"));
    // Hides the fixture's post() inside this test. It differs by taking the voucher's type, by
    // using the signed-in user and by dating the voucher now. Both numbers must be in the chart,
    // since the accounts found are used without a check.
    const auto post = [this](const QString &fromNo, const QString &toNo, double amount, const QString &type) {
        const Account *from = account(fromNo);
        const Account *to = account(toNo);
        Bond b;
        b.serialNo = ServiceParts::documentCounters(*m_service).getCurrentBondNo();
        b.fromAccount = *from->id;
        b.fromName = from->name;
        b.toAccount = *to->id;
        b.toName = to->name;
        b.user = m_app->user()->id.value_or(QString());
        b.userName = m_app->user()->name;
        b.type = type;
        b.price = amount;
        b.createdAt = QDateTime::currentDateTime();
        m_service->bondHelper().createBond(b);
    };
    // Five vouchers with five different types, so the list shows one row of each kind. The amounts
    // run from 115 to 10000 and include one with a fraction, 730.25.
    post(QStringLiteral("421"), QStringLiteral("12101"), 115, QStringLiteral("sale_cash"));
    post(QStringLiteral("12101"), QStringLiteral("211001"), 2500, QStringLiteral("outgoing"));
    post(QStringLiteral("125001"), QStringLiteral("12101"), 730.25, QStringLiteral("incoming"));
    post(QStringLiteral("12101"), QStringLiteral("12201"), 10000, QStringLiteral("transfer"));
    post(QStringLiteral("12101"), QStringLiteral("541"), 640, QStringLiteral("purchase_cash"));

    ASSERT_TRUE(m_router->push(QStringLiteral("/bond")));
    auto *entry = qobject_cast<BondScreen *>(m_router->top());
    ASSERT_TRUE(entry);
    shoot(QStringLiteral("bond_empty_en"));
    // The account is looked up again at this point because the chart is what holds its current
    // state after the vouchers above.
    entry->fromPicker()->setSelected(*account(QStringLiteral("12101")));
    entry->toPicker()->setSelected(supplier);
    entry->amountField()->setText(QStringLiteral("1,250.00"));
    entry->noteField()->setPlainText(QStringLiteral("Advance payment for the March order"));
    shoot(QStringLiteral("bond_filled_en"));
    entry->toPicker()->openDialog();
    shoot(QStringLiteral("bond_picker_en"));
    setLanguage(QStringLiteral("ar"));
    shoot(QStringLiteral("bond_picker_ar"));
    closeOverlayDialogs();
    shoot(QStringLiteral("bond_filled_ar"));
    // Keys are typed into the field as a user would do it, on top of the amount already there,
    // whereas setText() replaces the text and does not emit textEdited. The thirteen nines are
    // meant to take the amount past its bound.
    QTest::keyClicks(entry->amountField(), QStringLiteral("9999999999999"));
    shoot(QStringLiteral("bond_above_bound_ar"));
    setLanguage(QStringLiteral("en"));
    shoot(QStringLiteral("bond_above_bound_en"));
    // Back to Arabic before the entry is left, so the voucher list below is built in Arabic.
    setLanguage(QStringLiteral("ar"));
    m_router->pop();
    flushDeletes();

    ASSERT_TRUE(m_router->push(QStringLiteral("/bonds")));
    auto *list = qobject_cast<BondsScreen *>(m_router->top());
    ASSERT_TRUE(list && eventually([list] { return !list->list()->isLoading(); }));
    shoot(QStringLiteral("bonds_ar"));
    // Taking the first voucher here and the second one further down relies on the vouchers posted
    // above and on the list having finished loading.
    list->viewBond(list->bonds().front());
    shoot(QStringLiteral("bond_view_ar"));
    closeOverlayDialogs();
    setLanguage(QStringLiteral("en"));
    shoot(QStringLiteral("bonds_en"));
    list->viewBond(list->bonds()[1]);
    shoot(QStringLiteral("bond_view_en"));
    closeOverlayDialogs();
    Q_UNUSED(customer);
}

TEST_F(FinanceScreenshotsTest, EmployeesPageAndForm)
{
    openStore();
    FinanceScreen *screen = openFinance();
    // The workspace starts on the employees tab, so its current page is the employees page without
    // a switch.
    auto *page = qobject_cast<EmployeesPage *>(screen->currentPage());
    ASSERT_TRUE(page && eventually([page] { return !page->isLoading(); }));
    shoot(QStringLiteral("employees_empty_en"));
    const QStringList names = {QStringLiteral("Ali Hassan"), QStringLiteral("سارة محمد العتيبي"), QStringLiteral("Omar Khaled"),
                               QStringLiteral("نورة عبدالله")};
    for (int i = 0; i < names.size(); ++i) {
        EmployeeForm *form = page->openForm();
        form->nameField()->setText(names[i]);
        // Gives each employee a different number: the first gets 104567890 and the fourth, with
        // 4567890 + 3 * 1111 = 4571223, gets 104571223. The salaries on the next line run from
        // 3,500.00 to 6,500.00.
        form->idCardField()->setText(QStringLiteral("10%1").arg(4567890 + i * 1111));
        form->salaryField()->setText(QStringLiteral("%1,500.00").arg(3 + i));
        form->advanceLimitField()->setText(QStringLiteral("500.00"));
        // One employee alone gets a phone number, so the list is pictured with and without one.
        if (i == 2)
            form->phoneField()->setText(QStringLiteral("0555 123 456"));
        // The last form is pictured filled but not yet saved, in both languages, and goes back to
        // English so the remaining steps match the English picture that follows.
        if (i == 3) {
            shoot(QStringLiteral("employee_form_en"));
            setLanguage(QStringLiteral("ar"));
            shoot(QStringLiteral("employee_form_ar"));
            setLanguage(QStringLiteral("en"));
        }
        form->save();
    }
    flushDeletes();
    // These updates write past the service. The chart has to be reloaded first and the page after
    // it, or the pictures could still show the old balances. One balance is negative and one
    // positive, to show both.
    m_service->database().execute("UPDATE accounts SET balance = -250 WHERE accountNo = '12801002'");
    m_service->database().execute("UPDATE accounts SET balance = 1200 WHERE accountNo = '511001'");
    m_service->accountChart().reload();
    page->loadData();
    shoot(QStringLiteral("employees_en"));
    setLanguage(QStringLiteral("ar"));
    shoot(QStringLiteral("employees_ar"));
    page->openForm(page->employees().front());
    shoot(QStringLiteral("employee_update_ar"));
    closeOverlayDialogs();
    // None of the four names contains this text, so the search gives the empty list in Arabic.
    page->searchField()->setText(QStringLiteral("nobody"));
    shoot(QStringLiteral("employees_empty_ar"));
}

// The sub-account dialog refusing a typed balance without the capital account, and the
// voucher list with an opening voucher, in both languages at both window sizes.
TEST_F(FinanceScreenshotsTest, OpeningBalances)
{
    openStore();
    // Goes through the account helper and not addAccount(), which writes only the account's row.
    // The opening balance of 1250.5 needs a voucher behind it for the list below to show. The
    // lambda is called on the spot to build the argument.
    ASSERT_TRUE(m_service->accountHelper().createAccount([] {
        Account a;
        a.accountNo = QStringLiteral("125001");
        a.name = QStringLiteral("Salem Stores");
        a.parentNo = QStringLiteral("125");
        a.type = QStringLiteral("debtor");
        a.balance = 1250.5;
        return a;
    }()));
    for (const char *lang : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(lang));
        ASSERT_TRUE(m_router->push(QStringLiteral("/bonds")));
        auto *list = qobject_cast<BondsScreen *>(m_router->top());
        ASSERT_TRUE(list && eventually([list] { return !list->list()->isLoading(); }));
        for (const int width : {1366, 1024}) {
            m_window->resize(width, 768);
            shoot(QStringLiteral("opening_bonds_%1_%2").arg(QString::fromLatin1(lang)).arg(width));
        }
        m_router->pop();
        flushDeletes();
    }

    // Removes the capital account after the voucher list has been pictured, since the account
    // created above needed it for its opening voucher. The reload makes the service notice that 31
    // is gone.
    m_service->database().execute("DELETE FROM accounts WHERE accountNo = '31'");
    m_service->accountChart().reload();
    FinanceScreen *screen = openFinance();
    ASSERT_TRUE(screen);
    screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
    auto *tree = qobject_cast<AccountsTreePage *>(screen->currentPage());
    ASSERT_TRUE(tree);
    AddAccountDialog *dialog = tree->addSubAccount(*account(QStringLiteral("125")));
    dialog->nameField()->setText(QStringLiteral("Gulf Traders"));
    dialog->openingBalanceField()->setText(QStringLiteral("400.00"));
    // Expected to be refused, as 400.00 is an opening balance and there is no capital account to
    // set against it.
    dialog->save();
    // The same refused dialog stays open through all four combinations, so the message is seen
    // being translated and laid out again at both widths.
    for (const char *lang : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(lang));
        for (const int width : {1366, 1024}) {
            m_window->resize(width, 768);
            shoot(QStringLiteral("opening_refused_%1_%2").arg(QString::fromLatin1(lang)).arg(width));
        }
    }
    // A dialog that had saved would have closed, so this confirms that the pictures above show the
    // refusal.
    EXPECT_FALSE(dialog->isClosed());
    closeOverlayDialogs();
}
