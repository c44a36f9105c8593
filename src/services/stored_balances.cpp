#include "services/stored_balances.h"

#include "models/fields.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/opening_vouchers.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace StoredBalances {

namespace {

constexpr const char *kKeptTable = "kept_opening_balances";

bool keptTableExists(Database &db)
{
    return db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", Json::array({kKeptTable}))
               .get<qint64>()
           > 0;
}

// Every account with its stored balance, its vouchers' figure and its kept part.
struct Figures
{
    std::vector<QString> ids;
    std::vector<QString> numbers;
    std::vector<std::optional<double>> stored;  // none when not a finite number
    std::vector<BalanceEngine::Cents> vouchers; // on the account's normal side
    std::vector<qint64> kept;
    std::vector<bool> onCapitalChain;
    bool keptKnown = false;

    bool off(size_t i) const
    {
        return !stored[i] || Money::cents(*stored[i]) != vouchers[i] + kept[i];
    }
};

Figures read(Database &db)
{
    Figures f;
    f.keptKnown = keptTableExists(db);
    // One pass over the accounts, in the order the rows are stored (the first account of
    // a number is the parent of the accounts that name it, as in the cached chart), each
    // with its own figure (its range of the monthly sums) and its kept part.
    const std::string sql = "SELECT a.id, a.accountNo, a.parentNo, a.type = 'debtor', a.balance, "
                            + BalanceEngine::ownTotalSql(BalanceEngine::hasMonthSums(db), "a.id")
                            + (f.keptKnown ? ", k.cents" : ", 0") + " FROM accounts AS a"
                            + (f.keptKnown ? std::string(" LEFT JOIN ") + kKeptTable + " AS k ON k.account = a.id" : "")
                            + " ORDER BY a.rowid";
    std::vector<BalanceEngine::Cents> own;
    std::vector<int> sign;
    std::vector<std::optional<std::string>> parentNos;
    std::unordered_map<std::string, int> byNo;
    auto st = db.prepare(sql);
    while (st.step()) {
        const int index = int(f.ids.size());
        f.ids.push_back(st.text(0));
        const std::string number = st.isNull(1) ? std::string() : st.stdText(1);
        f.numbers.push_back(QString::fromStdString(number));
        byNo.emplace(number, index);
        parentNos.push_back(st.isNull(2) ? std::nullopt : std::optional<std::string>(st.stdText(2)));
        sign.push_back(!st.isNull(3) && st.integer(3) ? 1 : -1);
        std::optional<double> balance;
        if (st.isInteger(4) || st.isReal(4))
            balance = st.real(4);
        else if (st.isText(4))
            balance = Fields::parseDouble(st.textView(4));
        if (balance && !std::isfinite(*balance))
            balance.reset();
        f.stored.push_back(balance);
        own.push_back(st.isNull(5) ? 0 : st.integer(5));
        f.kept.push_back(st.isNull(6) ? 0 : st.integer(6));
    }
    const size_t n = f.ids.size();
    std::vector<int> parents(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (parentNos[i])
            if (const auto it = byNo.find(*parentNos[i]); it != byNo.end())
                parents[i] = it->second;
    const std::vector<BalanceEngine::Cents> rolled = BalanceEngine::rollUp(own, parents);
    f.vouchers.resize(n);
    for (size_t i = 0; i < n; ++i)
        f.vouchers[i] = sign[i] * rolled[i];

    f.onCapitalChain.assign(n, false);
    const auto capital = byNo.find(OpeningBalances::kCapitalNo.toStdString());
    for (int at = capital == byNo.end() ? -1 : capital->second; at >= 0 && !f.onCapitalChain[size_t(at)];
         at = parents[size_t(at)])
        f.onCapitalChain[size_t(at)] = true;
    return f;
}

std::vector<Off> offOf(const Figures &f)
{
    std::vector<Off> out;
    for (size_t i = 0; i < f.ids.size(); ++i)
        if (f.off(i))
            out.push_back({f.ids[i], f.numbers[i], f.stored[i].value_or(0), f.vouchers[i] + f.kept[i]});
    return out;
}

} // namespace

std::vector<Off> offTheirVouchers(Database &db)
{
    return offOf(read(db));
}

void ensureKeptTable(Database &db)
{
    db.exec(std::string("CREATE TABLE IF NOT EXISTS ") + kKeptTable
            + " (account TEXT PRIMARY KEY, cents INTEGER NOT NULL) WITHOUT ROWID");
}

void keep(Database &db, const QString &accountId, qint64 cents)
{
    ensureKeptTable(db);
    db.execute(std::string("INSERT INTO ") + kKeptTable
                   + " (account, cents) VALUES (?, ?) ON CONFLICT (account) DO UPDATE SET cents = cents + excluded.cents",
               Json::array({ss(accountId), cents}));
}

int mend(Database &db)
{
    try {
        if (!OpeningBalances::converted(db, OpeningBalances::kBalancesMark))
            return 0;
        {
            const Figures f = read(db);
            if (f.keptKnown && offOf(f).empty())
                return 0;
        }
        int mended = 0;
        int adopted = 0;
        // Read again in the transaction that writes: another client may write between.
        db.transaction([&] {
            Figures f = read(db);
            if (!f.keptKnown) {
                // Converted by a version that kept no record of the typed parts it could not
                // post: those of the capital chain are what its stored balances hold beyond
                // their vouchers.
                ensureKeptTable(db);
                for (size_t i = 0; i < f.ids.size(); ++i) {
                    if (!f.onCapitalChain[i] || !f.stored[i] || !f.off(i))
                        continue;
                    const qint64 part = Money::cents(*f.stored[i]) - f.vouchers[i];
                    keep(db, f.ids[i], part);
                    f.kept[i] = part;
                    ++adopted;
                }
            }
            auto update = db.prepare("UPDATE accounts SET balance = ? WHERE id = ?");
            for (const Off &off : offOf(f)) {
                update.bind(1, double(off.expected) / 100.0).bind(2, off.accountId);
                update.run();
                ++mended;
            }
        });
        if (adopted > 0)
            qCInfo(lcStore, "Typed balances without a voucher kept in %d accounts of the capital chain", adopted);
        if (mended > 0)
            qCWarning(lcStore, "Stored balances mended to their vouchers: %d accounts", mended);
        return mended;
    } catch (const std::exception &e) {
        qCWarning(lcStore, "Error checking the stored balances against their vouchers: %s", e.what());
        return 0;
    }
}

} // namespace StoredBalances
