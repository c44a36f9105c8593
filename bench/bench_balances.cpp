// The check of the stored balances against the vouchers at a store's opening, on a
// chart of 50,000 accounts (customers and suppliers under the seeded groups) with
// 400,000 vouchers over two years: bench_balances [store]. Figures: the check that finds
// nothing to mend (every opening), the whole opening with it, the mend of every account
// after another client's writes moved none of them, and the reading an older store's
// conversion makes of the same figures for their typed parts.
#include "bench_support.h"

#include "app/start_up.h"
#include "services/database.h"
#include "services/opening_balances.h"
#include "services/stored_balances.h"
#include "services/typed_openings.h"
#include "utils/date_time.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

const int kAccounts = Bench::sized(50000, 2000);
const int kVouchers = Bench::sized(400000, 8000);

struct Node
{
    const char *no;
    const char *parent;
    const char *type;
};

const Node kSkeleton[] = {
    {"1", nullptr, "debtor"}, {"2", nullptr, "creditor"}, {"3", nullptr, "creditor"}, {"4", nullptr, "creditor"},
    {"12", "1", "debtor"},    {"121", "12", "debtor"},     {"12101", "121", "debtor"}, {"125", "12", "debtor"},
    {"21", "2", "creditor"},  {"211", "21", "creditor"},   {"31", "3", "creditor"},    {"42", "4", "creditor"},
    {"421", "42", "creditor"},
};

void fill(Database &db)
{
    db.transaction([&] {
        auto account = db.prepare("INSERT INTO accounts (id, name, accountNo, isGeneral, isPrimary, type, subType, "
                                  "balance, creditLimit, parentNo, syncStatus, lastModified) VALUES (?, ?, ?, 0, 0, ?, "
                                  "'budget', 0, 0, ?, 0, '2025-01-01T00:00:00.000')");
        std::vector<std::string> leaves;
        auto add = [&](const std::string &no, const char *parent, const char *type) {
            account.bind(1, std::string_view("acc-" + no)).bind(2, std::string_view("Account " + no));
            account.bind(3, std::string_view(no)).bind(4, std::string_view(type));
            if (parent)
                account.bind(5, std::string_view(parent));
            else
                account.bindNull(5);
            account.run();
        };
        for (const Node &n : kSkeleton)
            add(n.no, n.parent, n.type);
        for (int i = 0; i < kAccounts - int(std::size(kSkeleton)); ++i) {
            const bool customer = i % 4 != 0;
            const std::string no = (customer ? "125" : "211") + std::to_string(100000 + i);
            add(no, customer ? "125" : "211", customer ? "debtor" : "creditor");
            leaves.push_back("acc-" + no);
        }
        auto voucher = db.prepare("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, "
                                  "userName, type, price, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, '', ?, "
                                  "'', 'u1', 'Admin', 'transfer', ?, ?, 0, ?)");
        std::mt19937 random(7);
        const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
        char serial[16];
        for (int v = 0; v < kVouchers; ++v) {
            const std::string &leaf = leaves[random() % leaves.size()];
            const bool sale = v % 2 == 0;
            std::snprintf(serial, sizeof serial, "%09d", v + 1);
            const std::string when = DateTimes::toIsoUtf8(first.addSecs(qint64(v) * 150));
            voucher.bind(1, std::string_view("v" + std::to_string(v))).bind(2, std::string_view(serial));
            voucher.bind(3, std::string_view(sale ? std::string("acc-421") : leaf));
            voucher.bind(4, std::string_view(sale ? leaf : std::string("acc-12101")));
            voucher.bind(5, double(random() % 100000) / 100.0 + 0.01);
            voucher.bind(6, std::string_view(when)).bind(7, std::string_view(when));
            voucher.run();
        }
        OpeningBalances::markConverted(db, OpeningBalances::kBalancesMark);
        OpeningBalances::markConverted(db, OpeningBalances::kCapitalMark);
    });
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("sarvo.db"));
    Bench::fillOnce(path, fill);
    auto db = Database::open(path);
    // Another client's writes moved no stored balance: every account is off.
    db->execute("UPDATE accounts SET balance = balance + 1");
    // What an older store's conversion reads first: every account's typed part.
    const auto told = Bench::Clock::now();
    const size_t parts = TypedOpenings::tell(*db).parts.size();
    Bench::figure(QStringLiteral("tell the typed openings of 50,000 accounts, every one off its vouchers"),
                  Bench::msSince(told), QStringLiteral("ms"));
    std::fprintf(stderr, "(%zu accounts told)\n", parts);
    // Its warnings (one for each account mended) go to an error log, as the program's do.
    StartUp::installErrorLog(tmp.filePath(QStringLiteral("app_log.txt")));
    const auto start = Bench::Clock::now();
    const int mended = StoredBalances::mend(*db);
    Bench::figure(QStringLiteral("mend the stored balances of 50,000 accounts (400,000 vouchers)"), Bench::msSince(start),
                  QStringLiteral("ms"));
    StartUp::installErrorLog(QString());
    qInstallMessageHandler(nullptr);
    std::fprintf(stderr, "(%d mended)\n", mended);

    std::vector<double> checks;
    for (int i = 0; i < 7; ++i) {
        const auto at = Bench::Clock::now();
        if (StoredBalances::mend(*db) != 0)
            std::fprintf(stderr, "a balance was mended twice\n");
        checks.push_back(Bench::msSince(at));
    }
    Bench::figure(QStringLiteral("check the stored balances of 50,000 accounts, nothing to mend"), Bench::median(checks),
                  QStringLiteral("ms"));
    db.reset();

    Bench::figure(QStringLiteral("open, migrate and check a store of 50,000 accounts and 400,000 vouchers"), Bench::medianOpenMs(path), QStringLiteral("ms"));
    return 0;
}
