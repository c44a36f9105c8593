// The finance pages other than the period pages in the Arabic interface: the
// accounts tree and its new-account dialog, the employees page and its form,
// the voucher list and the voucher entry show no English (names the shop typed
// aside); and their pictures in both languages at the screen sizes the window
// must fit.

#include "finance_fixture.h"
#include "screen_texts.h"

#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/add_account_dialog.h"
#include "screens/finance/bond_row.h"
#include "screens/finance/bonds_screen.h"
#include "screens/finance/employee_form.h"
#include "screens/finance/employees_page.h"
#include "screens/finance/finance_screen.h"
#include "widgets/document_list.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using ScreenTexts::latinTexts;

// Every test here starts with the store open and the February vouchers posted. The open helpers
// return null when the page can't be reached, so a test asserts on the result before using it, and
// leave() clears the page away before the next one is opened.
class FinancePagesLanguageTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
        postFebruaryWeek();
    }

    AccountsTreePage *openTree()
    {
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        // The workspace opens on another tab, so the tree page exists only after this switch.
        screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
        auto *tree = qobject_cast<AccountsTreePage *>(screen->currentPage());
        if (tree) {
            // Goes from the root down to 125, so that the customer 12501 lies under opened parents
            // and its row is part of what is checked and pictured. Each number listed must have a
            // row, as the result of rowFor() is used directly.
            for (const char *no : {"1", "12", "125", "5"})
                tree->rowFor(QString::fromLatin1(no))->setExpanded(true);
        }
        return tree;
    }

    EmployeesPage *openEmployees()
    {
        FinanceScreen *screen = openFinance();
        if (!screen)
            return nullptr;
        screen->setCurrentIndex(FinanceScreen::EmployeesTab);
        auto *employees = qobject_cast<EmployeesPage *>(screen->currentPage());
        // The outcome of the wait is not passed on: the page is returned even if it is still
        // loading. Callers that need rows wait again for a list that is not empty.
        if (employees)
            eventually([employees] { return !employees->isLoading(); });
        return employees;
    }

    // Fills the form but does not save it, so that a caller can look at the filled form first. The
    // name is in Arabic and the other values are digits, which keeps Latin letters out of the
    // typed data when the Arabic texts are checked.
    EmployeeForm *fillEmployee(EmployeesPage *employees)
    {
        EmployeeForm *form = employees->openForm();
        form->nameField()->setText(QStringLiteral("سارة محمد"));
        form->idCardField()->setText(QStringLiteral("1045678901"));
        form->salaryField()->setText(QStringLiteral("3,500.00"));
        form->advanceLimitField()->setText(QStringLiteral("500.00"));
        return form;
    }

    // The voucher list has a route of its own and is not a tab of the workspace, so it is reached
    // through the router.
    BondsScreen *openBonds()
    {
        if (!m_router->push(QStringLiteral("/bonds")))
            return nullptr;
        auto *bonds = qobject_cast<BondsScreen *>(m_router->top());
        if (bonds)
            eventually([bonds] { return !bonds->list()->isLoading(); });
        return bonds;
    }

    // Dialogs are closed while their screen still exists, then the screen is popped, and the
    // pending deletions run last. Pointers to the page or its dialogs must not be used after this
    // call.
    void leave()
    {
        closeOverlayDialogs();
        m_router->pop();
        flushDeletes();
    }
};

TEST_F(FinancePagesLanguageTest, TheOtherFinancePagesSpeakArabic)
{
    // Set before the first page is opened, so the pages are built in Arabic here and not switched
    // while showing.
    setLanguage(QStringLiteral("ar"));
    AccountsTreePage *tree = openTree();
    ASSERT_TRUE(tree);
    // The rows' "add a sub-account" tips too.
    EXPECT_EQ(latinTexts(tree), "");
    // The account number's hint.
    AddAccountDialog *dialog = tree->addSubAccount(*account(QStringLiteral("125")));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(latinTexts(dialog), "");
    leave();

    EmployeesPage *employees = openEmployees();
    ASSERT_TRUE(employees);
    EmployeeForm *form = fillEmployee(employees);
    EXPECT_EQ(latinTexts(form), "");
    form->save();
    flushDeletes();
    employees->loadData();
    // Waiting for the end of loading is not enough, since that also holds for an empty list. The
    // saved employee has to be there, or the check below would pass without having looked at a
    // single row.
    ASSERT_TRUE(eventually([employees] { return !employees->isLoading() && !employees->employees().empty(); }));
    // The rows' edit tips too.
    EXPECT_EQ(latinTexts(employees), "");
    leave();

    // The vouchers' times ("10:00 ص") in the list and the entry's preview; the
    // users' names are as the shop typed them.
    BondsScreen *bonds = openBonds();
    ASSERT_TRUE(bonds);
    // post() stores "Admin" as the user's name on every voucher, so that label holds Latin letters
    // in either language and is left out of the search.
    EXPECT_EQ(latinTexts(bonds->list(), {QStringLiteral("userText")}), "");
    // No dialog was opened over the list, so a plain pop and flush is enough here.
    m_router->pop();
    flushDeletes();
    ASSERT_TRUE(m_router->push(QStringLiteral("/bond")));
    EXPECT_EQ(latinTexts(m_router->top()->findChild<QWidget *>(QStringLiteral("bondBody")),
                         {QStringLiteral("shopName"), QStringLiteral("userValue")}),
              "");
}

// At 1024 x 768 the employees' column titles show whole in both languages: a title wider
// than its column breaks between words.
TEST_F(FinancePagesLanguageTest, EmployeeColumnTitlesShowWholeAtTheSmallSize)
{
    m_window->resize(1024, 768);
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        EmployeesPage *employees = openEmployees();
        ASSERT_TRUE(employees);
        // Lets the event loop run so that the layout has given the titles their final sizes before
        // they are measured.
        QTest::qWait(50);
        for (int i = 0; i < 7; ++i) {
            auto *title = employees->findChild<QLabel *>(QStringLiteral("column_%1").arg(i));
            ASSERT_TRUE(title);
            const QRect room = title->contentsRect();
            // A wrapping title is measured at its column's width with 1000 pixels of height to
            // spare, so the result tells how tall the broken text becomes. Word wrap does not
            // split a word: a 60 pixel word in a 50 pixel column still measures 60, and the width
            // check fails. A title that does not wrap is measured as one line.
            const QRect need = title->wordWrap() ? title->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1000),
                                                                                     Qt::TextWordWrap, title->text())
                                                 : title->fontMetrics().boundingRect(title->text());
            EXPECT_LE(need.width(), room.width()) << language << " " << title->text().toStdString();
            EXPECT_LE(need.height(), room.height()) << language << " " << title->text().toStdString();
        }
        // The page is closed before the next language, so each pass measures titles built in its
        // own language.
        leave();
    }
}

// A voucher's time reads on the twelve-hour clock, its half of the day in the language.
TEST_F(FinancePagesLanguageTest, VoucherTimesReadInTheLanguage)
{
    struct Case
    {
        QTime time;
        const char *english, *arabic;
    };
    // The cases sit where a twelve-hour clock is easy to get wrong. Midnight reads 12 and not 00,
    // 9:05 keeps its leading zero, 12:30 stays 12 but is already PM, and 22:35 becomes 22 - 12 =
    // 10:35 PM.
    const Case cases[] = {{QTime(0, 0), "12:00 AM", "12:00 ص"},
                          {QTime(9, 5), "09:05 AM", "09:05 ص"},
                          {QTime(12, 30), "12:30 PM", "12:30 م"},
                          {QTime(22, 35), "10:35 PM", "10:35 م"}};
    for (const Case &c : cases) {
        const QDateTime when(QDate(2025, 2, 17), c.time);
        setLanguage(QStringLiteral("en"));
        // The expected text has three spaces between date and time. The same date and digits are
        // expected in both languages, and just the mark for the half of the day differs.
        EXPECT_EQ(BondRow::timeText(when), QStringLiteral("2025-02-17   ") + QString::fromUtf8(c.english));
        setLanguage(QStringLiteral("ar"));
        EXPECT_EQ(BondRow::timeText(when), QStringLiteral("2025-02-17   ") + QString::fromUtf8(c.arabic));
    }
}

// Pictures of these pages (SARVO_SCREENSHOTS=folder), both languages, both
// sizes.
TEST_F(FinancePagesLanguageTest, Pictures)
{
    for (const char *language : {"en", "ar"}) {
        // Goes at the end of each picture's name, as in "lang_accounts_tree_en", so the second
        // language does not reuse the names of the first.
        const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
        setLanguage(QString::fromLatin1(language));
        AccountsTreePage *tree = openTree();
        ASSERT_TRUE(tree);
        shootAtScreenSizes(QStringLiteral("lang_accounts_tree") + suffix, 300);
        ASSERT_TRUE(tree->addSubAccount(*account(QStringLiteral("125"))));
        shootAtScreenSizes(QStringLiteral("lang_add_account") + suffix, 300);
        leave();

        EmployeesPage *employees = openEmployees();
        ASSERT_TRUE(employees);
        // The store lives through both passes. The employee saved in the English pass is still
        // there in the Arabic one, so the form is filled only when the list is empty and no second
        // copy is added.
        if (employees->employees().empty()) {
            fillEmployee(employees)->save();
            flushDeletes();
            employees->loadData();
        }
        // Covers both ways here, a fresh save and an employee from the earlier pass, so the
        // picture is not taken of an empty or loading list.
        ASSERT_TRUE(eventually([employees] { return !employees->isLoading() && !employees->employees().empty(); }));
        shootAtScreenSizes(QStringLiteral("lang_employees") + suffix, 300);
        leave();

        ASSERT_TRUE(openBonds());
        shootAtScreenSizes(QStringLiteral("lang_bonds") + suffix, 300);
        // Takes the list off before the entry is pushed, so the two vouchers' screens are not
        // stacked on each other.
        m_router->pop();
        flushDeletes();
        ASSERT_TRUE(m_router->push(QStringLiteral("/bond")));
        shootAtScreenSizes(QStringLiteral("lang_bond_entry") + suffix, 300);
        m_router->pop();
        flushDeletes();
    }
}

} // namespace
