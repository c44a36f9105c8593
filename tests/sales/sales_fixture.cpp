#include "sales_fixture.h"

#include "models/account.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "services/alert_stack.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/sales_helper.h"

#include <limits>

namespace {
Json deviceRow()
{
    return Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"}, {"shopName", "متجر"},
                {"currentSell", "000000000"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15.0}, {"contacts", ""}, {"closeEvery", 3},
                {"lastClosing", "2024-01-01T00:00:00.000"}, {"createdAt", "2024-01-01T00:00:00.000"},
                {"syncStatus", 1}, {"lastModified", "2024-01-01T00:00:00.000"}};
}
} // namespace

SalesStore::SalesStore()
{
    {
        auto db = openMigratedStore(m_dir.file("sarvo.db"));
        db->insert("device", deviceRow());
    }
    m_svc = DatabaseService::open(nullptr, m_dir.file("sarvo.db"));
    EnhancedSalesExtension::initDeviceData(*m_svc);
    m_svc->alertStack().setOverlay(&m_overlay);

    addItem(QStringLiteral("water"), QStringLiteral("مياه"), QStringLiteral("u-bottle"), 100);
    addItemUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), QStringLiteral("Bottle"), 1);
    addItemUnit(QStringLiteral("u-box"), QStringLiteral("water"), QStringLiteral("Box"), 12);
    addItem(QStringLiteral("juice"), QStringLiteral("عصير"), QStringLiteral("u-can"), 5);
    addItemUnit(QStringLiteral("u-can"), QStringLiteral("juice"), QStringLiteral("Can"), 1);
    addCustomer(QStringLiteral("125001"), QStringLiteral("Sami"), 0);
    signIn(false);
    db().execute("DELETE FROM sync_queue");
}

SalesHelper &SalesStore::sales()
{
    return m_svc->salesHelper();
}

void SalesStore::signIn(bool sellIntoMinus)
{
    User cashier;
    cashier.id = QStringLiteral("cashier");
    cashier.name = QStringLiteral("Cashier");
    cashier.username = QStringLiteral("cashier");
    cashier.roles = {QStringLiteral("sell")};
    if (sellIntoMinus)
        cashier.roles.append(QStringLiteral("sellIntoMinus"));
    cashier.password = QStringLiteral("secret");
    db().upsert("users", cashier.toMap());
    m_svc->setUser(cashier);
}

void SalesStore::hideInterface()
{
    m_svc->alertStack().setOverlay(nullptr);
}

void SalesStore::addItem(const QString &id, const QString &name, const QString &primaryUnitId, double stock)
{
    Item item;
    item.id = id;
    item.name = name;
    item.type = QStringLiteral("item");
    item.unit = primaryUnitId;
    item.qty = stock;
    db().insert("items", item.toMap());
}

void SalesStore::addItemUnit(const QString &id, const QString &itemId, const QString &name, double factor)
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

void SalesStore::addCustomer(const QString &accountNo, const QString &name, double creditLimit, double balance)
{
    Account customer;
    customer.id = QStringLiteral("acc-") + accountNo;
    customer.name = name;
    customer.accountNo = accountNo;
    customer.type = QStringLiteral("debtor");
    customer.subType = QStringLiteral("budget");
    customer.parentNo = accountNo.left(3);
    customer.creditLimit = creditLimit;
    customer.balance = balance;
    db().insert("accounts", customer.toMap());
    m_svc->reloadAccounts();
}

void SalesStore::removeAccount(const QString &accountNo)
{
    db().execute("DELETE FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)}));
    m_svc->reloadAccounts();
}

QString SalesStore::accountId(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    return a ? a->id.value_or(QString()) : QString();
}

SellItem SalesStore::line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                          double tax, double discount)
{
    SellItem l;
    l.item = item;
    l.category = QStringLiteral("cat");
    l.name = item == QLatin1String("water") ? QStringLiteral("مياه")
             : item == QLatin1String("juice") ? QStringLiteral("عصير")
                                              : item;
    l.nameEn = item;
    l.unit = unit;
    l.unitName = unitName;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    return l;
}

Sell SalesStore::sale(const QString &type, const QList<SellItem> &lines)
{
    Sell s;
    s.user = QStringLiteral("cashier");
    s.userName = QStringLiteral("Cashier");
    s.type = type;
    s.items = lines;
    s.total = SellItemList::totalInvoice(lines);
    s.tax = SellItemList::totalTax(lines);
    if (type == QLatin1String("Cash")) {
        s.cash = s.total;
        s.paid = s.total;
    } else if (type == QLatin1String("E-Payment")) {
        s.ePayment = s.total;
    }
    s.createdAt = DateTimes::now();
    return s;
}

Sell SalesStore::customerSale(const QList<SellItem> &lines, const QString &customerNo)
{
    Sell s = sale(QStringLiteral("Delayed"), lines);
    const Account *customer = m_svc->accountByNo(customerNo);
    s.customer = customer->id;
    s.customerName = customer->name;
    return s;
}

double SalesStore::stock(const QString &itemId)
{
    return db().scalar("SELECT qty FROM items WHERE id = ?", Json::array({ss(itemId)})).get<double>();
}

double SalesStore::balance(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    return a ? a->balance : std::numeric_limits<double>::quiet_NaN();
}

double SalesStore::storedBalance(const QString &accountNo)
{
    return db().scalar("SELECT balance FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)})).get<double>();
}

QString SalesStore::counter(const char *column)
{
    return qs(db().scalar(std::string("SELECT ") + column + " FROM device").get<std::string>());
}

int SalesStore::count(const std::string &table)
{
    return static_cast<int>(db().scalar("SELECT COUNT(*) FROM " + table).get<qint64>());
}

std::vector<StockMovement> SalesStore::movements()
{
    std::vector<StockMovement> out;
    for (const Json &row : db().query("SELECT * FROM stock_movements ORDER BY rowid"))
        out.push_back(StockMovement::fromMap(row));
    return out;
}

std::vector<Bond> SalesStore::bonds()
{
    std::vector<Bond> out;
    for (const Json &row : db().query("SELECT * FROM bonds ORDER BY serialNo"))
        out.push_back(Bond::fromMap(row));
    return out;
}

std::vector<std::string> SalesStore::queue()
{
    std::vector<std::string> out;
    for (const Json &row : db().query("SELECT tableName, operation FROM sync_queue ORDER BY id"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>());
    return out;
}

std::vector<SalesStore::Shown> SalesStore::alerts() const
{
    std::vector<Shown> out;
    const AlertStack &stack = m_svc->alertStack();
    for (const QString &id : stack.ids()) {
        const MessageData m = stack.message(id);
        out.push_back({m.title, m.message, stack.isError(id)});
    }
    return out;
}
