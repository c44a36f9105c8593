/*
 * Finds and corrects account balances that disagree with their vouchers. One query reads the chart
 * in row order with each account's own total; parents are then looked up by number, and the totals
 * are rolled up the tree and turned to the account's normal side. The listing and the correcting
 * functions both work from such a snapshot, compared in whole cents. mend() wraps the correction
 * in a transaction and logs what it changed.
 */
#include "services/stored_balances.h"

#include "models/fields.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/opening_vouchers.h"
#include "utils/amount_limit.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QLocale>

#include <cmath>

namespace StoredBalances {

bool Figures::off(size_t i) const
{
    return !stored[i] || Money::cents(*stored[i]) != vouchers[i];
}

Figures figures(Database &db)
{
    Figures f;
    // The loop below takes the columns by position, 0 to 6, so a change to this list must be
    // carried into it.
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
        // emplace leaves an entry that is already there, so a repeated number keeps pointing at
        // its first account.
        f.byNo.emplace(number, index);
        parentNos.push_back(st.isNull(2) ? std::nullopt : std::optional<std::string>(st.stdText(2)));
        f.sign.push_back(!st.isNull(3) && st.integer(3) ? 1 : -1);
        std::optional<double> balance;
        if (st.isInteger(4) || st.isReal(4))
            balance = st.real(4);
        else if (st.isText(4))
            balance = Fields::parseDouble(st.textView(4));
        // Kept before the finite check, so the log can still show an infinite value that stored
        // drops.
        f.number.push_back(balance);
        if (balance && !std::isfinite(*balance))
            balance.reset();
        f.stored.push_back(balance);
        own.push_back(st.isNull(5) ? 0 : st.integer(5));
        f.names.push_back(st.isNull(6) ? QString() : st.text(6));
    }
    const size_t n = f.ids.size();
    f.parents.assign(n, -1);
    // Looked up after the whole pass, because a child may be stored before its parent. A number
    // that matches no account leaves -1.
    for (size_t i = 0; i < n; ++i)
        if (parentNos[i])
            if (const auto it = f.byNo.find(*parentNos[i]); it != f.byNo.end())
                f.parents[i] = it->second;
    const std::vector<BalanceEngine::Cents> rolled = BalanceEngine::rollUp(own, f.parents);
    f.vouchers.resize(n);
    // Signed after the roll-up, so that accounts of both types are added on one side first: a
    // rolled total of -5000 with sign -1 becomes 5000.
    for (size_t i = 0; i < n; ++i)
        f.vouchers[i] = f.sign[i] * rolled[i];
    return f;
}

namespace {

// A stored balance as the log names it: its shortest decimal form, or that it was none.
QString storedText(const std::optional<double> &read)
{
    return read ? QString::number(*read, 'g', QLocale::FloatingPointShortest) : QStringLiteral("no number");
}

std::vector<Off> offOf(const Figures &f)
{
    std::vector<Off> out;
    for (size_t i = 0; i < f.ids.size(); ++i)
        if (f.off(i))
            out.push_back({f.ids[i], f.numbers[i], f.stored[i].value_or(0), f.vouchers[i], f.names[i], f.number[i]});
    return out;
}

} // namespace

std::vector<Off> offTheirVouchers(Database &db)
{
    return offOf(figures(db));
}

std::vector<Off> setToVouchers(Database &db)
{
    // The list is complete before the first update. Cents are written in the stored unit: 1250
    // becomes 12.5.
    const std::vector<Off> off = offOf(figures(db));
    auto update = db.prepare("UPDATE accounts SET balance = ? WHERE id = ?");
    for (const Off &o : off) {
        update.bind(1, double(o.expected) / 100.0).bind(2, o.accountId);
        update.run();
    }
    return off;
}

int mend(Database &db)
{
    try {
        if (!OpeningBalances::converted(db, OpeningBalances::kCapitalMark))
            return 0;
        // A first look outside a transaction, so a store with nothing to mend starts none.
        if (offOf(figures(db)).empty())
            return 0;
        std::vector<Off> mended;
        // Read again in the transaction that writes: another client may write between.
        db.transaction([&] { mended = setToVouchers(db); });
        if (mended.empty())
            return 0;
        // Logged after the transaction has returned, so a failed one names no account as mended.
        qCWarning(lcStore, "Stored balances mended to their vouchers: %d accounts", int(mended.size()));
        for (const Off &o : mended)
            qCWarning(lcStore).noquote() << QStringLiteral("Stored balance of account %1 (%2) mended to its vouchers: %3 -> %4")
                                                .arg(o.accountNo, o.name, storedText(o.read),
                                                     Money::text(o.expected));
        return int(mended.size());
    } catch (const std::exception &e) {
        qCWarning(lcStore, "Error checking the stored balances against their vouchers: %s", e.what());
        return 0;
    }
}

} // namespace StoredBalances
