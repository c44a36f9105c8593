// The balance engine on a large store: 1,000,000 vouchers over five years among the
// 2,000 accounts of a chart with 1,000 customers, written in one transaction with the
// stored balances set to match, in a file-backed store (WAL) in a temporary folder.
// Figures: the trial balance as at an end (chart read, figures, rows with a figure
// sorted by number), and every account's ledger figures of a month (opening figures
// as at its start and the month's debits and credits); the longest time the interface
// thread does not turn while the account balances are made on the store reader; the
// income statement and cash flow of a month; one account's ledger and every account's
// ledger figures of a month, and the detailed ledger document of a month; closing a
// period (next period included) and listing 100 periods.
#include "bench_support.h"

#include "documents/general_ledger_doc.h"
#include "services/account_chart.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/general_ledger.h"
#include "services/income_statement.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/financial_period_helper.h"
#include "services/store_reader.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kStatementCustomers = 1000;
constexpr int kStatementChartSize = 2000;
const qint64 kStatementVouchers = Bench::sized(1000000, 10000);

struct StatementNode
{
    const char *no;
    const char *parent;
    const char *type;
};

const StatementNode kStatementSkeleton[] = {
    {"1", nullptr, "debtor"}, {"2", nullptr, "creditor"}, {"3", nullptr, "creditor"}, {"4", nullptr, "creditor"},
    {"5", nullptr, "debtor"}, {"6", nullptr, "debtor"},   {"11", "1", "debtor"},      {"12", "1", "debtor"},
    {"121", "12", "debtor"},  {"12101", "121", "debtor"}, {"122", "12", "debtor"},    {"125", "12", "debtor"},
    {"21", "2", "creditor"},  {"211", "21", "creditor"},  {"31", "3", "creditor"},    {"42", "4", "creditor"},
    {"421", "42", "creditor"}, {"422", "42", "creditor"}, {"51", "5", "debtor"},      {"511", "51", "debtor"},
    {"518", "51", "debtor"},  {"54", "5", "debtor"},      {"541", "54", "debtor"},    {"61", "6", "debtor"},
};

Json statementAccountRow(const QString &no, const QString &parent, const char *type)
{
    return Json{{"id", ss(QStringLiteral("acc-") + no)},
                {"name", ss(QStringLiteral("Account ") + no)},
                {"accountNo", ss(no)},
                {"isGeneral", parent.isEmpty() ? 1 : 0},
                {"isPrimary", 0},
                {"type", type},
                {"subType", "budget"},
                {"balance", 0.0},
                {"creditLimit", 0.0},
                {"parentNo", parent.isEmpty() ? Json(nullptr) : Json(ss(parent))},
                {"syncStatus", 0},
                {"lastModified", "2025-01-01T00:00:00.000"}};
}

// The chart and the vouchers, then the stored balances as the vouchers make them.
void buildStatementStore(Database &db, const QDateTime &first, const QDateTime &last)
{
    db.transaction([&] {
        std::vector<QString> ids;
        for (const StatementNode &n : kStatementSkeleton)
            db.insert("accounts",
                      statementAccountRow(QString::fromLatin1(n.no), QString::fromLatin1(n.parent), n.type));
        ids.push_back(QStringLiteral("acc-12101"));
        ids.push_back(QStringLiteral("acc-421"));
        ids.push_back(QStringLiteral("acc-541"));
        ids.push_back(QStringLiteral("acc-31"));
        int count = int(std::size(kStatementSkeleton));
        for (int i = 1; i <= kStatementCustomers; ++i, ++count) {
            const QString no = QStringLiteral("125%1").arg(i, 4, 10, QLatin1Char('0'));
            db.insert("accounts", statementAccountRow(no, QStringLiteral("125"), "debtor"));
            ids.push_back(QStringLiteral("acc-") + no);
        }
        for (int i = 1; count < kStatementChartSize; ++i, ++count) {
            const bool supplier = i % 2;
            const QString parent = supplier ? QStringLiteral("211") : QStringLiteral("518");
            const QString no = parent + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            db.insert("accounts", statementAccountRow(no, parent, supplier ? "creditor" : "debtor"));
            ids.push_back(QStringLiteral("acc-") + no);
        }

        std::mt19937 random(11);
        std::uniform_int_distribution<size_t> account(0, ids.size() - 1);
        std::uniform_int_distribution<int> cents(100, 500000);
        const qint64 span = first.msecsTo(last);
        auto st = db.prepare("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, "
                             "userName, type, price, note, createdAt, syncStatus, lastModified) "
                             "VALUES (?, ?, ?, 'from', ?, 'to', 'u1', 'Admin', 'transfer', ?, NULL, ?, 1, ?)");
        for (qint64 i = 0; i < kStatementVouchers; ++i) {
            const size_t from = account(random);
            size_t to = account(random);
            if (to == from)
                to = (to + 1) % ids.size();
            const std::string date = DateTimes::toIsoUtf8(first.addMSecs(span / kStatementVouchers * i));
            const std::string serial = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')).toStdString();
            st.bind(1, std::string_view("b" + serial));
            st.bind(2, std::string_view(serial));
            st.bind(3, ids[from]);
            st.bind(4, ids[to]);
            st.bind(5, cents(random) / 100.0);
            st.bind(6, std::string_view(date));
            st.bind(7, std::string_view(date));
            st.run();
        }
    });
    // Stored balances as the voucher writer would have left them: each account's
    // vouchers and those of everything below it, on its normal side.
    BalanceEngine engine(db);
    const auto all = engine.movement(first.addDays(-1), last.addDays(1));
    std::vector<BalanceEngine::Cents> own(all.ownDebit.size());
    for (size_t i = 0; i < own.size(); ++i)
        own[i] = all.ownDebit[i] - all.ownCredit[i];
    const auto rolled = engine.rollUp(own);
    db.transaction([&] {
        for (size_t i = 0; i < rolled.size(); ++i)
            db.execute("UPDATE accounts SET balance = ? WHERE id = ?",
                       Json::array({engine.normal(int(i), rolled[i]) / 100.0, ss(*engine.chart()[i].id)}));
    });
}

// The income statement and the cash flow of a month, each from a fresh read of the chart
// to its document's PDF bytes (several months, median and worst).
int benchIncomeAndCashFlow(Database &db, const QDateTime &first)
{
    std::vector<double> income, cash;
    qint64 check = 0;
    for (int k = 0; k < 7; ++k) {
        const QDateTime start = first.addMonths(2 + k * 8);
        const QDateTime end = start.addMonths(1);
        const auto t0 = Bench::Clock::now();
        {
            const BalanceEngine engine(db);
            const auto figures = IncomeStatement::figures(engine, start, end);
            const auto sheet = IncomeStatement::sheet(figures, QStringLiteral("from"), QStringLiteral("to"));
            check += figures.netIncome + IncomeStatementDoc::render(sheet).size();
        }
        income.push_back(Bench::msSince(t0));
        const auto t1 = Bench::Clock::now();
        {
            const auto figures = CashFlow::figures(db, AccountChart::readAccounts(db), start, end);
            const auto sheet = CashFlow::sheet(figures, QStringLiteral("from"), QStringLiteral("to"));
            check += figures.ending + CashFlowDoc::render(sheet, CashFlowDoc::Kind::Statement).size();
            if (figures.inflows - figures.outflows != figures.net) {
                std::fprintf(stderr, "cash flow items do not add up\n");
                return 1;
            }
        }
        cash.push_back(Bench::msSince(t1));
    }
    std::fprintf(stderr, "(%lld)\n", (long long)check);
    Bench::figure(QStringLiteral("income statement of a month"), Bench::median(income), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("income statement of a month max"), *std::max_element(income.begin(), income.end()),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("cash flow of a month"), Bench::median(cash), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("cash flow of a month max"), *std::max_element(cash.begin(), cash.end()),
                  QStringLiteral("ms"));
    return 0;
}

// The general ledger: one account's ledger for a month (its figures and entries, over a
// copy of the chart), every account's ledger figures for a month, and the detailed
// ledger document of a month for every account.
void benchGeneralLedger(Database &db, const QDateTime &first)
{
    const std::vector<Account> chart = AccountChart::readAccounts(db);
    std::vector<double> one, group, figures;
    qint64 check = 0;
    for (int k = 0; k < 9; ++k) {
        const QDateTime start = first.addMonths(2 + k * 6);
        const QDateTime end = start.addMonths(1);
        const QString leafNo = QStringLiteral("125%1").arg(1 + k * 97, 4, 10, QLatin1Char('0'));
        auto t0 = Bench::Clock::now();
        {
            const BalanceEngine engine(db, chart);
            const auto ledger = GeneralLedger::ledgerOf(db, engine, *engine.indexOfNo(leafNo), start, end);
            check += qint64(ledger.entries.size());
        }
        one.push_back(Bench::msSince(t0));
        t0 = Bench::Clock::now();
        {
            const BalanceEngine engine(db, chart);
            const auto ledger = GeneralLedger::ledgerOf(db, engine, *engine.indexOfNo(QStringLiteral("121")), start, end);
            check += qint64(ledger.entries.size());
        }
        group.push_back(Bench::msSince(t0));
        t0 = Bench::Clock::now();
        {
            const BalanceEngine engine(db, chart);
            const auto all = GeneralLedger::figures(engine, start, end);
            check += qint64(all.size());
        }
        figures.push_back(Bench::msSince(t0));
    }
    // The detailed ledger of every account for one month: figures, entries and the PDF.
    const QDateTime start = first.addMonths(30);
    const auto t0 = Bench::Clock::now();
    const BalanceEngine engine(db, chart);
    const auto all = GeneralLedger::figures(engine, start, start.addMonths(1));
    const auto listed = GeneralLedger::listed(engine, all, {}, QStringLiteral("all"), false);
    const GeneralLedgerSheet sheet =
        GeneralLedger::sheet(db, engine, all, listed, start, start.addMonths(1), true, QStringLiteral("2023-07-01"),
                             QStringLiteral("2023-07-31"));
    const double sheetMs = Bench::msSince(t0);
    const QByteArray pdf = GeneralLedgerDoc::render(sheet, GeneralLedgerDoc::Kind::Detailed);
    const double documentMs = Bench::msSince(t0);
    size_t entries = 0;
    for (const auto &a : sheet.accounts)
        entries += a.entries.size();
    std::fprintf(stderr, "(%lld) detailed ledger: %zu accounts, %zu entries, %lld bytes, figures and entries %.0f ms\n",
                 (long long)check, sheet.accounts.size(), entries, (long long)pdf.size(), sheetMs);
    Bench::figure(QStringLiteral("one account's ledger for a month"), Bench::median(one), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("one account's ledger for a month max"), *std::max_element(one.begin(), one.end()),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("one group's ledger for a month (121)"), Bench::median(group), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("every account's ledger figures for a month"), Bench::median(figures),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("detailed ledger document of a month"), documentMs, QStringLiteral("ms"));
}

// Closing a financial period over the whole store: the closing balances of every account
// as at the period's end, the class totals, the next period opened with them and the
// device's last closing, one transaction, through the service as the closing tab does it.
// The store is left as it was found.
int benchClosingAPeriod(Database &db, const QString &path)
{
    db.execute("DELETE FROM device");
    db.insert("device", Json{{"id", "bench-device"}, {"uuid", "bench-uuid"}, {"companyName", "Bench"},
                             {"shopName", "Bench"}, {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                             {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}, {"closeEvery", 3},
                             {"lastClosing", "2025-12-31T00:00:00.000"}, {"lastModified", "2025-01-01T00:00:00.000"}});
    int failures = 0;
    std::vector<double> times;
    {
        auto service = DatabaseService::open(nullptr, path);
        FinancialPeriodHelper &periods = service->financialPeriodHelper();
        const QDateTime start(QDate(2025, 10, 1), QTime(0, 0), Qt::LocalTime);
        const QDateTime end(QDate(2025, 12, 31), QTime(0, 0), Qt::LocalTime);
        for (int k = 0; k < 7; ++k) {
            service->database().execute("DELETE FROM financial_periods");
            FinancialPeriod period = FinancialPeriodDatabase::createPeriod(start, end, true, {});
            period.id = periods.insertFinancialPeriod(period);
            FinancialPeriodHelper::ClosingRequest request;
            request.periodId = *period.id;
            const auto t0 = Bench::Clock::now();
            const auto result = periods.closePeriod(request);
            times.push_back(Bench::msSince(t0));
            if (!result.nextCreated || result.closed.closingBalances.size() != kStatementChartSize) {
                std::fprintf(stderr, "the close did not store the expected period\n");
                ++failures;
            }
        }
        service->database().execute("DELETE FROM financial_periods");
        service->database().execute("DELETE FROM sync_queue");
    }
    db.execute("DELETE FROM device");
    Bench::figure(QStringLiteral("closing a period with 2,000 accounts over 1,000,000 vouchers, next period included"),
                  Bench::median(times), QStringLiteral("ms"));
    return failures;
}

// The previous periods list: 100 stored periods, each with opening and closing balances
// of every account, read as the list reads them.
int benchPreviousPeriodsList(Database &db, const QString &path)
{
    Json balances = Json::object();
    for (int i = 0; i < kStatementChartSize; ++i)
        balances[QStringLiteral("9%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()] = 1234.5 + i;
    const std::string balanceText = balances.dump();
    db.transaction([&] {
        db.execute("DELETE FROM financial_periods");
        for (int i = 0; i < 100; ++i) {
            const QDate first = QDate(2000, 1, 1).addMonths(3 * i);
            const QDateTime start(first, QTime(0, 0), Qt::LocalTime);
            const QDateTime end(first.addMonths(3).addDays(-1), QTime(0, 0), Qt::LocalTime);
            Json row = FinancialPeriodDatabase::createPeriod(start, end, end.date().month() == 12, {}).toMap();
            row["status"] = i < 99 ? "closed" : "open";
            row["openingBalances"] = balanceText;
            row["closingBalances"] = balanceText;
            row["totalRevenue"] = 1000.0 + i;
            row["closedBy"] = "system";
            row["notes"] = "Closed after the stock count";
            db.insert("financial_periods", row);
        }
    });
    std::vector<double> times;
    size_t count = 0;
    {
        auto service = DatabaseService::open(nullptr, path);
        for (int k = 0; k < 9; ++k) {
            const auto t0 = Bench::Clock::now();
            count = service->rows().periods().summaries().size();
            times.push_back(Bench::msSince(t0));
        }
    }
    db.execute("DELETE FROM financial_periods");
    Bench::figure(QStringLiteral("previous periods list with 100 periods"), Bench::median(times), QStringLiteral("ms"));
    if (count != 100) {
        std::fprintf(stderr, "the list read %zu periods\n", count);
        return 1;
    }
    return 0;
}

} // namespace

// The account balances (figures and trial balance document) as at `end`, made on the
// store reader three times while a 1 ms timer beats on the interface thread: the
// longest gap between two beats.
double measureBalancesStall(Database &db, const QDateTime &end)
{
    StoreReader reader(db);
    const std::vector<Account> chart = AccountChart::readAccounts(db);
    double longest = 0;
    auto last = Bench::Clock::now();
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const auto now = Bench::Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    QObject context;
    for (int k = 0; k < 3; ++k) {
        QEventLoop loop;
        bool ok = false;
        last = Bench::Clock::now();
        beat.start();
        reader.run<QByteArray>(
            &context,
            [chart, end](const StoreRows &rows) {
                const BalanceEngine engine = rows.balances(chart);
                const AccountsBalancesSheet sheet = AccountsBalances::sheet(engine, end, QStringLiteral("2021-01-01"),
                                                                            end.date().toString(Qt::ISODate));
                return AccountsBalancesDoc::render(sheet, AccountsBalancesDoc::Kind::Trial);
            },
            [&](QByteArray bytes) {
                ok = !bytes.isEmpty();
                loop.quit();
            },
            [&](const QString &message) {
                std::fprintf(stderr, "balances failed: %s\n", qPrintable(message));
                loop.quit();
            });
        loop.exec();
        beat.stop();
        if (!ok)
            return -1;
    }
    return longest;
}

int main(int argc, char **argv)
{
    // The documents are laid out with the interface's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DateTimes::cacheLocalTimeZone();
    QTemporaryDir dir;
    AppPaths::setSupportDir(dir.path());
    // BENCH_STATEMENTS_DB keeps the store at that path (and reuses it when it is there).
    const QString kept = qEnvironmentVariable("BENCH_STATEMENTS_DB");
    const QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("sarvo.db")) : kept;
    const bool reuse = !kept.isEmpty() && QFile::exists(kept);
    const QDateTime first(QDate(2021, 1, 1), QTime(0, 0), Qt::LocalTime);
    const QDateTime last(QDate(2025, 12, 31), QTime(23, 0), Qt::LocalTime);

    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    auto db = model.takeDatabase();
    const auto built = Bench::Clock::now();
    if (!reuse)
        buildStatementStore(*db, first, last);
    std::fprintf(stderr, "store built in %.0f ms\n", Bench::msSince(built));
    // The statements are read as the program reads them: through the store reader's own
    // read-only connection.
    const std::unique_ptr<Database> reader = Database::openReadOnly(path);

    // The trial balance as at several ends: the figures and the rows with a figure.
    std::vector<double> trial;
    qint64 check = 0;
    for (int k = 0; k < 7; ++k) {
        const QDateTime end = first.addDays(200 + k * 250);
        const auto start = Bench::Clock::now();
        const BalanceEngine engine(*reader);
        const auto figures = engine.asAt(end);
        std::vector<int> rows;
        BalanceEngine::Cents debit = 0, credit = 0;
        for (size_t i = 0; i < figures.own.size(); ++i) {
            if (figures.own[i] == 0)
                continue;
            rows.push_back(int(i));
            (figures.own[i] > 0 ? debit : credit) += std::abs(figures.own[i]);
        }
        std::sort(rows.begin(), rows.end(), [&](int x, int y) {
            return engine.chart()[size_t(x)].accountNo < engine.chart()[size_t(y)].accountNo;
        });
        trial.push_back(Bench::msSince(start));
        if (debit != credit) {
            std::fprintf(stderr, "trial balance does not balance: %lld / %lld\n", (long long)debit,
                         (long long)credit);
            return 1;
        }
        check += qint64(rows.size());
    }
    // Every account's ledger figures of a month: opening as at its start, its movements.
    std::vector<double> month;
    for (int k = 0; k < 7; ++k) {
        const QDateTime start = first.addMonths(3 + k * 8);
        const auto t0 = Bench::Clock::now();
        const BalanceEngine engine(*reader);
        const auto opening = engine.asAt(start);
        const auto moves = engine.movement(start, start.addMonths(1));
        month.push_back(Bench::msSince(t0));
        check += opening.own.size() + moves.ownDebit.size();
    }
    // As at now every rolled figure is the stored balance.
    {
        const BalanceEngine engine(*reader);
        const auto now = engine.asAt(last.addDays(1));
        for (size_t i = 0; i < now.rolled.size(); ++i) {
            if (engine.normal(int(i), now.rolled[i]) != BalanceEngine::toCents(engine.chart()[i].balance)) {
                std::fprintf(stderr, "account %s differs from its stored balance\n",
                             qPrintable(engine.chart()[i].accountNo));
                return 1;
            }
        }
    }
    const double stall = measureBalancesStall(*db, last.addDays(1));
    if (stall < 0)
        return 1;
    std::fprintf(stderr, "(%lld)\n", (long long)check);
    Bench::figure(QStringLiteral("trial balance"), Bench::median(trial), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("trial balance max"), *std::max_element(trial.begin(), trial.end()),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("ledger figures of every account for a month"), Bench::median(month),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("longest interface stall while the balances load"), stall, QStringLiteral("ms"));
    if (benchIncomeAndCashFlow(*reader, first) != 0)
        return 1;
    benchGeneralLedger(*reader, first);
    if (benchClosingAPeriod(*db, path) + benchPreviousPeriodsList(*db, path))
        return 1;
    return 0;
}
