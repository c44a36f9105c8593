/*
 * Stands up the selling screen for a test: a small catalog goes straight into the store's tables,
 * a cashier is signed in and the "/sell" route is pushed. openSell() runs that sequence and has to
 * come before scan() or a use of screen(), which reads the router's top screen. One tabs provider
 * is shared by the test and the registered screens, so lines changed through either are seen by
 * both.
 */
#include "sell_fixture.h"

#include "keyboard.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/sell_screens.h"
#include "screens/shell/shell_screens.h"
#include "services/alert_stack.h"

void SellTest::SetUp()
{
    ScreensTest::SetUp();
    // registerScreens() dereferences this pointer, so it must be filled before the screens are
    // registered.
    m_tabs = std::make_unique<SellTabsProvider>();
}

void SellTest::TearDown()
{
    // The base goes first: the screens were registered with a reference to *m_tabs and the alert
    // stack was handed the raw overlay pointer, so both objects have to outlive it.
    ScreensTest::TearDown();
    m_tabs.reset();
    m_alertOverlay.reset();
}

void SellTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerSellScreens(*m_router, *m_app, *m_tabs);
}

Item SellTest::addItem(const QString &id, const QString &name, const QString &nameEn, const QString &type,
                       double taxPerc, const std::optional<QString> &category, std::optional<double> price)
{
    Item item;
    item.id = id;
    item.name = name;
    item.nameEn = nameEn;
    item.type = type;
    item.taxPerc = taxPerc;
    item.category = category;
    // The category's id serves as its name too: water carries "drinks" in both fields.
    item.categoryName = category;
    item.price = price;
    m_service->database().insert("items", item.toMap());
    return item;
}

ItemUnit SellTest::addUnit(const QString &id, const QString &item, const QString &name, const QString &nameEn,
                           const QString &serialNo, double price, double minSellPrice)
{
    ItemUnit unit;
    unit.id = id;
    unit.item = item;
    unit.unitId = id;
    unit.name = name;
    unit.nameEn = nameEn;
    unit.serialNo = serialNo;
    unit.qty = 1;
    unit.price = price;
    unit.minSellPrice = minSellPrice;
    m_service->database().insert("item_units", unit.toMap());
    return unit;
}

void SellTest::addCategory(const QString &id, const QString &name, const QString &nameEn, const QString &type)
{
    Category c;
    c.id = id;
    c.name = name;
    c.nameEn = nameEn;
    c.type = type;
    m_service->database().insert("categories", c.toMap());
}

void SellTest::seedCatalog()
{
    addCategory(QStringLiteral("drinks"), QStringLiteral("مشروبات"), QStringLiteral("Drinks"), QStringLiteral("sellAndPurchase"));
    addCategory(QStringLiteral("food"), QStringLiteral("طعام"), QStringLiteral("Food"), QStringLiteral("sellOnly"));
    addCategory(QStringLiteral("adds"), QStringLiteral("إضافات"), QStringLiteral("Adds"), QStringLiteral("adds"));
    addCategory(QStringLiteral("services"), QStringLiteral("خدمات"), QStringLiteral("Services"), QStringLiteral("services"));
    addItem(QStringLiteral("water"), QStringLiteral("مياه"), QStringLiteral("Water"), QStringLiteral("item"), 15,
            QStringLiteral("drinks"));
    addUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), QStringLiteral("علبة"), QStringLiteral("Bottle"),
            QStringLiteral("111"), 115, 100);
    addUnit(QStringLiteral("u-box"), QStringLiteral("water"), QStringLiteral("كرتون"), QStringLiteral("Box"),
            QStringLiteral("222"), 1150);
    addItem(QStringLiteral("juice"), QStringLiteral("عصير"), QStringLiteral("Juice"), QStringLiteral("item"), 0,
            QStringLiteral("drinks"));
    addUnit(QStringLiteral("u-can"), QStringLiteral("juice"), QStringLiteral("علبة"), QStringLiteral("Can"),
            QStringLiteral("333"), 5);
    addItem(QStringLiteral("cheese"), QStringLiteral("جبن"), QStringLiteral("Cheese"), QStringLiteral("add"), 15,
            QStringLiteral("adds"), 23.0);
    // No price is passed, so it stays nullopt, unlike cheese at 23.
    addItem(QStringLiteral("sauce"), QStringLiteral("صوص"), QStringLiteral("Sauce"), QStringLiteral("add"), 15,
            QStringLiteral("adds"));
    addItem(QStringLiteral("wash"), QStringLiteral("غسيل"), QStringLiteral("Wash"), QStringLiteral("service"), 15,
            QStringLiteral("services"));
    addItem(QStringLiteral("optional"), QStringLiteral("إختياري"), QStringLiteral("Optional"), QStringLiteral("service"),
            15, QStringLiteral("services"));
}

void SellTest::openSell(bool mayEdit)
{
    open();
    seedCatalog();
    QStringList roles = {QStringLiteral("sell")};
    if (mayEdit)
        roles << QStringLiteral("sellEdit");
    const User cashier = addUser(QStringLiteral("Cashier"), QStringLiteral("cashier"), QStringLiteral("secret1"), roles);
    m_app->setUser(cashier);
    // A bare QObject is enough of an overlay here. The fixture owns it, since the stack receives
    // only a raw pointer.
    m_alertOverlay = std::make_unique<QObject>();
    m_service->alertStack().setOverlay(m_alertOverlay.get());
    // A failed ASSERT leaves this function only; the calling test runs on, already marked as
    // failed.
    ASSERT_TRUE(m_router->push(QStringLiteral("/sell")));
    // The tab and the categories may arrive after push() returns. screen() is tested first because
    // the last condition dereferences it.
    ASSERT_TRUE(eventually([this] { return screen() && m_tabs->activeTab() && !screen()->isLoadingCategories(); }));
}

SellScreen *SellTest::screen() const
{
    // Null when the top screen is of another type; scan() dereferences the result unchecked, so it
    // needs the selling screen on top.
    return qobject_cast<SellScreen *>(m_router->top());
}

QStringList SellTest::alertTexts() const
{
    QStringList texts;
    AlertStack &alerts = m_service->alertStack();
    for (const QString &id : alerts.ids())
        texts << alerts.message(id).message;
    return texts;
}

void SellTest::scan(const QString &code)
{
    typeKeys(screen()->actionButtons(), code, Qt::Key_Return);
}
