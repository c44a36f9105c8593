/*
 * Gives the sales screen tests a stocked store with two accounts and a signed-in clerk, and stores
 * sales for them without going through the checkout screen. openStore must run first: storeSale
 * reads the user it signs in and the customer account it inserts. openSales then pushes the sales
 * route and waits for the list. Because openStore ends by emptying the sync queue, queued() counts
 * what the test's own steps added.
 */
#include "sales_screens_fixture.h"
#include "seeded_admin.h"

#include "models/account.h"
#include "models/sell_item_list.h"
#include "screens/contacts/contact_screens.h"
#include "screens/sales/sales_screen.h"
#include "screens/sales/sales_screens.h"
#include "screens/shell/shell_screens.h"
#include "services/alert_stack.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "widgets/document_list.h"
#include "widgets/floating_message.h"

void SalesScreensTest::TearDown()
{
    // The base class releases the service here, whose alert stack was given a plain pointer to the
    // overlay, so the overlay is dropped only afterwards.
    ScreensTest::TearDown();
    m_alertOverlay.reset();
}

void SalesScreensTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerSalesScreens(*m_router, *m_app);
    registerContactScreens(*m_router, *m_app);
}

void SalesScreensTest::openStore()
{
    open();
    seedDeviceData(*m_service);
    m_alertOverlay = std::make_unique<QObject>();
    // The fixture keeps ownership of the overlay; TearDown decides when it goes.
    m_service->alertStack().setOverlay(m_alertOverlay.get());
    Database &db = m_service->database();
    addWaterAndJuice(100);

    const auto addAccount = [&db](const QString &no, const QString &name, const QString &parent, const QString &type) {
        Account account;
        account.id = QStringLiteral("acc-") + no;
        account.name = name;
        account.accountNo = no;
        account.type = type;
        account.subType = QStringLiteral("budget");
        account.parentNo = parent;
        account.creditLimit = 5000;
        db.insert("accounts", account.toMap());
    };
    addAccount(QStringLiteral("125001"), QStringLiteral("Layla Stores"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
    // The accounts were inserted straight into the table, so the chart is loaded again to take
    // them in.
    m_service->accountChart().reload();

    const User clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("secret1"),
                               {QStringLiteral("sales"), QStringLiteral("customers"), QStringLiteral("suppliers")});
    // The router's permission check reads the roles of this user, so the clerk's three roles
    // decide which screens the test may open.
    m_app->setUser(clerk);
    // Drops whatever the seeding above queued, so that a test can count from zero.
    db.execute("DELETE FROM sync_queue");
}

void SalesScreensTest::openSales()
{
    ASSERT_TRUE(m_router->push(QStringLiteral("/sales")));
    // The order of the conditions matters: list() is null while another screen is on top, so the
    // screen is tested before its list is asked.
    ASSERT_TRUE(eventually([this] { return salesScreen() && salesScreen()->isVisible() && !list()->isLoading(); }));
}

SalesScreen *SalesScreensTest::salesScreen() const
{
    // Null when the top of the router is some other screen, which lets openSales poll it.
    return qobject_cast<SalesScreen *>(m_router->top());
}

DocumentList *SalesScreensTest::list() const
{
    return salesScreen() ? salesScreen()->list() : nullptr;
}

SellItem SalesScreensTest::line(const QString &item, const QString &unit, double qty, double price, double tax,
                                double discount)
{
    SellItem l;
    l.item = item;
    l.category = QStringLiteral("cat");
    const bool water = item == QLatin1String("water");
    // Every item other than "water" gets the names of juice, matching what addWaterAndJuice
    // stores.
    l.name = water ? QStringLiteral("مياه") : QStringLiteral("عصير");
    l.nameEn = water ? QStringLiteral("Water") : QStringLiteral("Juice");
    l.unit = unit;
    l.unitName = unit == QLatin1String("u-box") ? QStringLiteral("Box") : water ? QStringLiteral("Bottle") : QStringLiteral("Can");
    l.unitNameEn = l.unitName;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    return l;
}

Sell SalesScreensTest::storeSale(const QString &type, const QList<SellItem> &lines, const std::optional<QDateTime> &createdAt)
{
    Sell s;
    s.user = m_app->user()->id.value_or(QString());
    s.userName = m_app->user()->name;
    s.type = type;
    s.items = lines;
    s.total = SellItemList::totalInvoice(lines);
    s.tax = SellItemList::totalTax(lines);
    // As checkout stores it: the lines' discounts with their tax.
    s.discount = SellItemList::totalDiscTaxInclusive(lines);
    // A type not listed here keeps the payment fields at their defaults. "Delayed" sets no paid
    // amount and names the customer instead.
    if (type == QLatin1String("Cash")) {
        s.cash = s.total;
        s.paid = s.total;
    } else if (type == QLatin1String("E-Payment")) {
        s.ePayment = s.total;
    } else if (type == QLatin1String("Dual")) {
        s.cash = s.total / 2;
        // Taken as the remainder, not as a second half, so the two parts belong to one total: 115
        // gives 57.5 in cash and 57.5 here.
        s.ePayment = s.total - s.cash;
    } else if (type == QLatin1String("Delayed")) {
        // Found by the number openStore inserted; the pointer is used directly, so that account
        // has to exist.
        const Account *customer = m_service->accountByNo(QStringLiteral("125001"));
        s.customer = customer->id;
        s.customerName = customer->name;
    }
    s.createdAt = DateTimes::now();
    SalesHelper &helper = m_service->salesHelper();
    const std::optional<Sell> stored = helper.createSale(s);
    EXPECT_TRUE(stored.has_value());
    // The expectation above doesn't stop the test, so a refused sale comes back as it was built,
    // without a stored id.
    if (!stored)
        return s;
    if (createdAt) {
        // The sale is first stored with the present time and then dated in its row. It is read
        // again because `stored` still carries the earlier time.
        m_service->database().execute("UPDATE sales SET createdAt = ? WHERE id = ?",
                                      Json::array({ss(DateTimes::toIso(*createdAt)), ss(*stored->id)}));
        return *helper.findSale(*stored->id);
    }
    return *stored;
}

std::vector<Sell> SalesScreensTest::documentsOf(const Sell &sale)
{
    // Needs a sale that was stored, since its id is dereferenced.
    return m_service->rows().sales().against(*sale.id);
}

int SalesScreensTest::queued(const QString &table, const QString &operation)
{
    return int(m_service->database()
                   .scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = ? AND operation = ?",
                           Json::array({ss(table), ss(operation)}))
                   .get<qint64>());
}

QString SalesScreensTest::floatingText() const
{
    // No message and a message without text both read as empty.
    const FloatingMessage *message = FloatingMessage::current(m_window.get());
    return message ? message->text() : QString();
}
