#include "services/stored_balances.h"

#include "models/fields.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/opening_vouchers.h"
#include "utils/amount_limit.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace StoredBalances {

namespace {

// Every account with its stored balance and its vouchers' figure.
struct Figures
{
    std::vector<QString> ids;
    std::vector<QString> numbers;
    std::vector<QString> names;
    std::vector<std::optional<double>> stored;  // none when not a finite number
    std::vector<std::optional<double>> number;  // as it reads, finite or not; none when no number
    std::vector<BalanceEngine::Cents> vouchers; // on the account's normal side
    std::vector<int> sign;                      // +1 for a "debtor" account, -1 otherwise
    std::vector<int> parents;                   // -1 for none
    std::unordered_map<std::string, int> byNo;  // the first account of each number

    bool off(size_t i) const { return !stored[i] || Money::cents(*stored[i]) != vouchers[i]; }
};

Figures read(Database &db)
{
    Figures f;
    // One pass over the accounts, in the order the rows are stored (the first account of
    // a number is the parent of the accounts that name it, as in the cached chart), each
    // with its own figure (its range of the monthly sums).
    const std::string sql = "SELECT a.id, a.accountNo, a.parentNo, a.type = 'debtor', a.balance, "
                            + BalanceEngine::ownTotalSql(BalanceEngine::hasMonthSums(db), "a.id")
                            + ", a.name FROM accounts AS a ORDER BY a.rowid";
    std::vector<BalanceEngine::Cents> own;
    std::vector<std::optional<std::string>> parentNos;
    auto st = db.prepare(sql);
    while (st.step()) {
        const int index = int(f.ids.size());
        f.ids.push_back(st.text(0));
        const std::string number = st.isNull(1) ? std::string() : st.stdText(1);
        f.numbers.push_back(QString::fromStdString(number));
        f.byNo.emplace(number, index);
        parentNos.push_back(st.isNull(2) ? std::nullopt : std::optional<std::string>(st.stdText(2)));
        f.sign.push_back(!st.isNull(3) && st.integer(3) ? 1 : -1);
        std::optional<double> balance;
        if (st.isInteger(4) || st.isReal(4))
            balance = st.real(4);
        else if (st.isText(4))
            balance = Fields::parseDouble(st.textView(4));
        f.number.push_back(balance);
        if (balance && !std::isfinite(*balance))
            balance.reset();
        f.stored.push_back(balance);
        own.push_back(st.isNull(5) ? 0 : st.integer(5));
        f.names.push_back(st.isNull(6) ? QString() : st.text(6));
    }
    const size_t n = f.ids.size();
    f.parents.assign(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (parentNos[i])
            if (const auto it = f.byNo.find(*parentNos[i]); it != f.byNo.end())
                f.parents[i] = it->second;
    const std::vector<BalanceEngine::Cents> rolled = BalanceEngine::rollUp(own, f.parents);
    f.vouchers.resize(n);
    for (size_t i = 0; i < n; ++i)
        f.vouchers[i] = f.sign[i] * rolled[i];
    return f;
}

std::vector<Off> offOf(const Figures &f)
{
    std::vector<Off> out;
    for (size_t i = 0; i < f.ids.size(); ++i)
        if (f.off(i))
            out.push_back({f.ids[i], f.numbers[i], f.stored[i].value_or(0), f.vouchers[i]});
    return out;
}

} // namespace

std::vector<Off> offTheirVouchers(Database &db)
{
    return offOf(read(db));
}

int mend(Database &db)
{
    try {
        if (!OpeningBalances::converted(db, OpeningBalances::kCapitalMark))
            return 0;
        if (offOf(read(db)).empty())
            return 0;
        int mended = 0;
        // Read again in the transaction that writes: another client may write between.
        db.transaction([&] {
            auto update = db.prepare("UPDATE accounts SET balance = ? WHERE id = ?");
            for (const Off &off : offOf(read(db))) {
                update.bind(1, double(off.expected) / 100.0).bind(2, off.accountId);
                update.run();
                ++mended;
            }
        });
        if (mended > 0)
            qCWarning(lcStore, "Stored balances mended to their vouchers: %d accounts", mended);
        return mended;
    } catch (const std::exception &e) {
        qCWarning(lcStore, "Error checking the stored balances against their vouchers: %s", e.what());
        return 0;
    }
}

std::vector<ChainAccount> capitalChain(Database &db)
{
    const Figures f = read(db);
    std::vector<int> chain;
    const auto capital = f.byNo.find(OpeningBalances::kCapitalNo.toStdString());
    std::vector<bool> onChain(f.ids.size(), false);
    for (int at = capital == f.byNo.end() ? -1 : capital->second; at >= 0 && !onChain[size_t(at)];
         at = f.parents[size_t(at)]) {
        onChain[size_t(at)] = true;
        chain.push_back(at);
    }
    if (chain.empty())
        return {};

    // Differences debit-positive (a voucher's own sign on every account it moves); one
    // whose stored balance cannot be read counts as none.
    const auto readable = [&](int i) {
        return f.stored[size_t(i)] && AmountLimit::within(*f.stored[size_t(i)]);
    };
    const auto difference = [&](int i) -> qint64 {
        return readable(i) ? f.sign[size_t(i)] * (Money::cents(*f.stored[size_t(i)]) - f.vouchers[size_t(i)]) : 0;
    };
    std::vector<qint64> typed(chain.size(), 0); // debit-positive
    // From the top down: what the account above holds beyond its own typed part and its
    // other sub-accounts' differences was left below it by vouchers.
    bool told = true;
    for (size_t k = chain.size() - 1; k-- > 0;) {
        const int account = chain[k];
        const int above = chain[k + 1];
        told = told && readable(above);
        if (!told || !readable(account))
            continue;
        qint64 others = 0;
        for (size_t i = 0; i < f.ids.size(); ++i)
            if (f.parents[i] == above && int(i) != account && !onChain[i])
                others += difference(int(i));
        typed[k] = difference(account) - (difference(above) - typed[k + 1] - others);
    }

    std::vector<ChainAccount> out;
    for (size_t k = 0; k < chain.size(); ++k) {
        const size_t i = size_t(chain[k]);
        ChainAccount a;
        a.accountId = f.ids[i];
        a.accountNo = f.numbers[i];
        a.name = f.names[i];
        if (k + 1 < chain.size()) {
            a.aboveId = f.ids[size_t(chain[k + 1])];
            a.aboveNo = f.numbers[size_t(chain[k + 1])];
        }
        a.readable = readable(int(i));
        a.stored = f.number[i];
        a.difference = f.sign[i] * difference(int(i));
        a.typed = f.sign[i] * typed[k];
        out.push_back(a);
    }
    return out;
}

} // namespace StoredBalances
