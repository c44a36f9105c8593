#include "services/sync/recovered_totals.h"

#include "models/fields.h"
#include "services/database.h"
#include "services/database_service.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

Q_LOGGING_CATEGORY(lcRecoveredTotals, "sarvo.sync.recovery", QtInfoMsg)

namespace RecoveredTotals {

namespace {

// Balance moves of the rebuild reach no sync queue: the account's update callback is
// held back while the vouchers are posted again.
class QuietAccounts
{
public:
    explicit QuietAccounts(DatabaseListener &listener)
        : m_listener(listener), m_saved(std::exchange(listener.onAccountUpdated, nullptr))
    {
    }
    ~QuietAccounts() { m_listener.onAccountUpdated = std::move(m_saved); }
    QuietAccounts(const QuietAccounts &) = delete;
    QuietAccounts &operator=(const QuietAccounts &) = delete;

private:
    DatabaseListener &m_listener;
    std::function<void(const Account &)> m_saved;
};

int postVouchers(DatabaseService &service)
{
    Database &db = service.database();
    db.execute("UPDATE accounts SET balance = 0");
    service.reloadAccounts();
    QuietAccounts quiet(service.listener());
    int posted = 0;
    // In the order they were made, so that every balance adds the same amounts in the
    // same order as on the device that made them.
    for (const Json &row : db.query("SELECT fromAccount, toAccount, price FROM bonds ORDER BY createdAt, serialNo, rowid")) {
        const double price = Fields::real(row, "price");
        if (!std::isfinite(price))
            throw RecordFormatError("a voucher's amount is not a finite number");
        service.balanceFrom(Fields::text(row, "fromAccount"), price);
        service.balanceTo(Fields::text(row, "toAccount"), price);
        ++posted;
    }
    return posted;
}

int mendStock(DatabaseService &service)
{
    Database &db = service.database();
    struct Moved
    {
        double quantity = 0;
        bool readable = true;
    };
    std::map<std::string, Moved> moved;
    for (const Json &row :
         db.query("SELECT itemUnit, type, quantity FROM stock_movements ORDER BY createdAt, rowid")) {
        if (!row["itemUnit"].is_string())
            continue;
        Moved &item = moved[row["itemUnit"].get<std::string>()];
        const Json &type = row["type"];
        const Json &quantity = row["quantity"];
        const bool in = type == "IN";
        if ((!in && type != "OUT") || !quantity.is_number() || !std::isfinite(quantity.get<double>())) {
            item.readable = false; // a movement of another kind: the item's stock cannot be judged
            continue;
        }
        item.quantity += in ? quantity.get<double>() : -quantity.get<double>();
    }

    int mended = 0;
    for (const auto &[id, item] : moved) {
        if (!item.readable) {
            qCWarning(lcRecoveredTotals).noquote()
                << "the stock of item" << QString::fromStdString(id) << "is kept: a movement of it cannot be read";
            continue;
        }
        const auto stored = db.queryOne("SELECT qty FROM items WHERE id = ?", Json::array({id}));
        if (!stored)
            continue; // a movement of an item that is gone
        const Json &qty = (*stored)["qty"];
        const bool current = qty.is_number() && std::isfinite(qty.get<double>())
                             && std::abs(qty.get<double>() - item.quantity) <= 1e-9 * std::max(1.0, std::abs(item.quantity));
        if (current)
            continue;
        db.execute("UPDATE items SET qty = ? WHERE id = ?", Json::array({item.quantity, id}));
        ++mended;
    }
    return mended;
}

} // namespace

Outcome rebuild(DatabaseService &service)
{
    Outcome outcome;
    outcome.vouchers = postVouchers(service);
    outcome.itemsMended = mendStock(service);
    return outcome;
}

} // namespace RecoveredTotals
