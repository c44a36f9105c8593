/*
 * Builds a throwaway ledger store for tests and gives them short ways to fill and inspect it. The
 * constructor writes the seed rows through a plain database handle, lets that handle go, and then
 * opens the full service on the same file. From then on each account lives twice, as a table row
 * and in the service's cached chart, so code that writes rows directly has to reload the chart.
 * The other methods work through the one service pointer, which is null between close() and
 * reopen().
 */
#include "ledger_fixture.h"

#include "models/item.h"
#include "models/rounding_line.h"

#include "services/helpers/bond_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/service_parts.h"
#include "utils/date_time.h"

#include <limits>

namespace {

// Plain C strings keep the table below simple. A null parent becomes a null QString through
// fromLatin1, which accountRow() then sees as empty.
struct ChartRow
{
    const char *no;
    const char *parent; // nullptr for a root
    const char *type;
};

// Parents stand before their children, and each child has the type of its root: "125001" is a
// debtor like "125", "12" and "1".
const ChartRow kChart[] = {
    {"1", nullptr, "debtor"},   {"2", nullptr, "creditor"}, {"3", nullptr, "creditor"},
    {"4", nullptr, "creditor"}, {"5", nullptr, "debtor"},   {"6", nullptr, "debtor"},
    {"12", "1", "debtor"},      {"121", "12", "debtor"},    {"12101", "121", "debtor"},
    {"125", "12", "debtor"},    {"125001", "125", "debtor"}, {"21", "2", "creditor"},
    {"211", "21", "creditor"},  {"211001", "211", "creditor"}, {"31", "3", "creditor"},
    {"42", "4", "creditor"},    {"421", "42", "creditor"},  {"422", "42", "creditor"},
    {"54", "5", "debtor"},      {"541", "54", "debtor"},    {"61", "6", "debtor"},
};

// Shared by the seeded chart and addAccount(), so both make rows of one shape. Only the parent
// decides isGeneral: "125001" under "125" gets id "acc-125001" and isGeneral 0, while "1" without
// a parent gets isGeneral 1 and a null parentNo.
Json accountRow(const QString &no, const QString &parent, const QString &type, double balance)
{
    return Json{{"id", ss(Ledger::idOf(no))},
                {"name", ss(QStringLiteral("حساب ") + no)},
                {"accountNo", ss(no)},
                {"isGeneral", parent.isEmpty() ? 1 : 0},
                {"isPrimary", 1},
                {"type", ss(type)},
                {"subType", "budget"},
                {"balance", balance},
                {"creditLimit", 0.0},
                {"parentNo", parent.isEmpty() ? Json(nullptr) : Json(ss(parent))},
                {"syncStatus", 0},
                {"lastModified", "2025-01-01T00:00:00.000"}};
}

} // namespace

// Moments are in local time. An impossible date gives an invalid QDateTime, while an impossible
// time on a good date becomes midnight.
QDateTime at(int y, int m, int d, int hh, int mm, int ss, int ms)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms), Qt::LocalTime);
}

Ledger::Ledger(const LedgerOptions &options)
{
    {
        // The inner block ends this handle's life before the service opens the same file.
        auto db = openMigratedStore(m_dir.file("sarvo.db"));
        if (options.withDevice) {
            db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"},
                                      {"shopName", "متجر"}, {"currentSell", "000000000"},
                                      {"currentBuy", "000000000"}, {"currentBond", ss(options.currentBond)},
                                      {"taxPerc", 15.0}, {"contacts", ""}, {"closeEvery", options.closeEvery},
                                      {"lastClosing", ss(options.lastClosing)},
                                      {"createdAt", "2025-01-01T00:00:00.000"},
                                      {"lastModified", "2025-01-01T00:00:00.000"}});
        }
        if (options.withChart) {
            for (const ChartRow &r : kChart)
                db->insert("accounts", accountRow(QString::fromLatin1(r.no), QString::fromLatin1(r.parent),
                                                  QString::fromLatin1(r.type), 0));
            // A shop's first data holds the rounding service too, sent to the server long ago.
            Json rounding = RoundingLine::service().toMap();
            // Overrides whatever toMap() wrote, so the row does not count as new.
            rounding["syncStatus"] = 1;
            db->insert("items", rounding);
        }
    }
    m_svc = DatabaseService::open(nullptr, m_dir.file("sarvo.db"));
    m_svc->accountChart().reload();
}

void Ledger::close()
{
    m_svc.reset();
}

// The old service is destroyed first on purpose: a bare assignment would run open() while the old
// one still held the file.
void Ledger::reopen()
{
    m_svc.reset();
    m_svc = DatabaseService::open(nullptr, m_dir.file("sarvo.db"));
    m_svc->accountChart().reload();
}

BondHelper &Ledger::bonds()
{
    return m_svc->bondHelper();
}

FinancialPeriodHelper &Ledger::periods()
{
    return m_svc->financialPeriodHelper();
}

// Without the reload, balance() would not find the new account, as it asks the cache.
void Ledger::addAccount(const QString &accountNo, const QString &parentNo, const QString &type, double balance)
{
    db().insert("accounts", accountRow(accountNo, parentNo, type, balance));
    m_svc->accountChart().reload();
}

// An unknown number gives NaN, which equals nothing, so a mistyped account fails a comparison
// instead of passing as zero.
double Ledger::balance(const QString &accountNo) const
{
    const Account *a = m_svc->accountByNo(accountNo);
    return a ? a->balance : std::numeric_limits<double>::quiet_NaN();
}

double Ledger::storedBalance(const QString &accountNo)
{
    return db().scalar("SELECT balance FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)})).get<double>();
}

// Only builds the voucher. The ids and names are composed from the numbers without a lookup, so
// the accounts need not exist.
Bond Ledger::voucher(const QString &fromNo, const QString &toNo, double price, const QDateTime &createdAt)
{
    Bond b;
    b.serialNo = ServiceParts::documentCounters(*m_svc).getCurrentBondNo();
    b.fromAccount = idOf(fromNo);
    b.fromName = QStringLiteral("حساب ") + fromNo;
    b.toAccount = idOf(toNo);
    b.toName = QStringLiteral("حساب ") + toNo;
    b.user = QStringLiteral("u1");
    b.userName = QStringLiteral("Admin");
    b.type = QStringLiteral("transfer");
    b.price = price;
    b.createdAt = createdAt;
    return b;
}

void Ledger::storeVoucherRow(const QString &fromNo, const QString &toNo, double price, const QDateTime &createdAt)
{
    Bond b = voucher(fromNo, toNo, price, createdAt);
    // Replaces the counter's number with the fixture's own series, H00000001, H00000002 and so on,
    // so that rows stored in a row stay distinct.
    b.serialNo = QStringLiteral("H%1").arg(++m_rows, 8, 10, QLatin1Char('0'));
    db().insert("bonds", b.toMap());
}

std::vector<std::string> Ledger::queue()
{
    std::vector<std::string> out;
    for (const Json &r : db().query("SELECT tableName, operation, recordId FROM sync_queue ORDER BY id"))
        out.push_back(r["tableName"].get<std::string>() + " " + r["operation"].get<std::string>() + " "
                      + r["recordId"].get<std::string>());
    return out;
}

void Ledger::clearQueue()
{
    db().exec("DELETE FROM sync_queue");
}

// SQL cannot bind a table name as a parameter, so it is joined into the text.
int Ledger::count(const std::string &table)
{
    return static_cast<int>(db().scalar("SELECT COUNT(*) FROM " + table).get<qint64>());
}

// The lambda holds its own copy of the moment. Only the period helper is affected: voucher() still
// takes its default date from the real clock.
void Ledger::setNow(const QDateTime &now)
{
    periods().setClock([now] { return now; });
}
