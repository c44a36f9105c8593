/*
 * Drives the accounts tree page on a seeded chart: which rows it draws, what each row shows, and
 * how it takes in an account added through the dialog. A row's children are built only when the
 * row is opened, so the tests open a path from the root before they look up anything below it.
 * Changes made to the accounts table by direct SQL need a reload of the chart before the page is
 * opened. Saving through the dialog updates the page later, so those checks wait and look the rows
 * up again.
 */
#include "finance_fixture.h"

#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/add_account_dialog.h"
#include "screens/finance/finance_screen.h"
#include "services/database_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Each test starts with an open store, so it can add accounts or change the table before
// openTree() draws the chart.
class AccountsTreeTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
    }

    // Gives null if the selected tab holds another page type.
    AccountsTreePage *openTree()
    {
        FinanceScreen *screen = openFinance();
        screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
        return qobject_cast<AccountsTreePage *>(screen->currentPage());
    }
    // Reduces rows to their account numbers in drawn order, so one comparison checks both
    // membership and order.
    static QStringList numbers(const QList<AccountTreeRow *> &rows)
    {
        QStringList out;
        for (AccountTreeRow *row : rows)
            out << row->account().accountNo;
        return out;
    }
    // Opens the rows of a path of numbers, root first, and answers the last.
    static AccountTreeRow *expandPath(AccountsTreePage *page, const QStringList &path)
    {
        // Each step must open its row before the next lookup, because the children don't exist
        // until then. A missing number gives null and leaves the rows before it open. The path may
        // start below the root when the rows above it are open already, as {"121"} does once "12"
        // is open.
        AccountTreeRow *row = nullptr;
        for (const QString &no : path) {
            row = page->rowFor(no);
            if (!row)
                return nullptr;
            row->setExpanded(true);
        }
        return row;
    }
};

TEST_F(AccountsTreeTest, SeededChartRootsChildrenAndButtons)
{
    AccountsTreePage *page = openTree();
    ASSERT_TRUE(page);
    // The seeded roots "1" to "6", in chart order.
    EXPECT_EQ(numbers(page->rootRows()), QStringList({"1", "2", "3", "4", "5", "6"}));
    for (AccountTreeRow *root : page->rootRows()) {
        EXPECT_FALSE(root->addButton()) << root->account().accountNo.toStdString(); // roots never, however primary
        EXPECT_FALSE(root->isExpanded());
        EXPECT_EQ(root->iconClass(), QStringLiteral("root"));
        EXPECT_TRUE(root->childRows().isEmpty()); // built when opened
    }
    AccountTreeRow *twelve = expandPath(page, {"1", "12"});
    ASSERT_TRUE(twelve);
    // Children in the chart's order, not sorted again.
    EXPECT_EQ(numbers(twelve->childRows()), QStringList({"121", "122", "123", "124", "125", "126", "127", "128"}));
    // Found without opening "125" itself: opening "12" built the rows of its children.
    AccountTreeRow *customers = page->rowFor(QStringLiteral("125"));
    ASSERT_TRUE(customers->addButton());
    EXPECT_EQ(customers->addButton()->toolTip(), QStringLiteral("Add Sub Account"));
    // An add button doesn't depend on having children: "125" is empty and still offers one.
    EXPECT_FALSE(customers->hasChildren());
    AccountTreeRow *cash = expandPath(page, {"121"});
    EXPECT_TRUE(cash->addButton());
    EXPECT_TRUE(cash->hasChildren()); // both the add button and the arrow
    EXPECT_TRUE(cash->findChild<QLabel *>(QStringLiteral("expandArrow")));
    AccountTreeRow *box = page->rowFor(QStringLiteral("12101"));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->addButton()); // not primary
    EXPECT_EQ(box->iconClass(), QStringLiteral("asset"));
    EXPECT_EQ(box->kindText(), QStringLiteral("Budget"));

    // Closing a row hides its children; a click on the card toggles it.
    QTest::mouseClick(cash->card(), Qt::LeftButton);
    // expandPath left the row open, so the first click closes it and the second opens it again.
    EXPECT_FALSE(cash->isExpanded());
    QTest::mouseClick(cash->card(), Qt::LeftButton);
    EXPECT_TRUE(cash->isExpanded());

    setLanguage(QStringLiteral("ar"));
    // The row fetched before the switch is still the one on screen: a language change updates its
    // texts in place.
    EXPECT_EQ(box->kindText(), QStringLiteral("الميزانية"));
    EXPECT_EQ(box->findChild<QLabel *>(QStringLiteral("accountNumber"))->text(), QStringLiteral("رقم الحساب: 12101"));
}

TEST_F(AccountsTreeTest, BalancesKindsAndIconClasses)
{
    // One balance above zero and one below, to get both colours.
    addAccount(QStringLiteral("125001"), QStringLiteral("Owes us"), QStringLiteral("125"), 250);
    addAccount(QStringLiteral("125002"), QStringLiteral("Paid ahead"), QStringLiteral("125"), -40);
    AccountsTreePage *page = openTree();
    expandPath(page, {"1", "12", "125"});
    EXPECT_EQ(page->rowFor(QStringLiteral("125001"))->balanceColour(), QStringLiteral("green"));
    EXPECT_EQ(page->rowFor(QStringLiteral("125002"))->balanceColour(), QStringLiteral("red"));
    EXPECT_EQ(page->rowFor(QStringLiteral("125002"))->findChild<QLabel *>(QStringLiteral("balanceText"))->text(),
              QStringLiteral("-40.00"));
    expandPath(page, {"4", "42"});
    EXPECT_EQ(page->rowFor(QStringLiteral("421"))->kindText(), QStringLiteral("Profits & Losses"));
    EXPECT_EQ(page->rowFor(QStringLiteral("421"))->iconClass(), QStringLiteral("revenue"));
    expandPath(page, {"6"});
    // "6" is the trading branch, with a kind text of its own but the neutral icon.
    EXPECT_EQ(page->rowFor(QStringLiteral("61"))->kindText(), QStringLiteral("Trading"));
    EXPECT_EQ(page->rowFor(QStringLiteral("61"))->iconClass(), QStringLiteral("neutral"));

    struct Case
    {
        const char *number;
        const char *kind;
    };
    // The class follows from the account number alone, as nothing else is set. "7001" lies outside
    // the six seeded roots and the empty number has no first digit; both come out neutral.
    for (const Case &c : {Case{"12101", "asset"}, Case{"211", "liability"}, Case{"31", "equity"}, Case{"421", "revenue"},
                          Case{"541", "expense"}, Case{"7001", "neutral"}, Case{"", "neutral"}}) {
        Account a;
        a.accountNo = QString::fromLatin1(c.number);
        EXPECT_EQ(AccountTreeRow::classOf(a), QString::fromLatin1(c.kind)) << c.number;
    }
}

TEST_F(AccountsTreeTest, LoopsAndStrayParentsDrawEachAccountOnce)
{
    // "91" and "92" name each other as parents; "93" is its own parent; "94" names no
    // account; "95" is a root that also hangs under "12".
    addAccount(QStringLiteral("90"), QStringLiteral("Loop root"), QString(), 0, true);
    // isGeneral is what makes an account a root. "90", "93" and "95" get it here and are drawn at
    // the top although each ends up with a parent number.
    m_service->database().execute("UPDATE accounts SET isGeneral = 1 WHERE accountNo = '90'");
    addAccount(QStringLiteral("91"), QStringLiteral("Loop A"), QStringLiteral("92"), 0, true);
    addAccount(QStringLiteral("92"), QStringLiteral("Loop B"), QStringLiteral("91"), 0, true);
    // After this and the next update "90" has the parent "92", "92" has "90", and "91" has "92".
    // So "90" and "92" form the closed loop and "91" hangs from it.
    m_service->database().execute("UPDATE accounts SET parentNo = '90' WHERE accountNo = '92'");
    m_service->database().execute("UPDATE accounts SET parentNo = '92' WHERE accountNo = '90'");
    addAccount(QStringLiteral("93"), QStringLiteral("Self"), QStringLiteral("93"), 0, true);
    m_service->database().execute("UPDATE accounts SET isGeneral = 1 WHERE accountNo = '93'");
    addAccount(QStringLiteral("94"), QStringLiteral("Stray"), QStringLiteral("999"));
    addAccount(QStringLiteral("95"), QStringLiteral("Twice"), QStringLiteral("12"));
    m_service->database().execute("UPDATE accounts SET isGeneral = 1 WHERE accountNo = '95'");
    // The updates above went straight to the table, so the chart has to read it again before the
    // page draws.
    m_service->accountChart().reload();

    AccountsTreePage *page = openTree();
    EXPECT_EQ(numbers(page->rootRows()), QStringList({"1", "2", "3", "4", "5", "6", "90", "93", "95"}));
    // 90 -> 92 -> 91 -> (92 again: not drawn) ; 92's child 90 is above it: not drawn.
    AccountTreeRow *loopRoot = expandPath(page, {"90"});
    // Without the check on rows above, 90 -> 92 -> 90 could be opened without end.
    EXPECT_EQ(numbers(loopRoot->childRows()), QStringList({"92"}));
    AccountTreeRow *b = expandPath(page, {"92"});
    EXPECT_EQ(numbers(b->childRows()), QStringList({"91"}));
    AccountTreeRow *a = page->rowFor(QStringLiteral("91"));
    EXPECT_FALSE(a->hasChildren());
    AccountTreeRow *self = page->rowFor(QStringLiteral("93"));
    // Its only child would be itself, so it shows no arrow.
    EXPECT_FALSE(self->hasChildren());
    // "94" isn't general and its parent "999" doesn't exist, so no row could lead to it.
    EXPECT_EQ(page->rowFor(QStringLiteral("94")), nullptr);
    expandPath(page, {"1", "12"});
    // "95" is listed here as well as among the roots, since neither place lies above the other.
    EXPECT_TRUE(numbers(page->rowFor(QStringLiteral("12"))->childRows()).contains(QStringLiteral("95")));
}

TEST_F(AccountsTreeTest, AddedSubAccountShowsAtTheEndOfItsParent)
{
    addAccount(QStringLiteral("125001"), QStringLiteral("First customer"), QStringLiteral("125"));
    AccountsTreePage *page = openTree();
    expandPath(page, {"1", "12", "125"});
    QTest::mouseClick(page->rowFor(QStringLiteral("125"))->addButton(), Qt::LeftButton);
    auto *dialog = openOverlayDialog<AddAccountDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentAccount().accountNo, QStringLiteral("125"));
    dialog->nameField()->setText(QStringLiteral("Second customer"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    // The page updates after the save. The row is looked up on each try, as one fetched earlier
    // may have been replaced by a rebuild.
    ASSERT_TRUE(eventually([page] {
        AccountTreeRow *row = page->rowFor(QStringLiteral("125"));
        return row && row->childRows().size() == 2;
    }));
    AccountTreeRow *customers = page->rowFor(QStringLiteral("125"));
    EXPECT_TRUE(customers->isExpanded()); // the parent keeps its state
    // "125001" was taken, so the dialog gave the new account the next number.
    EXPECT_EQ(numbers(customers->childRows()), QStringList({"125001", "125002"}));

    // A parent that had no child becomes an expandable row, collapsed.
    page->rowFor(QStringLiteral("128"))->setExpanded(true);
    // Opening "128" has just built the row of "12801"; "12" is still open from the start of the
    // test.
    page->rowFor(QStringLiteral("12801"))->addButton()->click();
    dialog = openOverlayDialog<AddAccountDialog>();
    dialog->nameField()->setText(QStringLiteral("Advance of Ali"));
    dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // Before the save "12801" had no children, so hasChildren() turning true shows that the new
    // account arrived.
    ASSERT_TRUE(eventually([page] {
        AccountTreeRow *row = page->rowFor(QStringLiteral("12801"));
        return row && row->hasChildren();
    }));
    EXPECT_FALSE(page->rowFor(QStringLiteral("12801"))->isExpanded());

    // Closing the dialog stores nothing and changes nothing.
    const int before = accountCount();
    page->rowFor(QStringLiteral("125"))->addButton()->click();
    closeOverlayDialogs();
    flushDeletes();
    EXPECT_EQ(accountCount(), before);
    // Both children are still there, with no third one from the closed dialog.
    EXPECT_EQ(page->rowFor(QStringLiteral("125"))->childRows().size(), 2);
}

TEST_F(AccountsTreeTest, AnEmptyChartShowsTheNotice)
{
    // The table is emptied and the chart reloaded before the page is opened, so the page starts
    // with nothing to draw.
    m_service->database().execute("DELETE FROM accounts");
    m_service->accountChart().reload();
    AccountsTreePage *page = openTree();
    EXPECT_TRUE(page->showsEmptyNotice());
    EXPECT_TRUE(page->rootRows().isEmpty());
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("noAccountsText"))->text(), QStringLiteral("No Accounts found"));
    // The notice also follows a language change while it is shown.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("noAccountsText"))->text(), QStringLiteral("لم يتم العثور على الحسابات"));
}
