/*
 * Builds a temporary provisioned store and lets tests put rows into it, read them back and compare
 * them with what they expect. The writers insert model maps straight into the tables, without the
 * service's posting; addAccount and removeAccount then reload the chart the service keeps in
 * memory. Account lookups and balance read that chart, while stock, storedBalance, counter and the
 * list readers query the tables, and expectBalances holds the two against each other. The free
 * functions make sales, purchases and notes whose totals come from their lines, and the refusal
 * text a test compares with.
 */
#include "seeded_store_fixture.h"
#include "seeded_admin.h"

#include "models/account.h"
#include "models/buy_item_list.h"
#include "models/category.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/sell_item_list.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/helpers/sales_helper.h"
#include "utils/bson_id.h"

#include <algorithm>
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

SeededStore::SeededStore(double waterStock)
{
    {
        // The block drops this handle before the service opens the same file, which by then is
        // migrated and holds the device row.
        auto db = openMigratedStore(m_dir.file("sarvo.db"));
        db->insert("device", deviceRow());
    }
    m_svc = DatabaseService::open(nullptr, m_dir.file("sarvo.db"));
    seedDeviceData(*m_svc);
    m_svc->alertStack().setOverlay(&m_overlay);

    addItem(QStringLiteral("water"), QStringLiteral("مياه"), QStringLiteral("u-bottle"), waterStock);
    addItemUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), QStringLiteral("Bottle"), 1);
    addItemUnit(QStringLiteral("u-box"), QStringLiteral("water"), QStringLiteral("Box"), 12);
    addItem(QStringLiteral("juice"), QStringLiteral("عصير"), QStringLiteral("u-can"), 5);
    addItemUnit(QStringLiteral("u-can"), QStringLiteral("juice"), QStringLiteral("Can"), 1);
}

// The primary unit is only named here; its row comes from a later addItemUnit call with the same
// id.
void SeededStore::addItem(const QString &id, const QString &name, const QString &primaryUnitId, double stock)
{
    Item item;
    item.id = id;
    item.name = name;
    item.type = QStringLiteral("item");
    item.unit = primaryUnitId;
    item.qty = stock;
    db().insert("items", item.toMap());
}

// The factor, stored as the unit's qty, is how many primary units one of it holds: 2 of "u-box" at
// 12 are 24 bottles. The unitId comes from the name, so equally named units of different items
// share it, while the serial comes from the id and differs.
void SeededStore::addItemUnit(const QString &id, const QString &itemId, const QString &name, double factor)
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

void SeededStore::addCategory(const QString &id, const QString &name, const QString &nameEn)
{
    Category category;
    category.id = id;
    category.name = name;
    category.nameEn = nameEn;
    category.type = QStringLiteral("sellAndPurchase");
    db().insert("categories", category.toMap());
}

// The id is made from the number, so account "4000" gets "acc-4000". Without the reload, accountId
// and balance would not find the new row, since they ask the service's chart and not the table.
void SeededStore::addAccount(const QString &accountNo, const QString &name, const QString &parentNo,
                             const QString &type, double creditLimit, double balance)
{
    Account account;
    account.id = QStringLiteral("acc-") + accountNo;
    account.name = name;
    account.accountNo = accountNo;
    account.type = type;
    account.subType = QStringLiteral("budget");
    account.parentNo = parentNo;
    account.creditLimit = creditLimit;
    account.balance = balance;
    db().insert("accounts", account.toMap());
    m_svc->accountChart().reload();
}

void SeededStore::removeAccount(const QString &accountNo)
{
    db().execute("DELETE FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)}));
    m_svc->accountChart().reload();
}

void SeededStore::removeAccountAside(const QString &accountNo)
{
    // The second connection lasts for this one statement, and no reload follows, so the table and
    // the chart disagree from here on.
    Database::open(m_dir.file("sarvo.db"))->execute("DELETE FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)}));
}

// Empty for a number the chart does not hold, and also for an account without an id.
QString SeededStore::accountId(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    return a ? a->id.value_or(QString()) : QString();
}

double SeededStore::stock(const QString &itemId)
{
    return db().scalar("SELECT qty FROM items WHERE id = ?", Json::array({ss(itemId)})).get<double>();
}

double SeededStore::balance(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    // NaN equals nothing, itself included, so a comparison against a missing account fails, where
    // a returned 0 could pass for an empty balance.
    return a ? a->balance : std::numeric_limits<double>::quiet_NaN();
}

double SeededStore::storedBalance(const QString &accountNo)
{
    return db().scalar("SELECT balance FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)})).get<double>();
}

// The column name is joined into the SQL text, so it must be a real column of the device table,
// and one holding text such as currentSell: the value is read as a string. Without a WHERE clause
// it relies on the single device row.
QString SeededStore::counter(const char *column)
{
    return qs(db().scalar(std::string("SELECT ") + column + " FROM device").get<std::string>());
}

int SeededStore::count(const std::string &table)
{
    return static_cast<int>(db().scalar("SELECT COUNT(*) FROM " + table).get<qint64>());
}

std::vector<StockMovement> SeededStore::movements()
{
    std::vector<StockMovement> out;
    // The rowid order follows insertion, which expectMovements needs because it matches rows by
    // position.
    for (const Json &row : db().query("SELECT * FROM stock_movements ORDER BY rowid"))
        out.push_back(StockMovement::fromMap(row));
    return out;
}

std::vector<Bond> SeededStore::bonds()
{
    std::vector<Bond> out;
    // Serials sort as text, which agrees with their numeric order because they are padded to nine
    // digits: "000000009" comes before "000000010".
    for (const Json &row : db().query("SELECT * FROM bonds ORDER BY serialNo"))
        out.push_back(Bond::fromMap(row));
    return out;
}

std::vector<std::string> SeededStore::queue()
{
    std::vector<std::string> out;
    for (const Json &row : db().query("SELECT tableName, operation FROM sync_queue ORDER BY id"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>());
    return out;
}

// The whole text is compared, so the table and the operation must both match; 0 when nothing does.
int SeededStore::queued(const std::string &row)
{
    const std::vector<std::string> rows = queue();
    return static_cast<int>(std::count(rows.begin(), rows.end(), row));
}

void SeededStore::expectMovements(const std::vector<Movement> &expected)
{
    const auto stored = movements();
    // A different count ends the check here, as the loop indexes both lists with the same i. It
    // leaves only this function, and the calling test carries on.
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        const Movement &want = expected[i];
        EXPECT_EQ(stored[i].type, QString::fromLatin1(want.type));
        EXPECT_EQ(stored[i].quantity, want.quantity);
        EXPECT_EQ(stored[i].reference, QString::fromLatin1(want.reference));
        if (want.price)
            EXPECT_EQ(stored[i].priceAtTransaction, *want.price);
        if (want.notes)
            EXPECT_EQ(stored[i].notes, QString::fromLatin1(want.notes));
        if (want.user)
            EXPECT_EQ(stored[i].user, QString::fromLatin1(want.user));
        // The item field is held against the row's itemUnit, so the caller has to give the value
        // stored there.
        if (want.item)
            EXPECT_EQ(stored[i].itemUnit, QString::fromLatin1(want.item));
    }
}

// The list must name all the stored vouchers, in order. Accounts are given by number and turned
// into ids through the chart, so they should be in it when this is called.
void SeededStore::expectVouchers(const std::vector<Voucher> &expected)
{
    const auto stored = bonds();
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        // The serial follows from the position: index 0 expects "000000001" and index 9 expects
        // "000000010", so a gap in the numbering fails.
        EXPECT_EQ(stored[i].serialNo, QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')));
        EXPECT_EQ(stored[i].type, QString::fromLatin1(expected[i].type));
        EXPECT_EQ(stored[i].fromAccount, accountId(QString::fromLatin1(expected[i].from)));
        EXPECT_EQ(stored[i].toAccount, accountId(QString::fromLatin1(expected[i].to)));
        EXPECT_DOUBLE_EQ(stored[i].price, expected[i].price);
        if (expected[i].note)
            EXPECT_EQ(stored[i].note, QString::fromUtf8(expected[i].note));
    }
}

void SeededStore::expectBalances(const std::map<QString, double> &expected, double tolerance)
{
    // A test that leaves the chart with another number of accounts stops here, before any balance
    // is compared.
    ASSERT_EQ(m_svc->accounts().size(), 61u);
    for (const Account &a : m_svc->accounts()) {
        SCOPED_TRACE(a.accountNo.toStdString());
        const auto it = expected.find(a.accountNo);
        // The loop walks the chart and not the map, so an account the caller did not list must be
        // at 0; a posting to an unexpected account shows up this way.
        const double want = it == expected.end() ? 0.0 : it->second;
        if (tolerance > 0)
            EXPECT_NEAR(a.balance, want, tolerance);
        else
            EXPECT_DOUBLE_EQ(a.balance, want);
        // The tolerance is not applied here: with 0.01, a balance may miss its expected figure by
        // a cent, but the stored and the cached value must still agree as doubles.
        EXPECT_DOUBLE_EQ(storedBalance(a.accountNo), a.balance);
    }
}

// A snapshot of what the stack holds now; alerts that have left it are found only in the texts
// recordAlerts keeps.
std::vector<SeededStore::Shown> SeededStore::alerts() const
{
    std::vector<Shown> out;
    const AlertStack &stack = m_svc->alertStack();
    for (const QString &id : stack.ids()) {
        const MessageData m = stack.message(id);
        out.push_back({m.title, m.message, stack.isError(id)});
    }
    return out;
}

void SeededStore::recordAlerts()
{
    AlertStack &stack = m_svc->alertStack();
    // The text is copied as the signal arrives, so it outlasts the alert. With m_overlay as
    // context the connection ends when that object is destroyed. A second recordAlerts call would
    // connect again and record each alert twice.
    QObject::connect(&stack, &AlertStack::alertShown, &m_overlay, [this, &stack](const QString &id) {
        const MessageData m = stack.message(id);
        m_alerts.append(m.title + QStringLiteral(": ") + m.message);
    });
}

Sell paidSale(const QString &type, const QList<SellItem> &lines, const QString &user, const QString &userName)
{
    Sell s;
    s.user = user;
    s.userName = userName;
    s.type = type;
    s.items = lines;
    s.total = SellItemList::totalInvoice(lines);
    s.tax = SellItemList::totalTax(lines);
    // As checkout stores it: the lines' discounts with their tax.
    s.discount = SellItemList::totalDiscTaxInclusive(lines);
    // Cash fills both cash and paid, whereas E-Payment fills ePayment alone and leaves paid at the
    // model's default. For other types none of the three is touched.
    if (type == QLatin1String("Cash")) {
        s.cash = s.total;
        s.paid = s.total;
    } else if (type == QLatin1String("E-Payment")) {
        s.ePayment = s.total;
    }
    s.createdAt = DateTimes::now();
    return s;
}

Buy paidPurchase(const QString &type, const QList<BuyItem> &lines, const QString &supplierId, const QString &user,
                 const QString &userName)
{
    Buy p;
    p.supplier = supplierId;
    p.supplierName = QStringLiteral("Nour Trading");
    p.user = user;
    p.userName = userName;
    p.type = type;
    p.items = lines;
    // The header its lines make, as the purchase entry shows it; lines no document takes
    // (refused when stored) in binary, so that the refusal sees them.
    try {
        const BuyItemList::Header header = BuyItemList::header(lines, 0, type);
        p.tax = header.tax;
        p.total = header.total;
    } catch (const FineAmount::OutOfRange &) {
        // The header call threw before anything was assigned, so these sums start from the model's
        // defaults. Total includes tax: a line of qty 2, price 10 and tax 1.5 adds 3 to the tax
        // and 23 to the total.
        for (const BuyItem &l : lines) {
            p.tax += l.qty * l.tax;
            p.total += l.qty * (l.price + l.tax);
        }
    }
    if (type == QLatin1String("Cash"))
        p.cash = p.total;
    else if (type == QLatin1String("E-Payment"))
        p.ePayment = p.total;
    p.createdAt = DateTimes::now();
    return p;
}

QString missingAccountRefusal(const QString &language, const QString &number, const QString &name, bool debitNote)
{
    // U+2068 and U+2069 isolate the name, so its own writing direction cannot reorder the sentence
    // around it. The marks are part of the text, and an exact comparison needs them.
    const QString isolatedName = QChar(0x2068) + name + QChar(0x2069);
    if (language == QLatin1String("ar")) {
        // In the Arabic sentence the number gets a left-to-right isolate (U+2066), while the
        // English one below leaves it bare. A name stands alone without a number and goes in
        // parentheses after one.
        QString account = number.isEmpty() ? isolatedName : QChar(0x2066) + number + QChar(0x2069);
        if (!number.isEmpty() && !name.isEmpty())
            account += QStringLiteral(" (") + isolatedName + QStringLiteral(")");
        return QStringLiteral("الحساب ") + account + QStringLiteral(" غير موجود في دليل الحسابات: ")
               + (debitNote ? QStringLiteral("لا يمكن تسجيل الإشعار المدين") : QStringLiteral("لا يمكن تسجيل المبلغ المسترد"));
    }
    // Any language other than "ar" ends up here. Number "4000" with name "Returns" reads "Account
    // 4000 (Returns) was not found", with the invisible marks around the name.
    QString account = number.isEmpty() ? isolatedName : number;
    if (!number.isEmpty() && !name.isEmpty())
        account += QStringLiteral(" (") + isolatedName + QStringLiteral(")");
    return QStringLiteral("Account ") + account + QStringLiteral(" was not found in the chart of accounts: ")
           + (debitNote ? QStringLiteral("the debit note cannot be posted") : QStringLiteral("the refund cannot be posted"));
}

// Writes the three rows and nothing else, so counters, balances and stock stay as they were. The
// user, supplier and account ids are plain text that this code creates no rows for. The document
// ids are fixed, and a second call would repeat them.
void SeededStore::insertOneOfEachList(const QDateTime &at)
{
    // What the sale and the purchase share: a cash document of 10.00 by "Admin".
    const auto cashDocument = [&](auto &document, const char *id) {
        document.id = QString::fromLatin1(id);
        document.invoiceNo = QStringLiteral("000000001");
        document.user = QStringLiteral("u1");
        document.userName = QStringLiteral("Admin");
        document.type = QStringLiteral("Cash");
        document.total = document.cash = 10;
        document.createdAt = at;
    };
    Sell sale;
    cashDocument(sale, "sale-1");
    db().insert("sales", sale.toMap());
    Buy purchase;
    cashDocument(purchase, "purchase-1");
    purchase.supplier = QStringLiteral("s1");
    purchase.supplierName = QStringLiteral("Nour");
    db().insert("purchases", purchase.toMap());
    Bond voucher;
    voucher.id = QStringLiteral("bond-1");
    voucher.serialNo = QStringLiteral("000000001");
    voucher.fromAccount = QStringLiteral("a1");
    voucher.fromName = QStringLiteral("Cash");
    voucher.toAccount = QStringLiteral("a2");
    voucher.toName = QStringLiteral("Sales");
    voucher.user = QStringLiteral("u1");
    voucher.userName = QStringLiteral("Admin");
    voucher.type = QStringLiteral("receipt");
    voucher.price = 10;
    voucher.createdAt = at;
    db().insert("bonds", voucher.toMap());
}

std::optional<Sell> storeNoteAsOlderVersion(DatabaseService &svc, const Sell &sale, const QList<SellItem> &lines,
                                            bool credit)
{
    // Shared by all stores in the process, so numbers run on from one test to the next:
    // "OLD000001", then "OLD000002". A test should read the number from the returned note and not
    // assume it.
    static int stored = 0;
    Sell note;
    note.id = BsonId::generate();
    note.invoiceId = sale.id;
    note.invoiceNo = QStringLiteral("OLD%1").arg(++stored, 6, 10, QLatin1Char('0'));
    note.type = credit ? QStringLiteral("CreditNote") : QStringLiteral("DebitNote");
    note.customer = sale.customer;
    note.customerName = sale.customerName;
    note.user = QStringLiteral("clerk");
    note.userName = QStringLiteral("Clerk");
    const SellItemList::Header header = SellItemList::header(lines);
    // The header counts in cents and the model in whole currency units: 1150 becomes 11.5.
    note.total = double(header.total) / 100.0;
    note.tax = double(header.tax) / 100.0;
    note.discount = double(header.discount) / 100.0;
    // A credit note is stored as paid in full, a debit note as not paid at all.
    note.paid = credit ? note.total : 0.0;
    note.createdAt = DateTimes::now();
    Database &db = svc.database();
    db.insert("sales", note.toMap());
    // The lines are tied to the note by its generated id, so they must be written before findSale
    // reads the note back.
    for (const SellItem &line : lines)
        db.insert("sales_items", line.toMap(*note.id));
    return svc.salesHelper().findSale(*note.id);
}
