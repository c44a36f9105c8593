#include "purchases_fixture.h"

#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/user.h"
#include "services/alert_stack.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/purchase_helper.h"

#include <limits>

namespace {
Json deviceRow()
{
    return Json{{"id", "dev1"},
                {"uuid", "uuid-1"},
                {"companyName", "شركة"},
                {"shopName", "متجر"},
                {"currentSell", "000000000"},
                {"currentBuy", "000000000"},
                {"currentBond", "000000000"},
                {"taxPerc", 15.0},
                {"contacts", ""},
                {"closeEvery", 3},
                {"lastClosing", "2024-01-01T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"},
                {"syncStatus", 1},
                {"lastModified", "2024-01-01T00:00:00.000"}};
}
} // namespace

PurchaseStore::PurchaseStore()
{
    {
        auto db = openMigratedStore(m_dir.file("sarvo.db"));
        db->insert("device", deviceRow());
    }
    m_svc = DatabaseService::open(nullptr, m_dir.file("sarvo.db"));
    EnhancedSalesExtension::initDeviceData(*m_svc);
    m_svc->alertStack().setOverlay(&m_overlay);

    addItem(QStringLiteral("water"), QStringLiteral("مياه"), QStringLiteral("u-bottle"), 10);
    addItemUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), QStringLiteral("Bottle"), 1);
    addItemUnit(QStringLiteral("u-box"), QStringLiteral("water"), QStringLiteral("Box"), 12);
    addItem(QStringLiteral("juice"), QStringLiteral("عصير"), QStringLiteral("u-can"), 5);
    addItemUnit(QStringLiteral("u-can"), QStringLiteral("juice"), QStringLiteral("Can"), 1);
    addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"),
               QStringLiteral("creditor"));

    User clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("Clerk");
    clerk.username = QStringLiteral("clerk");
    clerk.roles = {QStringLiteral("buy")};
    db().insert("users", clerk.toMap());
    m_svc->setUser(clerk);
    db().execute("DELETE FROM sync_queue");
}

PurchaseHelper &PurchaseStore::purchases()
{
    return m_svc->purchaseHelper();
}

void PurchaseStore::addItem(const QString &id, const QString &name, const QString &primaryUnitId, double stock)
{
    Item item;
    item.id = id;
    item.name = name;
    item.type = QStringLiteral("item");
    item.unit = primaryUnitId;
    item.qty = stock;
    db().insert("items", item.toMap());
}

void PurchaseStore::addItemUnit(const QString &id, const QString &itemId, const QString &name, double factor)
{
    ItemUnit unit;
    unit.id = id;
    unit.item = itemId;
    unit.unitId = QStringLiteral("unit-") + name;
    unit.name = name;
    unit.serialNo = QStringLiteral("serial-") + id;
    unit.qty = factor;
    db().insert("item_units", unit.toMap());
}

void PurchaseStore::addAccount(const QString &accountNo, const QString &name, const QString &parentNo,
                               const QString &type)
{
    Account account;
    account.id = QStringLiteral("acc-") + accountNo;
    account.name = name;
    account.accountNo = accountNo;
    account.type = type;
    account.subType = QStringLiteral("budget");
    account.parentNo = parentNo;
    db().insert("accounts", account.toMap());
    m_svc->reloadAccounts();
}

void PurchaseStore::removeAccount(const QString &accountNo)
{
    db().execute("DELETE FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)}));
    m_svc->reloadAccounts();
}

QString PurchaseStore::accountId(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    return a ? a->id.value_or(QString()) : QString();
}

BuyItem PurchaseStore::line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                            double tax)
{
    BuyItem l;
    l.item = item;
    l.name = item == QLatin1String("water")   ? QStringLiteral("مياه")
             : item == QLatin1String("juice") ? QStringLiteral("عصير")
                                              : item;
    l.nameEn = item;
    l.unit = unit;
    l.unitName = unitName;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    return l;
}

Buy PurchaseStore::purchase(const QString &type, const QList<BuyItem> &lines) const
{
    Buy p;
    const Account *supplier = m_svc->accountByNo(QStringLiteral("211001"));
    p.supplier = supplier ? supplier->id.value_or(QString()) : QString();
    p.supplierName = QStringLiteral("Nour Trading");
    p.user = QStringLiteral("clerk");
    p.userName = QStringLiteral("Clerk");
    p.type = type;
    p.items = lines;
    for (const BuyItem &l : lines) {
        p.tax += l.qty * l.tax;
        p.total += l.qty * (l.price + l.tax);
    }
    if (type == QLatin1String("Cash"))
        p.cash = p.total;
    else if (type == QLatin1String("E-Payment"))
        p.ePayment = p.total;
    p.createdAt = DateTimes::now();
    return p;
}

double PurchaseStore::stock(const QString &itemId)
{
    return db().scalar("SELECT qty FROM items WHERE id = ?", Json::array({ss(itemId)})).get<double>();
}

double PurchaseStore::balance(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    return a ? a->balance : std::numeric_limits<double>::quiet_NaN();
}

double PurchaseStore::storedBalance(const QString &accountNo)
{
    return db().scalar("SELECT balance FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)})).get<double>();
}

QString PurchaseStore::counter(const char *column)
{
    return qs(db().scalar(std::string("SELECT ") + column + " FROM device").get<std::string>());
}

int PurchaseStore::count(const std::string &table)
{
    return static_cast<int>(db().scalar("SELECT COUNT(*) FROM " + table).get<qint64>());
}

std::vector<StockMovement> PurchaseStore::movements()
{
    std::vector<StockMovement> out;
    for (const Json &row : db().query("SELECT * FROM stock_movements ORDER BY rowid"))
        out.push_back(StockMovement::fromMap(row));
    return out;
}

std::vector<Bond> PurchaseStore::bonds()
{
    std::vector<Bond> out;
    for (const Json &row : db().query("SELECT * FROM bonds ORDER BY serialNo"))
        out.push_back(Bond::fromMap(row));
    return out;
}

std::vector<std::string> PurchaseStore::queue()
{
    std::vector<std::string> out;
    for (const Json &row : db().query("SELECT tableName, operation FROM sync_queue ORDER BY id"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>());
    return out;
}

void PurchaseStore::breakVouchers()
{
    db().exec("CREATE TRIGGER no_vouchers BEFORE INSERT ON bonds BEGIN SELECT RAISE(ABORT, 'vouchers refused'); END");
}

std::vector<PurchaseStore::Shown> PurchaseStore::alerts() const
{
    std::vector<Shown> out;
    const AlertStack &stack = m_svc->alertStack();
    for (const QString &id : stack.ids()) {
        const MessageData m = stack.message(id);
        out.push_back({m.title, m.message, stack.isError(id)});
    }
    return out;
}
