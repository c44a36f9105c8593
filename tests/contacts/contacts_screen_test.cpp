/*
 * Drives the customers and suppliers lists on a store database: building the filter, searching,
 * sorting, paging, deleting and adding. The filter test calls static functions and needs no store;
 * the fixture tests call openStore first, then push a route and read the screen the router puts on
 * top. Test accounts go straight into the table, with the account chart reloaded behind them, so a
 * screen that is already open has to load again to show them. A deletion is followed from
 * confirmDelete, which refuses or returns an alert, through startDelete to the stored row and the
 * queued change.
 */
#include "sales_screens_fixture.h"

#include "screens/contacts/contact_row.h"
#include "screens/contacts/contacts_screen.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "widgets/account_form.h"
#include "widgets/delete_alert.h"
#include "widgets/page_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The tests count on openStore leaving one customer, Layla Stores, and one supplier, Nour Trading;
// the expected names and totals include them.
class ContactsScreenTest : public SalesScreensTest
{
protected:
    // Waits until the screen is visible and has finished loading, so callers can read rows and
    // totals at once. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value; a failed cast therefore returns null after the wait runs out.
    ContactsScreen *openContacts(const QString &route)
    {
        EXPECT_TRUE(m_router->push(route));
        auto *screen = qobject_cast<ContactsScreen *>(m_router->top());
        EXPECT_TRUE(screen);
        EXPECT_TRUE(eventually([screen] { return screen && screen->isVisible() && !screen->isLoading(); }));
        return screen;
    }
    // The number decides the rest: a 125 prefix makes a debtor, anything else a creditor, and the
    // first three digits become the parent, so 125002 goes under 125. The id is "acc-" plus the
    // number, which lets a test look an account up without keeping the returned record.
    Account addContact(const QString &no, const QString &name, const QString &phone = QString(),
                       const QString &taxNo = QString(), double balance = 0)
    {
        Account account;
        account.id = QStringLiteral("acc-") + no;
        account.name = name;
        account.accountNo = no;
        account.type = no.startsWith(QLatin1String("125")) ? QStringLiteral("debtor") : QStringLiteral("creditor");
        account.subType = QStringLiteral("budget");
        account.parentNo = no.left(3);
        // An empty argument leaves the field unset rather than storing an empty text; the row test
        // needs an account with no phone at all.
        if (!phone.isEmpty())
            account.phone = phone;
        if (!taxNo.isEmpty())
            account.taxNo = taxNo;
        account.balance = balance;
        account.creditLimit = 1000;
        // The insert bypasses the form and the helper, so the chart must be reloaded after it, not
        // before, to take the new row in.
        m_service->database().insert("accounts", account.toMap());
        m_service->accountChart().reload();
        return account;
    }
    // Names of the current page only, in the order shown, so a comparison checks the sort as well
    // as the content.
    static QStringList names(ContactsScreen *screen)
    {
        QStringList out;
        for (const Account &a : screen->accounts())
            out << a.name;
        return out;
    }
    // Asks the table rather than the screen, so a row that merely vanished from the list still
    // counts as 1.
    int accountCount(const QString &id)
    {
        return int(m_service->database().scalar("SELECT COUNT(*) FROM accounts WHERE id = ?", Json::array({ss(id)})).get<qint64>());
    }
};

} // namespace

TEST(ContactsFilter, GroupAndSearchBecomeClauseAndArguments)
{
    // Five placeholders, filled in order: the group, the text between % signs for number and name,
    // then the bare text for phone and tax number.
    const std::string search =
        "parentNo = ? and (accountNo LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\' or phone = ? or taxNo = ?)";
    struct Case
    {
        std::optional<QString> group;
        QString text;
        std::string where;
        Json args;
    };
    // A missing group binds null, and in SQL "parentNo = NULL" matches no row, so the list comes
    // out empty instead of showing every account. A single space counts as a search and is not
    // trimmed, while quotes travel as arguments and never enter the clause.
    const std::vector<Case> cases = {
        {QStringLiteral("125"), QString(), "parentNo = ?", Json::array({"125"})},
        {std::nullopt, QString(), "parentNo = ?", Json::array({nullptr})},
        {QStringLiteral("211"), QStringLiteral("05"), search, Json::array({"211", "%05%", "%05%", "05", "05"})},
        {QStringLiteral("125"), QStringLiteral(" "), search, Json::array({"125", "% %", "% %", " ", " "})},
        // The wildcards and the escape stand for themselves.
        {QStringLiteral("125"), QStringLiteral("5%_\\"), search,
         Json::array({"125", "%5\\%\\_\\\\%", "%5\\%\\_\\\\%", "5%_\\", "5%_\\"})},
        {QStringLiteral("125"), QStringLiteral("a') or 1=1 --"), search,
         Json::array({"125", "%a') or 1=1 --%", "%a') or 1=1 --%", "a') or 1=1 --", "a') or 1=1 --"})},
    };
    for (const Case &c : cases) {
        const Filter filter = ContactsScreen::buildFilter(c.group, c.text);
        EXPECT_EQ(filter.clause, c.where);
        EXPECT_EQ(filter.args, c.args);
    }
    const std::pair<double, QColor> colours[] = {{0.01, ContactRow::getBalanceColor(1)},
                                                 {-0.01, ContactRow::getBalanceColor(-1)}};
    // The colour follows the sign and not the size: 0.01 looks like 500, and -0.01 like -500. NaN
    // takes the colour of zero.
    EXPECT_NE(colours[0].second, colours[1].second);
    EXPECT_EQ(ContactRow::getBalanceColor(0.01), ContactRow::getBalanceColor(500));
    EXPECT_EQ(ContactRow::getBalanceColor(-0.01), ContactRow::getBalanceColor(-500));
    EXPECT_EQ(ContactRow::getBalanceColor(0), ContactRow::getBalanceColor(std::nan("")));
    EXPECT_NE(ContactRow::getBalanceColor(0), ContactRow::getBalanceColor(0.01));
    // A full last page must not open an empty one: 24 accounts fill two pages exactly, and the
    // 25th starts a third.
    EXPECT_EQ(ContactsScreen::pageCount(24), 2);
    EXPECT_EQ(ContactsScreen::pageCount(25), 3);
}

// Only the group's accounts; number and name match inside, phone and tax number whole.
TEST_F(ContactsScreenTest, ListsSearchesAndSortsTheGroup)
{
    openStore();
    addContact(QStringLiteral("125002"), QStringLiteral("Omar Bakery"), QStringLiteral("0551234567"), QStringLiteral("300111"), 250);
    addContact(QStringLiteral("125003"), QStringLiteral("Zaid Market"), QString(), QStringLiteral("300222"), -40);
    ContactsScreen *customers = openContacts(QStringLiteral("/customers"));
    // Newest first is the order a fresh screen starts with, so the account added last, Zaid
    // Market, leads.
    EXPECT_EQ(customers->order(), ListOrder::NewestFirst);
    EXPECT_EQ(customers->sortChoice()->currentText(), QStringLiteral("Newest First"));
    EXPECT_EQ(customers->sortChoice()->itemText(4), QStringLiteral("Highest Balance"));
    EXPECT_EQ(names(customers), (QStringList{"Zaid Market", "Omar Bakery", "Layla Stores"}));
    EXPECT_EQ(customers->totalLabel()->text(), QStringLiteral("Total: 3"));
    struct Search
    {
        QString text;
        QStringList found;
    };
    // "bak" finds Bakery, so case does not matter. "055123" is only the start of a phone number
    // and finds nothing, and "Nour" belongs to the suppliers' group.
    const std::vector<Search> searches = {{"bak", {"Omar Bakery"}},       {"12500", {"Zaid Market", "Omar Bakery", "Layla Stores"}},
                                          {"0551234567", {"Omar Bakery"}}, {"055123", {}},
                                          {"300222", {"Zaid Market"}},     {"Nour", {}}};
    for (const Search &s : searches) {
        // The names are read right after setText with no waiting, so the search has to reload the
        // list within the call.
        customers->searchField()->setText(s.text);
        EXPECT_EQ(names(customers), s.found) << s.text.toStdString();
    }
    customers->searchField()->clear();
    // Index 4 is "Highest Balance", so Omar Bakery with 250 comes before Zaid Market with -40.
    customers->setSortIndex(4);
    EXPECT_EQ(names(customers).first(), QStringLiteral("Omar Bakery"));
    customers->setSortIndex(2);
    EXPECT_EQ(names(customers).first(), QStringLiteral("Layla Stores"));

    // The row: the tax line without a phone, the balance in its colour.
    auto *zaid = qobject_cast<ContactRow *>(customers->rows().last());
    // Zaid Market is the last row under the sort chosen just above; another sort there would put a
    // different contact here.
    ASSERT_TRUE(zaid);
    EXPECT_FALSE(zaid->findChild<QLabel *>(QStringLiteral("phoneText")));
    EXPECT_EQ(zaid->findChild<QLabel *>(QStringLiteral("taxText"))->text(), QStringLiteral("Tax: 300222"));
    EXPECT_EQ(zaid->findChild<QLabel *>(QStringLiteral("balanceText"))->text(), QStringLiteral("-40.00"));

    ContactsScreen *suppliers = openContacts(QStringLiteral("/suppliers"));
    EXPECT_EQ(names(suppliers), QStringList{QStringLiteral("Nour Trading")});
    EXPECT_EQ(suppliers->sortChoice()->itemText(4), QStringLiteral("Highest Amount"));
    EXPECT_EQ(suppliers->addButton()->text(), QStringLiteral("Add Supplier"));
    // The language changes while the screen is open, so its texts must be renewed in place,
    // including the sort items already in the box.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(suppliers->addButton()->text(), QStringLiteral("إضافة مورد"));
    EXPECT_EQ(suppliers->sortChoice()->itemText(4), QStringLiteral("أعلى مبلغ"));
}

// Twelve a page; deleting the only account of the last page steps back a page.
TEST_F(ContactsScreenTest, PagesAndStepsBackWhenTheLastPageEmpties)
{
    openStore();
    // Adds 24 accounts, 125002 to 125025, the counter padded to two digits. With the store's own
    // customer that makes 25: two pages of twelve and one account on the third.
    for (int i = 2; i <= 25; ++i)
        addContact(QStringLiteral("1250%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Customer %1").arg(i));
    ContactsScreen *screen = openContacts(QStringLiteral("/customers"));
    EXPECT_EQ(screen->total(), 25);
    EXPECT_EQ(screen->pageBar()->totalPages(), 3);
    screen->setPage(3);
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(screen->accounts().size(), 1u);
    const Account last = screen->accounts().front();
    DeleteAlert *alert = screen->confirmDelete(last);
    ASSERT_TRUE(alert);
    alert->startDelete();
    // The deletion ends after startDelete has returned, so the page and totals are read only once
    // the dialog is gone.
    ASSERT_TRUE(eventually([&] { return openOverlayDialogs().isEmpty(); }));
    EXPECT_EQ(accountCount(*last.id), 0);
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->accounts().size(), 12u);
    EXPECT_EQ(screen->total(), 24);
    // The search starts from page 2. At most seven names contain "Customer 2" (2 and 20 to 25),
    // less than one page, so staying on page 2 would show nothing.
    screen->searchField()->setText(QStringLiteral("Customer 2"));
    EXPECT_EQ(screen->currentPage(), 1);
}

// A deletion is refused for a balance and for every record that names the account; a
// clean account goes in one transaction that queues its deletion.
TEST_F(ContactsScreenTest, DeletionRefusedForEachReasonAllowedWhenClean)
{
    openStore();
    Database &db = m_service->database();
    AccountHelper &helper = m_service->accountHelper();
    // One obstacle per account: make adds the single thing that should block the deletion of the
    // account with that number.
    struct Reason
    {
        QString no;
        std::function<void(const Account &)> make;
    };
    // Both signs of the smallest balance are tried, and a bond is tried from either side. The
    // purchase needs a 211 account because it names a supplier.
    const std::vector<Reason> reasons = {
        {"125010", [&](const Account &a) { db.execute("UPDATE accounts SET balance = 0.01 WHERE id = ?", Json::array({ss(*a.id)})); }},
        {"125011", [&](const Account &a) { db.execute("UPDATE accounts SET balance = -0.01 WHERE id = ?", Json::array({ss(*a.id)})); }},
        {"125012",
         [&](const Account &a) {
             db.execute("INSERT INTO bonds (id, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt)"
                        " VALUES ('b1', ?, 'x', 'acc-other', 'y', 'u', 'U', 'receipt', 5, '2026-01-01T00:00:00')",
                        Json::array({ss(*a.id)}));
         }},
        {"125013",
         [&](const Account &a) {
             db.execute("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, createdAt)"
                        " VALUES ('b2', '2', 'acc-other', 'x', ?, 'y', 'u', 'U', 'receipt', 5, '2026-01-01T00:00:00')",
                        Json::array({ss(*a.id)}));
         }},
        {"125014", [&](const Account &a) { db.execute("INSERT INTO sales (id, invoiceNo, customer, type, total) VALUES ('s1', 'x1', ?, 'Delayed', 1)", Json::array({ss(*a.id)})); }},
        {"211014", [&](const Account &a) { db.execute("INSERT INTO purchases (id, invoiceNo, supplier, type, total) VALUES ('p1', 'y1', ?, 'Delayed', 1)", Json::array({ss(*a.id)})); }},
        {"125015",
         [&](const Account &a) {
             db.execute("INSERT INTO price_previews (id, previewNo, customer, user, userName, createdAt)"
                        " VALUES ('q1', 'q1', ?, 'u', 'U', '2026-01-01T00:00:00')",
                        Json::array({ss(*a.id)}));
         }},
        {"125016",
         [&](const Account &a) {
             // addContact would place 1250161 under 125, its first three digits, so the parent is
             // then changed to 125016 to make it a real child.
             const Account branch = addContact(QStringLiteral("1250161"), QStringLiteral("Branch"));
             db.execute("UPDATE accounts SET parentNo = ? WHERE id = ?", Json::array({ss(a.accountNo), ss(*branch.id)}));
         }},
    };
    for (const Reason &r : reasons) {
        const Account account = addContact(r.no, QStringLiteral("Refused ") + r.no);
        r.make(account);
        // The record passed in was made before the obstacle and still has a balance of 0, so the
        // refusal must come from what is stored.
        EXPECT_TRUE(helper.deletionRefusal(account).has_value()) << r.no.toStdString();
        EXPECT_EQ(helper.deleteAccount(account), 0) << r.no.toStdString();
        EXPECT_EQ(accountCount(*account.id), 1) << r.no.toStdString();
    }
    ContactsScreen *screen = openContacts(QStringLiteral("/customers"));
    const Account refused = *helper.findAccount(QStringLiteral("acc-125010"));
    // A refusal opens no alert: the caller gets null and the reason appears as a floating message.
    EXPECT_EQ(screen->confirmDelete(refused), nullptr);
    EXPECT_EQ(floatingText(), QStringLiteral("This account has a balance or transactions and cannot be deleted"));
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    setLanguage(QStringLiteral("ar"));
    screen->confirmDelete(refused);
    EXPECT_EQ(floatingText(), QStringLiteral("لا يمكن حذف حساب له رصيد أو حركات"));
    setLanguage(QStringLiteral("en"));

    // A balance that rounds to 0.00 and nothing naming it: deleted and queued.
    const Account clean = addContact(QStringLiteral("125020"), QStringLiteral("Clean"), QString(), QString(), 0.004);
    // The account was added after the screen had loaded, so the list is loaded again before the
    // deletion starts.
    screen->loadData();
    DeleteAlert *alert = screen->confirmDelete(clean);
    ASSERT_TRUE(alert);
    alert->startDelete();
    // Waits for the state to leave Deleting, which success and failure both do, so a failure shows
    // up in the next check and not as a timeout.
    ASSERT_TRUE(eventually([&] { return alert->state() != DeleteAlert::State::Deleting; }));
    EXPECT_EQ(alert->state(), DeleteAlert::State::Deleted);
    EXPECT_EQ(accountCount(*clean.id), 0);
    // Exactly one entry: the refused attempts above must not have queued anything.
    EXPECT_EQ(queued(QStringLiteral("accounts"), QStringLiteral("DELETE")), 1);
    EXPECT_EQ(m_service->accountByNo(QStringLiteral("125020")), nullptr);
}

// The right is checked when the deletion runs: without it nothing is deleted.
TEST_F(ContactsScreenTest, DeletionRechecksTheRightWhenItRuns)
{
    openStore();
    const Account clean = addContact(QStringLiteral("211002"), QStringLiteral("Gulf Supply"));
    ContactsScreen *screen = openContacts(QStringLiteral("/suppliers"));
    DeleteAlert *alert = screen->confirmDelete(clean);
    ASSERT_TRUE(alert);
    // The user changes while the alert is already open. The new one holds the customers right
    // only, and the account is a supplier.
    m_app->setUser(addUser(QStringLiteral("Seller"), QStringLiteral("seller"), QStringLiteral("secret3"), {QStringLiteral("customers")}));
    alert->startDelete();
    ASSERT_TRUE(eventually([&] { return alert->state() != DeleteAlert::State::Deleting; }));
    EXPECT_EQ(alert->state(), DeleteAlert::State::Failed);
    EXPECT_EQ(accountCount(*clean.id), 1);
    EXPECT_EQ(queued(QStringLiteral("accounts"), QStringLiteral("DELETE")), 0);
}

// The form adds under the group and the page loads again however it closes; without the
// group account there is nothing to add to and nothing to edit.
TEST_F(ContactsScreenTest, AddThroughTheFormAndNoGroupNoAdd)
{
    openStore();
    ContactsScreen *screen = openContacts(QStringLiteral("/customers"));
    screen->addButton()->click();
    auto *form = openOverlayDialog<AccountForm>();
    ASSERT_TRUE(form);
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("New Client"));
    form->save();
    ASSERT_TRUE(eventually([&] { return openOverlayDialogs().isEmpty(); }));
    // The store's customer plus the new one; the test does not call loadData, so the screen has
    // reloaded by itself.
    EXPECT_EQ(screen->total(), 2);
    screen->searchField()->setText(QStringLiteral("New"));
    ASSERT_EQ(names(screen), QStringList{QStringLiteral("New Client")});
    // Only the name was typed, so the parent number comes from the screen's group.
    EXPECT_EQ(screen->accounts().front().parentNo, QStringLiteral("125"));
    screen->searchField()->clear();

    // Removes the group's own row, not the contacts under it. The search was cleared first, so a
    // total of 0 can only come from the missing group.
    m_service->database().execute("DELETE FROM accounts WHERE accountNo = '125'");
    m_service->accountChart().reload();
    screen->loadData();
    EXPECT_EQ(screen->total(), 0);
    // isVisibleTo asks whether the button itself is hidden within the screen, whatever the state
    // of the window around it.
    EXPECT_FALSE(screen->addButton()->isVisibleTo(screen));
    EXPECT_FALSE(screen->emptyAddButton()->isVisibleTo(screen));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No Customers found"));
    EXPECT_EQ(screen->openForm(), nullptr);
}
