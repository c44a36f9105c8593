/*
 * Sets up a store for tests of the purchase screens, with short ways to fill it and to read the
 * screens back. openStore has to run first: it opens the store, adds the supplier and signs in the
 * user whom storePurchase writes on each document. storePurchase goes through the helper and not
 * through a screen, so purchases meant for the list's first load are stored before openPurchases.
 * The accessors ask the router for its top screen on each call and keep no pointer of their own.
 */
#include "purchase_screens_fixture.h"
#include "seeded_admin.h"

#include "models/account.h"
#include "screens/purchases/purchase_screens.h"
#include "screens/shell/shell_screens.h"
#include "services/alert_stack.h"
#include "services/helpers/purchase_helper.h"
#include "utils/date_time.h"
#include "widgets/document_list.h"
#include "widgets/floating_message.h"

void PurchaseScreensTest::TearDown()
{
    // The alert stack was handed a bare pointer to the overlay, so the overlay is kept alive until
    // the base has torn down.
    ScreensTest::TearDown();
    m_alertOverlay.reset();
}

void PurchaseScreensTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerPurchaseScreens(*m_router, *m_app);
}

void PurchaseScreensTest::openStore()
{
    open();
    seedDeviceData(*m_service);
    m_alertOverlay = std::make_unique<QObject>();
    m_service->alertStack().setOverlay(m_alertOverlay.get());
    Database &db = m_service->database();
    addWaterAndJuice(0);

    Account supplier;
    supplier.id = QStringLiteral("acc-211001");
    supplier.name = QStringLiteral("Nour Trading");
    supplier.accountNo = QStringLiteral("211001");
    supplier.type = QStringLiteral("creditor");
    supplier.subType = QStringLiteral("budget");
    supplier.parentNo = QStringLiteral("211");
    db.insert("accounts", supplier.toMap());
    // The supplier's row went straight into the table, so the chart is reloaded to take it in.
    m_service->accountChart().reload();

    const User clerk = addUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("secret1"),
                               {QStringLiteral("buy"), QStringLiteral("purchases")});
    m_app->setUser(clerk);
}

void PurchaseScreensTest::openPurchases()
{
    ASSERT_TRUE(m_router->push(QStringLiteral("/purchases")));
    // screen() is tested first because list() is null without it. A failed assertion leaves just
    // this method, so the calling test runs on.
    ASSERT_TRUE(eventually([this] { return screen() && screen()->isVisible() && !list()->isLoading(); }));
}

PurchasesScreen *PurchaseScreensTest::screen() const
{
    return qobject_cast<PurchasesScreen *>(m_router->top());
}

DocumentList *PurchaseScreensTest::list() const
{
    return screen() ? screen()->list() : nullptr;
}

BuyItem PurchaseScreensTest::line(const QString &item, const QString &unit, const QString &unitName, double qty,
                                  double price, double tax)
{
    BuyItem l;
    l.item = item;
    l.name = item == QLatin1String("water") ? QStringLiteral("مياه") : QStringLiteral("عصير");
    l.nameEn = item == QLatin1String("water") ? QStringLiteral("Water") : QStringLiteral("Juice");
    l.unit = unit;
    l.unitName = unitName;
    l.unitNameEn = unitName;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    return l;
}

Buy PurchaseScreensTest::storePurchase(const QString &type, const QList<BuyItem> &lines,
                                       const std::optional<QDateTime> &createdAt)
{
    Buy p;
    p.supplier = QStringLiteral("acc-211001");
    p.supplierName = QStringLiteral("Nour Trading");
    p.user = m_app->user()->id.value_or(QString());
    p.userName = m_app->user()->name;
    p.type = type;
    p.items = lines;
    // Tax is per unit: 2 units at 50 with 7.5 give a tax of 15 and a total of 115. "Dual" then
    // pays 57.5 each way, while "Delayed" sets neither paid amount.
    for (const BuyItem &l : lines) {
        p.tax += l.qty * l.tax;
        p.total += l.qty * (l.price + l.tax);
    }
    if (type == QLatin1String("Cash"))
        p.cash = p.total;
    else if (type == QLatin1String("E-Payment"))
        p.ePayment = p.total;
    else if (type == QLatin1String("Dual"))
        p.cash = p.ePayment = p.total / 2;
    p.createdAt = DateTimes::now();
    PurchaseHelper &helper = m_service->purchaseHelper();
    const std::optional<Buy> stored = helper.createPurchase(p);
    EXPECT_TRUE(stored.has_value());
    // The caller then gets the purchase as built here, with no id set.
    if (!stored)
        return p;
    // The time is written past the helper, so the purchase is read again to return it with that
    // time.
    if (createdAt) {
        m_service->database().execute("UPDATE purchases SET createdAt = ? WHERE id = ?",
                                      Json::array({ss(DateTimes::toIso(*createdAt)), ss(*stored->id)}));
        return *helper.findPurchase(*stored->id);
    }
    return *stored;
}

int PurchaseScreensTest::purchaseCount()
{
    return m_service->rows().purchases().count();
}

QString PurchaseScreensTest::floatingText() const
{
    const FloatingMessage *message = FloatingMessage::current(m_window.get());
    return message ? message->text() : QString();
}
