/*
 * Drives the employee form and the employees page as a user would, by typing and clicking, then
 * checks the accounts in the store. A form opened by the fixture reports a finished save through
 * its signal into m_saved, and the tests compare those answers with the service's accounts and
 * with counts from the database. Saves and page loads are over when the call returns, so most
 * results are read without waiting; the page's first load and the layout are waited for. The rest
 * covers refused input, a missing parent, a failed load, and texts in English and Arabic.
 */
#include "finance_fixture.h"
#include "screenshots.h"

#include "screens/finance/employee_form.h"
#include "screens/finance/employee_row.h"
#include "screens/finance/employees_page.h"
#include "screens/finance/finance_screen.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/service_parts.h"
#include "widgets/page_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

class EmployeesTest : public FinanceScreensTest
{
protected:
    void SetUp() override
    {
        FinanceScreensTest::SetUp();
        openStore();
    }

    // Without an employee the form adds one; with an employee it updates that one. The window is
    // its parent, and the form is also the context of the connection, so the connection ends when
    // the form is destroyed.
    EmployeeForm *openForm(std::optional<Employee> employee = std::nullopt)
    {
        auto *form = new EmployeeForm(*m_app, std::move(employee), m_window.get());
        QObject::connect(form, &EmployeeForm::saved, form, [this](const Employee &e) { m_saved.push_back(e); });
        form->open();
        return form;
    }
    // Phone and address are left out, so they stay empty unless a test sets them itself.
    static void fill(EmployeeForm *form, const QString &name, const QString &card, const QString &salary,
                     const QString &advance)
    {
        form->nameField()->setText(name);
        form->idCardField()->setText(card);
        form->salaryField()->setText(salary);
        form->advanceLimitField()->setText(advance);
    }
    static void clickSave(EmployeeForm *form) { QTest::mouseClick(form->saveButton(), Qt::LeftButton); }
    // Adds an employee through the form and answers it.
    Employee addEmployee(const QString &name, const QString &card, const QString &salary = QStringLiteral("1,000.00"))
    {
        EmployeeForm *form = openForm();
        fill(form, name, card, salary, QStringLiteral("100.00"));
        clickSave(form);
        EXPECT_TRUE(form->isClosed());
        flushDeletes();
        return m_saved.back();
    }
    // Counts direct children in the database itself, so an account left behind there shows even if
    // the chart in memory has no trace of it.
    int countUnder(const char *parentNo)
    {
        return int(m_service->database()
                       .scalar("SELECT COUNT(*) FROM accounts WHERE parentNo = ?", Json::array({parentNo}))
                       .get<qint64>());
    }
    // Both numbers must belong to existing accounts, because the lookups are dereferenced straight
    // away. The voucher goes through createBond and so changes both balances.
    void move(const QString &fromNo, const QString &toNo, double amount)
    {
        Bond b;
        b.serialNo = ServiceParts::documentCounters(*m_service).getCurrentBondNo();
        b.fromAccount = *account(fromNo)->id;
        b.fromName = account(fromNo)->name;
        b.toAccount = *account(toNo)->id;
        b.toName = account(toNo)->name;
        b.type = QStringLiteral("transfer");
        b.price = amount;
        b.createdAt = QDateTime::currentDateTime();
        ASSERT_TRUE(m_service->bondHelper().createBond(b));
    }

    // Answers of forms opened with openForm, in the order of saving. A form opened by the page's
    // own button adds nothing here.
    std::vector<Employee> m_saved;
};

TEST_F(EmployeesTest, AnEmployeeIsThreeLinkedAccounts)
{
    EmployeeForm *form = openForm();
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Add Employee"));
    // The spaces around the name are dropped on saving: the accounts below are named from "Ali
    // Hassan".
    fill(form, QStringLiteral("  Ali Hassan "), QStringLiteral("1029384756"), QStringLiteral("3,000.00"),
         QStringLiteral("500.00"));
    clickSave(form);
    clickSave(form); // a second press starts nothing
    ASSERT_EQ(m_saved.size(), 1u);
    // A reference into the vector: the next save may move its entries, so it is read only before
    // the second employee is added. The pointers in the cases below have the same limit.
    const Employee &e = m_saved[0];
    ASSERT_TRUE(e.advanceAccount && e.expenseAccount);
    struct Case
    {
        const Account *account;
        const char *number;
        const char *parent;
        QString name;
        double limit;
    };
    // The salary and the advance limit are stored as credit limits of their accounts, and the
    // expense account has 0. The names of the two linked accounts are the employee's name after a
    // fixed Arabic word.
    const Case cases[] = {
        {&e.account, "511001", "511", QStringLiteral("Ali Hassan"), 3000},
        {&*e.advanceAccount, "12801001", "12801", QStringLiteral("مسحوبات Ali Hassan"), 500},
        {&*e.expenseAccount, "518001", "518", QStringLiteral("نثريات Ali Hassan"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const Account *stored = account(QString::fromLatin1(c.number));
        ASSERT_TRUE(stored);
        // Compares the whole account, so the form's answer must agree with the service's in every
        // compared field, not just in those listed below.
        EXPECT_EQ(*stored, *c.account);
        EXPECT_EQ(stored->parentNo, QString::fromLatin1(c.parent));
        EXPECT_EQ(stored->name, c.name);
        EXPECT_DOUBLE_EQ(stored->creditLimit, c.limit);
        EXPECT_DOUBLE_EQ(stored->balance, 0);
        EXPECT_EQ(stored->taxNo, QStringLiteral("1029384756"));
        EXPECT_FALSE(stored->phone.has_value()); // empty phone and address are absent
        EXPECT_FALSE(stored->address.has_value());
        EXPECT_EQ(stored->type, account(QString::fromLatin1(c.parent))->type);
        EXPECT_EQ(stored->subType, account(QString::fromLatin1(c.parent))->subType);
        EXPECT_FALSE(stored->isPrimary || stored->isGeneral);
    }
    // The salary account is the head of the three and points to none; the other two carry its id.
    EXPECT_FALSE(e.account.relatedTo.has_value());
    EXPECT_EQ(e.advanceAccount->relatedTo, e.account.id);
    EXPECT_EQ(e.expenseAccount->relatedTo, e.account.id);
    EXPECT_EQ(floatingText(), QStringLiteral("Saved successfully"));

    // The second employee takes the numbers ending in 002 (saved on the Arabic screen).
    setLanguage(QStringLiteral("ar"));
    const Employee second = addEmployee(QStringLiteral("Sara"), QStringLiteral("55"));
    EXPECT_EQ(floatingText(), QStringLiteral("تم الحفظ بنجاح"));
    EXPECT_EQ(second.account.accountNo, QStringLiteral("511002"));
    EXPECT_EQ(second.advanceAccount->accountNo, QStringLiteral("12801002"));
    EXPECT_EQ(second.expenseAccount->accountNo, QStringLiteral("518002"));
}

TEST_F(EmployeesTest, AnUpdateKeepsNumbersIdsAndBalances)
{
    const Employee before = addEmployee(QStringLiteral("Ali"), QStringLiteral("77"));
    // One voucher touches the advance account and the next the salary account, so both have a
    // balance the update could lose.
    move(QStringLiteral("12101"), QStringLiteral("12801001"), 250); // an advance paid out
    move(QStringLiteral("511001"), QStringLiteral("12101"), 40);
    const double advanceBalance = account(QStringLiteral("12801001"))->balance;
    const double salaryBalance = account(QStringLiteral("511001"))->balance;
    // A balance of 0 would make the comparison after the update prove nothing.
    ASSERT_NE(advanceBalance, 0);

    // The form holds the employee as the list read it (balances of then).
    EmployeeForm *form = openForm(before);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Update Employee"));
    EXPECT_EQ(form->salaryField()->text(), QStringLiteral("1,000.00"));
    EXPECT_EQ(form->advanceLimitField()->text(), QStringLiteral("100.00"));
    form->nameField()->setText(QStringLiteral("Ali Omar"));
    form->phoneField()->setText(QStringLiteral("0555"));
    form->salaryField()->setText(QStringLiteral("1,200.00"));
    clickSave(form);
    ASSERT_TRUE(form->isClosed());
    const Employee after = m_saved.back();
    EXPECT_EQ(after.account.id, before.account.id);
    EXPECT_EQ(after.advanceAccount->id, before.advanceAccount->id);
    EXPECT_EQ(after.expenseAccount->id, before.expenseAccount->id);
    EXPECT_EQ(after.account.accountNo, QStringLiteral("511001"));
    EXPECT_EQ(after.advanceAccount->accountNo, QStringLiteral("12801001"));
    EXPECT_DOUBLE_EQ(account(QStringLiteral("12801001"))->balance, advanceBalance);
    EXPECT_DOUBLE_EQ(account(QStringLiteral("511001"))->balance, salaryBalance);
    EXPECT_EQ(account(QStringLiteral("511001"))->name, QStringLiteral("Ali Omar"));
    // Renaming the employee renames the linked accounts as well, each with its own leading word,
    // and the phone reaches them too.
    EXPECT_EQ(account(QStringLiteral("12801001"))->name, QStringLiteral("مسحوبات Ali Omar"));
    EXPECT_EQ(account(QStringLiteral("518001"))->name, QStringLiteral("نثريات Ali Omar"));
    EXPECT_EQ(account(QStringLiteral("518001"))->phone, QStringLiteral("0555"));
    EXPECT_DOUBLE_EQ(account(QStringLiteral("511001"))->creditLimit, 1200);
    // Still one account under each parent: the update changed the rows and made no second set.
    EXPECT_EQ(countUnder("511"), 1);
    EXPECT_EQ(countUnder("12801"), 1);

    // An employee without an advance account gets one on the next save (an account with
    // a balance or vouchers cannot be deleted: a second, untouched employee loses it).
    const Employee second = addEmployee(QStringLiteral("Sara"), QStringLiteral("78"));
    ASSERT_TRUE(second.advanceAccount);
    ASSERT_TRUE(m_service->accountHelper().deleteAccount(*second.advanceAccount));
    // Ali's advance account is the one that remains.
    EXPECT_EQ(countUnder("12801"), 1);
    // The value still holds the deleted account, so it is taken out of a copy to give the form an
    // employee without one.
    Employee withoutAdvance = second;
    withoutAdvance.advanceAccount.reset();
    form = openForm(withoutAdvance);
    // With no advance account there is no limit to read, and the field shows zero.
    EXPECT_EQ(form->advanceLimitField()->text(), QStringLiteral("0.00"));
    clickSave(form);
    ASSERT_TRUE(m_saved.back().advanceAccount);
    // The new account is linked to the salary account Sara already has, and brings the number
    // under 12801 back to two.
    EXPECT_EQ(m_saved.back().advanceAccount->relatedTo, second.account.id);
    EXPECT_EQ(countUnder("12801"), 2);
}

TEST_F(EmployeesTest, AMissingParentStoresNothing)
{
    m_service->accountHelper().deleteAccount(*account(QStringLiteral("12801")));
    // Counted after the parent is gone, so that a refused save must leave exactly this number.
    const int before = accountCount();
    EmployeeForm *form = openForm();
    fill(form, QStringLiteral("Ali"), QStringLiteral("77"), QStringLiteral("3,000.00"), QStringLiteral("500.00"));
    clickSave(form);
    // After a refusal the form stays open with its text and an enabled button, so the user can try
    // again without typing anew. The message is looked for on the form, not on the window.
    EXPECT_FALSE(form->isClosed());
    EXPECT_FALSE(form->isSaving());
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(floatingText(form), QStringLiteral("Error saving data"));
    EXPECT_EQ(accountCount(), before); // the salary account went with the rest
    // The chart in memory must have as many accounts as the table; a salary account left in memory
    // alone would show here.
    EXPECT_EQ(m_service->accounts().size(), size_t(before));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Ali"));
    EXPECT_TRUE(m_saved.empty());

    // Once the parent is back, saving again makes one salary account.
    addAccount(QStringLiteral("12801"), QStringLiteral("سلفيات الرواتب"), QStringLiteral("128"), 0, true);
    clickSave(form);
    EXPECT_TRUE(form->isClosed());
    // A trace of the refused save would show as a second account here, or as number 511002 below.
    EXPECT_EQ(countUnder("511"), 1);
    EXPECT_EQ(m_saved.back().account.accountNo, QStringLiteral("511001"));
}

TEST_F(EmployeesTest, ChecksRunOnSave)
{
    const int before = accountCount();
    EmployeeForm *form = openForm();
    // Emptied by hand so that the salary fails as a required field. The advance limit is left as
    // the form opened it, and passes.
    form->salaryField()->clear();
    clickSave(form);
    EXPECT_EQ(form->fieldError(QStringLiteral("name")), QStringLiteral("Field is required"));
    EXPECT_EQ(form->fieldError(QStringLiteral("idCard")), QStringLiteral("Field is required"));
    EXPECT_EQ(form->fieldError(QStringLiteral("salary")), QStringLiteral("Field is required"));
    EXPECT_EQ(form->fieldError(QStringLiteral("advanceLimit")), QString());
    // A lone decimal point is not empty, so it gets past the required check and fails as an
    // amount.
    form->advanceLimitField()->setText(QStringLiteral("."));
    // Typed key by key, since the refusal belongs to a single key: the minus sign is rejected and
    // the digits after it still appear. The field remembers the refusal although its text looks
    // like a good amount.
    QTest::keyClicks(form->salaryField(), QStringLiteral("-25000"));
    EXPECT_EQ(form->salaryField()->text(), QStringLiteral("25,000")); // the amount typed, no minus sign
    setLanguage(QStringLiteral("ar"));
    // The message follows the language without another save.
    EXPECT_EQ(form->fieldError(QStringLiteral("name")), QStringLiteral("الحقل مطلوب")); // shown in the new language
    clickSave(form);
    EXPECT_EQ(form->fieldError(QStringLiteral("advanceLimit")), QStringLiteral("أدخل مبلغاً صالحاً"));
    // The digits typed after the refused sign make no salary until the field is cleared.
    EXPECT_EQ(form->fieldError(QStringLiteral("salary")),
              QStringLiteral("لا يمكن إدخال رقم سالب\nامسح الحقل لكتابة الرقم من جديد"));
    EXPECT_EQ(accountCount(), before);
    EXPECT_FALSE(form->isClosed());
    // Keys typed after a refused one make no salary: "1e13" is no 113.
    setLanguage(QStringLiteral("en"));
    // Clearing the field lifts the earlier refusal. Then "e" is the refused key, and the 1, 1 and
    // 3 around it would read as 113.
    form->salaryField()->clear();
    QTest::keyClicks(form->salaryField(), QStringLiteral("1e13"));
    // A valid limit replaces the lone point.
    form->advanceLimitField()->setText(QStringLiteral("0.00"));
    clickSave(form);
    EXPECT_EQ(form->fieldError(QStringLiteral("salary")),
              QStringLiteral("Only digits and one decimal point can be entered\nClear the field to type the number again"));
    EXPECT_EQ(accountCount(), before);
    EXPECT_FALSE(form->isClosed());
}

// Refusals under the salary and the advance limit, two lines each (why a key was refused,
// and to clear the field), are read whole where they stand in Add Employee, in both
// languages at both window sizes: the dialog makes room for them.
TEST_F(EmployeesTest, RefusalsUnderTheAmountsAreReadWhole)
{
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        // Two languages at each window size: the length of the text and the room for it both
        // change.
        for (const QSize &size : kScreenSizes) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
            // Sized before the form opens, so the dialog is laid out for this window from the
            // start.
            m_window->resize(size);
            EmployeeForm *form = openForm();
            form->nameField()->setText(QStringLiteral("Sara"));
            form->idCardField()->setText(QStringLiteral("1020304050"));
            form->salaryField()->clear();
            // A minus sign here and a letter below give the two fields different reasons for the
            // refusal, each with its own first line.
            QTest::keyClicks(form->salaryField(), QStringLiteral("-25000"));
            form->advanceLimitField()->clear();
            QTest::keyClicks(form->advanceLimitField(), QStringLiteral("1e13"));
            clickSave(form);
            ASSERT_FALSE(form->isClosed());
            auto *scroll = form->findChild<QScrollArea *>();
            ASSERT_NE(scroll, nullptr);
            for (const char *name : {"salaryError", "advanceLimitError"}) {
                auto *refusal = form->findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_TRUE(refusal->isVisible()) << name;
                // One line break means two lines: the reason and the advice to clear the field.
                EXPECT_EQ(refusal->text().count(QLatin1Char('\n')), 1) << name;
                // Two things can hide text: the label may lie partly outside the scroll area's
                // visible part, or be squeezed below the height its text needs. The label's
                // rectangle is moved into the viewport's coordinates for the first, and its height
                // is compared with the size hint for the second.
                const auto whole = [&] {
                    const QRect shown(refusal->mapTo(scroll->viewport(), QPoint(0, 0)), refusal->size());
                    return scroll->viewport()->rect().contains(shown) && refusal->height() >= refusal->sizeHint().height();
                };
                // Layout and scrolling may need a few turns of the event loop after the save, so
                // the condition is waited for.
                EXPECT_TRUE(eventually(whole)) << name;
            }
            saveScreenshot(m_window.get(),
                           QStringLiteral("employee-refusals-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
            // Closed and deleted before the next round, so each round works with a fresh form.
            form->close();
            flushDeletes();
        }
    }
    setLanguage(QStringLiteral("en"));
}

TEST_F(EmployeesTest, ThePageListsPagesSearchesAndSorts)
{
    FinanceScreen *screen = openFinance();
    auto *page = qobject_cast<EmployeesPage *>(screen->currentPage());
    ASSERT_TRUE(page);
    // The page's first load is waited for; after it, loadData, paging, sorting and searching are
    // read straight away.
    ASSERT_TRUE(eventually([page] { return !page->isLoading() && page->showsEmptyNotice(); }));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("totalLabel"))->text(), QStringLiteral("Total: 0"));
    EXPECT_FALSE(page->pageBar()->isVisible());
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("noEmployeesText"))->text(), QStringLiteral("No Employees found"));
    EXPECT_EQ(page->order(), ListOrder::NewestFirst);
    EXPECT_EQ(page->sortChoice()->currentText(), QStringLiteral("Newest First"));

    // Added from the empty notice: the list reloads in place.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("emptyAddEmployeeButton")), Qt::LeftButton);
    // This form was opened by the page, so it is looked up as an overlay, and its save makes the
    // page reload by itself.
    auto *form = openOverlayDialog<EmployeeForm>();
    ASSERT_TRUE(form);
    fill(form, QStringLiteral("Employee 01"), QStringLiteral("CARD-01"), QStringLiteral("1,001.00"), QStringLiteral("0.00"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(page->total(), 1);
    EXPECT_FALSE(page->showsEmptyNotice());
    // Employees 02 to 13 get cards CARD-02 to CARD-13 and salaries 1,002.00 to 1,013.00. The
    // salaries differ, so sorting by them has one right answer.
    for (int i = 2; i <= 13; ++i)
        addEmployee(QStringLiteral("Employee %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("CARD-%1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("1,0%1.00").arg(i, 2, 10, QLatin1Char('0')));
    // A salary account without a card, with a negative balance; deeper accounts are not employees.
    addAccount(QStringLiteral("511777"), QStringLiteral("No card"), QStringLiteral("511"), -15);
    // Its parent is 511001 and not 511, so it must not be listed: thirteen employees and the one
    // without a card make 14.
    addAccount(QStringLiteral("511001001"), QStringLiteral("Deeper"), QStringLiteral("511001"));
    // These accounts were added behind the page's back, so the reload is asked for.
    page->loadData();
    EXPECT_EQ(page->total(), 14);
    // Twelve rows on the first page leave two for the second.
    EXPECT_EQ(page->rows().size(), 12);
    EXPECT_EQ(page->pageBar()->totalPages(), 2);
    page->setPage(2);
    EXPECT_EQ(page->rows().size(), 2);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("totalLabel"))->text(), QStringLiteral("Total: 14"));

    // Sorting returns to page 1.
    page->setSortIndex(2); // Name A-Z
    // The page stood on 2 before the sort.
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(page->employees().front().account.name, QStringLiteral("Employee 01"));
    page->setSortIndex(4); // Salary high to low
    EXPECT_EQ(page->employees().front().account.name, QStringLiteral("Employee 13"));
    auto *top = qobject_cast<EmployeeRow *>(page->rows().front());
    // Cell 2 shows the salary and cell 4 the advance limit, here the 100.00 that addEmployee
    // gives.
    EXPECT_EQ(top->cellText(2), QStringLiteral("1,013.00"));
    EXPECT_EQ(top->cellText(4), QStringLiteral("100.00"));
    EXPECT_EQ(top->cellColour(4), QStringLiteral("orange"));

    // The card number finds its employee; the row without a card or advance shows N/A.
    page->setPage(2);
    // Part of a card number is enough: "RD-07" lies inside "CARD-07".
    page->searchField()->setText(QStringLiteral("RD-07"));
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(page->total(), 1);
    EXPECT_EQ(page->employees().front().account.name, QStringLiteral("Employee 07"));
    page->searchField()->setText(QStringLiteral("No card"));
    ASSERT_EQ(page->rows().size(), 1);
    auto *row = qobject_cast<EmployeeRow *>(page->rows().front());
    EXPECT_EQ(row->cellText(0), QStringLiteral("N/A"));
    EXPECT_EQ(row->cellText(4), QStringLiteral("N/A"));
    EXPECT_EQ(row->cellText(5), QStringLiteral("N/A"));
    EXPECT_EQ(row->cellColour(5), QStringLiteral("grey"));
    // The balance of the salary account itself, shown with its sign and in red because it is
    // negative.
    EXPECT_EQ(row->cellText(3), QStringLiteral("-15.00"));
    EXPECT_EQ(row->cellColour(3), QStringLiteral("red"));
    EXPECT_EQ(row->findChild<QPushButton *>(QStringLiteral("editEmployeeButton"))->toolTip(), QStringLiteral("Edit Employee"));

    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("totalLabel"))->text(), QStringLiteral("الإجمالي: 1"));
    EXPECT_EQ(page->sortChoice()->currentText(), QStringLiteral("الراتب (من الأعلى إلى الأدنى)"));
    // The row's missing values and its tip follow the language.
    row = qobject_cast<EmployeeRow *>(page->rows().front());
    EXPECT_EQ(row->cellText(0), QStringLiteral("غير متوفر"));
    EXPECT_EQ(row->cellText(5), QStringLiteral("غير متوفر"));
    EXPECT_EQ(row->findChild<QPushButton *>(QStringLiteral("editEmployeeButton"))->toolTip(), QStringLiteral("تعديل الموظف"));
}

TEST_F(EmployeesTest, AFailedLoadSaysSo)
{
    addEmployee(QStringLiteral("Ali"), QStringLiteral("77"));
    FinanceScreen *screen = openFinance();
    auto *page = qobject_cast<EmployeesPage *>(screen->currentPage());
    // Waits until the employee is listed, so that the total of 0 below comes from the failed load
    // and not from a page still empty.
    ASSERT_TRUE(page && eventually([page] { return !page->isLoading() && page->total() == 1; }));
    // The renamed table makes the next query fail.
    m_service->database().execute("ALTER TABLE accounts RENAME TO accounts_gone");
    page->loadData();
    EXPECT_FALSE(page->isLoading());
    // The old rows do not stay after a failed load: the total drops to 0 and the empty notice
    // appears, with the error message beside it.
    EXPECT_EQ(page->total(), 0);
    EXPECT_TRUE(page->showsEmptyNotice());
    EXPECT_EQ(floatingText(), QStringLiteral("Error loading data"));
    // The table gets its name back before the fixture is torn down.
    m_service->database().execute("ALTER TABLE accounts_gone RENAME TO accounts");
}
