#include "till_fixture.h"
#include "seeded_admin.h"

#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/user.h"
#include "services/helpers/item_helper.h"

Till::Till()
{
    {
        auto db = openMigratedStore(path());
        db->insert("device", Json{{"id", "dev1"},
                                  {"uuid", "uuid-1"},
                                  {"companyName", "شركة"},
                                  {"shopName", "متجر"},
                                  {"currentSell", "000000000"},
                                  {"currentBuy", "000000000"},
                                  {"currentBond", "000000000"},
                                  {"taxPerc", 15.0},
                                  {"contacts", ""},
                                  {"lastModified", "2025-01-01T00:00:00.000"}});
    }
    m_svc = DatabaseService::open(nullptr, path());
    db().exec("PRAGMA synchronous=OFF");
    EXPECT_TRUE(seedDeviceData(*m_svc));
    User admin;
    admin.id = QStringLiteral("admin");
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.roles = User::permissionKeys();
    admin.password = QStringLiteral("secret");
    db().upsert("users", admin.toMap());
    m_svc->setUser(admin);
    addAccount(kCustomer, QStringLiteral("سامي"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(kSupplier, QStringLiteral("نور"), QStringLiteral("211"), QStringLiteral("creditor"));
    addItem(kWater, QStringLiteral("مياه"), {{kBottle, QStringLiteral("Bottle"), 1}, {kBox, QStringLiteral("Box"), 12}});
    addItem(kJuice, QStringLiteral("عصير"), {{kCan, QStringLiteral("Can"), 1}});
}

QString Till::accountId(const QString &no) const
{
    const Account *account = m_svc->accountByNo(no);
    return account ? account->id.value_or(QString()) : QString();
}

SellItem Till::sold(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                    double tax)
{
    SellItem l = seededLine<SellItem>(item, unit, unitName, qty, price, tax);
    l.category = QStringLiteral("cat");
    l.unitNameEn = unitName;
    return l;
}

QList<SellItem> Till::saleLines()
{
    return {sold(kWater, kBottle, QStringLiteral("Bottle"), 3, 10, 1.5),
            sold(kJuice, kCan, QStringLiteral("Can"), 2, 4, 0.6)};
}

Sell Till::sale(const QString &type) const
{
    Sell s = paidSale(type, saleLines(), QStringLiteral("admin"), QStringLiteral("Admin"));
    if (type == QLatin1String("Dual")) {
        s.cash = 20;
        s.ePayment = s.total - 20;
    } else if (type == QLatin1String("Delayed")) {
        s.customer = accountId(kCustomer);
        s.customerName = QStringLiteral("سامي");
    }
    return s;
}

Buy Till::purchase() const
{
    BuyItem water = seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), 2, 24, 3.6);
    BuyItem juice = seededLine<BuyItem>(kJuice, kCan, QStringLiteral("Can"), 6, 2, 0);
    water.unitNameEn = QStringLiteral("Box");
    juice.unitNameEn = QStringLiteral("Can");
    return paidPurchase(QStringLiteral("Cash"), {water, juice}, accountId(kSupplier), QStringLiteral("admin"),
                        QStringLiteral("Admin"));
}

void Till::addAccount(const QString &no, const QString &name, const QString &parent, const QString &type)
{
    Account a;
    a.id = QStringLiteral("acc-") + no;
    a.name = name;
    a.accountNo = no;
    a.type = type;
    a.subType = QStringLiteral("budget");
    a.parentNo = parent;
    db().insert("accounts", a.toMap());
    m_svc->accountChart().reload();
}

void Till::addItem(const QString &id, const QString &name, const std::vector<Variation> &variations)
{
    Item item;
    item.id = id;
    item.name = name;
    item.nameEn = id;
    item.type = QStringLiteral("item");
    item.unit = variations.front().id;
    item.qty = 100;
    ASSERT_TRUE(m_svc->itemHelper().createItem(item));
    for (const Variation &v : variations) {
        ItemUnit unit;
        unit.id = v.id;
        unit.item = id;
        unit.unitId = QStringLiteral("unit-") + v.name;
        unit.name = v.name;
        unit.nameEn = v.name;
        unit.serialNo = QStringLiteral("serial-") + v.id;
        unit.qty = v.factor;
        unit.price = 10 * v.factor;
        ASSERT_TRUE(m_svc->itemHelper().createItemUnit(unit));
    }
}
