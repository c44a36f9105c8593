/*
 * Fills a test store with sales, notes and contacts that differ in the ways a screen can show
 * them, then drives the real sales and contact screens through their dialogs and takes a picture
 * of each state. The sales test stores its data before opening the list and reuses the kept sales
 * to open each adjustment dialog. The contacts test inserts accounts directly and visits the two
 * contact routes in turn. Both switch language in a loop with Arabic last, so steps after a loop
 * start in Arabic.
 */
#include "sales_screens_fixture.h"

#include "screens/contacts/contacts_screen.h"
#include "screens/sales/credit_debit_return_option.h"
#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "screens/sales/sales_screen.h"
#include "screens/settings/contact_line_dialog.h"
#include "services/database_service.h"
#include "services/helpers/sales_helper.h"
#include "widgets/document_list.h"


namespace {
class SalesScreenshotsTest : public SalesScreensTest
{
protected:
    void shoot(const QString &name) { shootAtScreenSizes(name, 800); }
    // Needs an open store and runs before the sales screen opens. Payment types repeat every four
    // sales and dates go back a day at a time, so sale 0 is today's cash sale and sale 7 is a week
    // old.
    void storeSales()
    {
        const QStringList types = {"Cash", "E-Payment", "Dual", "Delayed"};
        for (int i = 0; i < 8; ++i) {
            QList<SellItem> lines = {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2 + i, 50, 7.5, i % 4 == 1 ? 2.5 : 0)};
            // Sales 0, 3 and 6 get this second line. The test relies on it when it fills index 1
            // in the dialogs of sales 0 and 3.
            if (i % 3 == 0)
                lines.append(line(QStringLiteral("juice"), QStringLiteral("u-can"), 4, 5, 0.75));
            m_sales.push_back(storeSale(types[i % 4], lines, QDateTime::currentDateTime().addDays(-i)));
        }
        SalesHelper &helper = m_service->salesHelper();
        // Taken only after the loop, because push_back may reallocate the vector and leave an
        // earlier reference dangling.
        const Sell &first = m_sales[0];
        // Sale 0 sold 2 water and 4 juice. This takes 1 water back, the credit then lowers 1 water
        // by 5, and the debit raises all 4 juice by 1; each tax is 15% of its amount, such as 0.75
        // on 5.
        helper.processReturn(false, *first.id, QStringLiteral("Broken"),
                             {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 50, 7.5)}, QStringLiteral("u"),
                             QStringLiteral("Clerk"));
        helper.createCreditNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 5, 0.75)}, *first.id, QString(),
                                QStringLiteral("u"), QStringLiteral("Clerk"));
        helper.createDebitNote({line(QStringLiteral("juice"), QStringLiteral("u-can"), 4, 1, 0.15)}, *first.id, QString(),
                               QStringLiteral("u"), QStringLiteral("Clerk"));
        // The repair carries the juice id but its own names and price, so the id alone can't tell
        // the two apart.
        SellItem repair = line(QStringLiteral("juice"), QStringLiteral("u-can"), 1, 200, 30);
        repair.name = QStringLiteral("تصليح");
        repair.nameEn = QStringLiteral("Repair");
        m_mixed = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                     line(QStringLiteral("water"), QStringLiteral("u-bottle"), 3, 45, 6.75),
                                                     line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 5, 0.75), repair});
    }
    // Indexed by age in days. The entries are the sales as first stored, before the return and
    // notes made on sale 0.
    std::vector<Sell> m_sales;
    Sell m_mixed;
};
} // namespace

// Pictures for looking at the screens (SARVO_SCREENSHOTS=folder); without the variable
// it only walks them in both languages.
TEST_F(SalesScreenshotsTest, SalesListChooserAndDialogsInBothLanguages)
{
    openStore();
    storeSales();
    openSales();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        shoot(QStringLiteral("sales_") + language);
        salesScreen()->viewOptions(m_sales[3]);
        shoot(QStringLiteral("chooser_") + language);
        closeOverlayDialogs();

        salesScreen()->openAdjustment(m_sales[0], QStringLiteral("return"));
        auto *dialog = openOverlayDialog<SaleReturnDialog>();
        ASSERT_TRUE(dialog);
        dialog->enterQuantity(0, QStringLiteral("1"));
        // 9 is more than the 4 juice sold, so the picture shows how the dialog treats a quantity
        // over the limit.
        dialog->enterQuantity(1, QStringLiteral("9"));
        shoot(QStringLiteral("sale_return_") + language);
        closeOverlayDialogs();

        // The first sale after its notes: prices as the notes left them.
        salesScreen()->openAdjustment(m_sales[0], QStringLiteral("credit"));
        ASSERT_TRUE(openOverlayDialog<CreditNoteDialog>());
        shoot(QStringLiteral("credit_note_after_notes_") + language);
        closeOverlayDialogs();

        salesScreen()->openAdjustment(m_sales[1], QStringLiteral("return"));
        openOverlayDialog<SaleReturnDialog>()->setFullReturn(true);
        shoot(QStringLiteral("sale_return_full_") + language);
        closeOverlayDialogs();

        salesScreen()->openAdjustment(m_sales[3], QStringLiteral("credit"));
        auto *credit = openOverlayDialog<CreditNoteDialog>();
        ASSERT_TRUE(credit);
        // The water sold at 50, so a credit goes below that price; the debit further down goes
        // above the juice's 5 with 6.
        credit->enterPrice(0, QStringLiteral("45"));
        shoot(QStringLiteral("credit_note_") + language);
        closeOverlayDialogs();

        salesScreen()->openAdjustment(m_sales[3], QStringLiteral("debit"));
        auto *debit = openOverlayDialog<DebitNoteDialog>();
        ASSERT_TRUE(debit);
        debit->enterPrice(1, QStringLiteral("6"));
        shoot(QStringLiteral("debit_note_") + language);
        closeOverlayDialogs();

        // One item on two lines at two prices and a service under another item's id: a
        // tile per sold line, a card per product.
        salesScreen()->openAdjustment(m_mixed, QStringLiteral("return"));
        auto *lines = openOverlayDialog<SaleReturnDialog>();
        ASSERT_TRUE(lines);
        // Indexes here count sold lines, so 1 is the water sold at 45, not the juice.
        lines->enterQuantity(1, QStringLiteral("1"));
        shoot(QStringLiteral("sale_return_lines_") + language);
        closeOverlayDialogs();
        salesScreen()->openAdjustment(m_mixed, QStringLiteral("credit"));
        auto *products = openOverlayDialog<CreditNoteDialog>();
        ASSERT_TRUE(products);
        // Indexes here count products: both water lines share card 0, juice is 1 and the repair is
        // 2. 150 is therefore a reduction from the repair's 200.
        products->enterPrice(2, QStringLiteral("150"));
        shoot(QStringLiteral("credit_note_products_") + language);
        closeOverlayDialogs();
    }
    // The loop ended in Arabic, which is why the empty picture has ar in its name. The list must
    // settle before its total is read.
    list()->searchField()->setText(QStringLiteral("nothing"));
    ASSERT_TRUE(listSettles(list()));
    shoot(QStringLiteral("sales_empty_ar"));
    EXPECT_EQ(list()->total(), 0);
}

TEST_F(SalesScreenshotsTest, ContactListsAndContactDialogInBothLanguages)
{
    openStore();
    Database &db = m_service->database();
    const char *names[] = {"Omar Bakery", "Zaid Market", "Al Noor Pharmacy", "Hessa Flowers", "Riyadh Catering Company Limited"};
    for (int i = 0; i < 5; ++i) {
        for (const char *group : {"125", "211"}) {
            Account account;
            // Pads the number to three digits: i = 0 in group 125 gives acc-125002. The same five
            // names go into both groups, ten accounts in all.
            account.id = QStringLiteral("acc-%1%2").arg(QString::fromLatin1(group)).arg(i + 2, 3, 10, QLatin1Char('0'));
            account.accountNo = QStringLiteral("%1%2").arg(QString::fromLatin1(group)).arg(i + 2, 3, 10, QLatin1Char('0'));
            account.name = QString::fromLatin1(names[i]);
            account.type = QStringLiteral("debtor");
            account.subType = QStringLiteral("budget");
            account.parentNo = QString::fromLatin1(group);
            // The optional fields vary by row: account 1 has neither phone nor tax number, account
            // 3 only a tax number, and the even ones have both. Account 4 adds a long name and
            // address to strain the layout.
            if (i % 2 == 0)
                account.phone = QStringLiteral("05512345%1").arg(i);
            if (i != 1)
                account.taxNo = QStringLiteral("30011122%1").arg(i);
            account.address = i == 4 ? QStringLiteral("King Fahd Road, Olaya District, Building 12, Floor 3, Riyadh 12211")
                                     : QStringLiteral("Riyadh");
            // Runs from -251 through 0 to 251, so negative, zero and positive balances all appear.
            account.balance = (i - 2) * 125.5;
            account.creditLimit = 1000 * i;
            db.insert("accounts", account.toMap());
        }
    }
    // The rows went straight into the table, so the chart is reloaded before a screen asks for
    // accounts.
    m_service->accountChart().reload();
    for (const QString &route : {QStringLiteral("/customers"), QStringLiteral("/suppliers")}) {
        ASSERT_TRUE(m_router->push(route));
        auto *screen = qobject_cast<ContactsScreen *>(m_router->top());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(eventually([screen] { return !screen->isLoading() && screen->isVisible(); }));
        const QString name = route.mid(1);
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            setLanguage(language);
            shoot(name + QStringLiteral("_") + language);
        }
        // Still in Arabic from the loop. The walkthrough test is the one that checks the refusal
        // message itself; here it is only pictured.
        screen->confirmDelete(screen->accounts().front());
        shoot(name + QStringLiteral("_refused_ar"));
        setLanguage(QStringLiteral("en"));
        screen->searchField()->setText(QStringLiteral("nobody"));
        shoot(name + QStringLiteral("_empty_en"));
        m_router->pop();
    }
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        auto *dialog = new ContactLineDialog(m_window.get());
        dialog->open();
        // Sends real key events, so the field handles the number as typed input instead of having
        // its text set.
        QTest::keyClicks(dialog->field(), QStringLiteral("0551234567"));
        shoot(QStringLiteral("contact_line_") + language);
        closeOverlayDialogs();
    }
}
