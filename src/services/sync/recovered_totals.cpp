#include "services/sync/recovered_totals.h"

#include "models/fields.h"
#include "models/quantity.h"
#include "services/account_chart.h"
#include "services/database.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>
#include <utility>

namespace RecoveredTotals {

namespace {

// Every balance made again by the walk a voucher takes when it is made
// (AccountChart::balanceFrom/balanceTo): the voucher moves its from-account and its
// to-account and each of their ancestors, a chain that loops back stopping there. The
// walk runs over the cached chart in memory, adding the amounts in the order the
// vouchers were made (the same doubles, added in the same order, as posting them one by
// one), and each account moved is then written once. Accounts no voucher reaches keep
// 0. No sync queue row is written: the server holds no balances of its own.
int postVouchers(Database &db)
{
    db.execute("UPDATE accounts SET balance = 0");
    // The chart as the service's cache holds it; the first account of an id or a
    // number wins, as in the cache's look-ups.
    const std::vector<Account> accounts = AccountChart::readAccounts(db);
    std::unordered_map<QString, size_t> byId;
    std::unordered_map<QString, size_t> byNo;
    for (size_t i = 0; i < accounts.size(); ++i) {
        byId.emplace(accounts[i].id.value_or(QString()), i);
        byNo.emplace(accounts[i].accountNo, i);
    }
    auto find = [&](const std::unordered_map<QString, size_t> &index, const QString &key) -> const Account * {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &accounts[it->second];
    };
    std::vector<double> balances(accounts.size(), 0.0);
    std::vector<bool> moved(accounts.size(), false);
    struct Step
    {
        size_t index;
        bool debtor;
    };
    // Each account's walk, found once: the account and its ancestors.
    std::unordered_map<std::string, std::vector<Step>> chains;
    auto chainOf = [&](const std::string &accountId) -> const std::vector<Step> & {
        auto [it, added] = chains.try_emplace(accountId);
        if (!added)
            return it->second;
        std::vector<Step> &chain = it->second;
        const Account *account = find(byId, qs(accountId));
        while (account) {
            const size_t index = size_t(account - accounts.data());
            if (std::any_of(chain.begin(), chain.end(), [&](const Step &s) { return s.index == index; }))
                break;
            chain.push_back(Step{index, account->type == QLatin1String("debtor")});
            if (!account->parentNo)
                break;
            account = find(byNo, *account->parentNo);
        }
        return chain;
    };
    auto walk = [&](const std::string &accountId, double amount, bool debit) {
        for (const Step &step : chainOf(accountId)) {
            balances[step.index] += (debit == step.debtor) ? amount : -amount;
            moved[step.index] = true;
        }
    };

    int posted = 0;
    // In the order they were made, so that every balance adds the same amounts in the
    // same order as on the device that made them.
    auto vouchers = db.prepare("SELECT fromAccount, toAccount, price FROM bonds ORDER BY createdAt, serialNo, rowid");
    while (vouchers.step()) {
        Json from = vouchers.value(0);
        Json to = vouchers.value(1);
        Json price = vouchers.value(2);
        const bool usual = from.is_string() && to.is_string() && price.is_number();
        const Json row = usual ? Json() : vouchers.row();
        const double amount = usual ? price.get<double>() : Fields::real(row, "price");
        if (!std::isfinite(amount))
            throw RecordFormatError("a voucher's amount is not a finite number");
        if (!usual) {
            // An unusual row is read as the record reader reads it (and refused alike).
            from = ss(Fields::text(row, "fromAccount"));
            to = ss(Fields::text(row, "toAccount"));
        }
        walk(from.get_ref<const std::string &>(), amount, false);
        walk(to.get_ref<const std::string &>(), amount, true);
        ++posted;
    }

    const std::string stamp = ss(DateTimes::toIso(DateTimes::now()));
    for (size_t i = 0; i < balances.size(); ++i) {
        if (!moved[i])
            continue;
        auto update = db.prepare("UPDATE accounts SET balance = ?, syncStatus = 0, lastModified = ? WHERE id = ?");
        update.bind(1, balances[i]).bind(2, std::string_view(stamp)).bind(3, accounts[i].id.value_or(QString()));
        update.run();
    }
    return posted;
}

int mendStock(Database &db)
{
    // Summed exactly (Quantity::Sum): a typed stock is stored as typed,
    // and its movements give it exactly, where a binary sum of 999,980 and -999,978.74
    // would leave 1.2600000000093132.
    struct Moved
    {
        Quantity::Sum quantity;
        bool readable = true;
    };
    std::map<std::string, Moved> moved;
    auto movements = db.prepare("SELECT itemUnit, type, quantity FROM stock_movements ORDER BY createdAt, rowid");
    while (movements.step()) {
        const Json itemUnit = movements.value(0);
        if (!itemUnit.is_string())
            continue;
        Moved &item = moved[itemUnit.get<std::string>()];
        const Json type = movements.value(1);
        const Json quantity = movements.value(2);
        const bool in = type == "IN";
        if ((!in && type != "OUT") || !quantity.is_number() || !std::isfinite(quantity.get<double>())) {
            item.readable = false; // a movement of another kind: the item's stock cannot be judged
            continue;
        }
        item.quantity.add(in ? quantity.get<double>() : -quantity.get<double>());
    }

    int mended = 0;
    for (const auto &[id, item] : moved) {
        if (!item.readable) {
            qCWarning(lcSyncRecovery).noquote()
                << "the stock of item" << QString::fromStdString(id) << "is kept: a movement of it cannot be read";
            continue;
        }
        auto stored = db.prepare("SELECT qty FROM items WHERE id = ?");
        if (!stored.bind(1, std::string_view(id)).step())
            continue; // a movement of an item that is gone
        const Json qty = stored.value(0);
        const double total = item.quantity.value();
        const bool current = qty.is_number() && std::isfinite(qty.get<double>())
                             && std::abs(qty.get<double>() - total) <= 1e-9 * std::max(1.0, std::abs(total));
        if (current)
            continue;
        db.execute("UPDATE items SET qty = ? WHERE id = ?", Json::array({total, id}));
        ++mended;
    }
    return mended;
}

} // namespace

Outcome rebuild(Database &db)
{
    Outcome outcome;
    outcome.vouchers = postVouchers(db);
    outcome.itemsMended = mendStock(db);
    return outcome;
}

Outcome rebuild(Database &db, AccountChart &chart)
{
    const Outcome outcome = rebuild(db);
    chart.reload();
    return outcome;
}

} // namespace RecoveredTotals
