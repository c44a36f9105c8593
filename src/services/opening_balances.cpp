#include "services/opening_balances.h"

#include "l10n/s.h"
#include "models/bond.h"
#include "models/fields.h"
#include "models/stock_movement.h"
#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/balance_engine.h"
#include "services/database.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/shop_state.h"
#include "services/stored_balances.h"
#include "services/sync/sync_service.h"
#include "utils/amount_limit.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace OpeningBalances {

namespace {

// The version an earlier build set on a store whose balances it had converted; the
// store's version is 1 for ever.
constexpr qint64 kConvertedVersion = 2;
constexpr qint64 kStoreVersion = 1;

// A figure left out of a conversion.
void warn(const QString &line)
{
    qCWarning(lcStore).noquote() << line;
}

QString figureText(double value)
{
    return QString::number(value, 'g', 17);
}

// A stored balance no voucher can carry, handled one way from the conversion on: it is
// no typed part, and the store's opening sets it to its vouchers (StoredBalances::mend).
QString beyondText(double stored, const QString &accountNo)
{
    return QStringLiteral("The stored balance %1 of account %2 is beyond what an amount may be: it is no typed opening, "
                          "and the opening of the store sets it to what its vouchers give")
        .arg(figureText(stored), accountNo);
}

// Just before the first row of the table (the first voucher that is no opening voucher:
// every opening a conversion posts is dated alike); now when it has none.
QDateTime beforeFirst(Database &db, const char *table)
{
    const bool vouchers = std::string_view(table) == "bonds";
    const Json first = db.scalar(std::string("SELECT MIN(createdAt) FROM ") + table
                                 + (vouchers ? " WHERE type IS NOT 'opening_balance'" : ""));
    if (first.is_string())
        if (const auto at = DateTimes::parse(std::string_view(first.get_ref<const std::string &>())))
            return at->addMSecs(-1);
    return DateTimes::now();
}

} // namespace

// The amounts are summed as stored, as the voucher writer added them, so a balance
// made of vouchers leaves no part of a cent behind.
std::vector<BalanceEngine::Cents> unvouchedBalances(Database &db, const BalanceEngine &engine)
{
    return unvouched(db, engine).parts;
}

Unvouched unvouched(Database &db, const BalanceEngine &engine)
{
    const auto &chart = engine.chart();
    std::vector<double> own(chart.size(), 0.0);
    {
        auto st = db.prepare("SELECT j.key, (SELECT TOTAL(price) FROM bonds WHERE toAccount = j.value) - "
                             "(SELECT TOTAL(price) FROM bonds WHERE fromAccount = j.value) FROM json_each(?1) AS j");
        st.bind(1, std::string_view(engine.idsJson()));
        while (st.step()) {
            const qint64 i = st.integer(0);
            if (i >= 0 && i < qint64(own.size()))
                own[size_t(i)] = st.isNull(1) ? 0.0 : st.real(1);
        }
    }
    std::vector<double> rolled(own);
    std::vector<int> seen;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] == 0)
            continue;
        seen.assign(1, int(i));
        for (auto p = engine.parent(int(i)); p; p = engine.parent(*p)) {
            if (std::find(seen.begin(), seen.end(), *p) != seen.end())
                break; // the parent links loop: each account above counted once
            seen.push_back(*p);
            rolled[size_t(*p)] += own[i];
        }
    }
    // A stored balance that does not read as a number (the chart reads it as 0) is no
    // typed part: it has none. One that reads as a number that is not finite is out of
    // bounds, as one beyond AmountLimit is.
    std::unordered_set<QString> unreadable;
    std::unordered_map<QString, double> notFinite;
    for (const Json &row : db.query("SELECT id, balance FROM accounts")) {
        const Json &balance = row["balance"];
        std::optional<double> number;
        if (balance.is_number())
            number = balance.get<double>();
        else if (balance.is_string())
            number = Fields::parseDouble(balance.get<std::string>());
        if (!row["id"].is_string())
            continue;
        if (!number)
            unreadable.insert(qs(row["id"].get<std::string>()));
        else if (!std::isfinite(*number))
            notFinite.emplace(qs(row["id"].get<std::string>()), *number);
    }
    Unvouched out;
    out.parts.assign(chart.size(), 0);
    for (size_t i = 0; i < chart.size(); ++i) {
        const QString id = chart[i].id.value_or(QString());
        if (unreadable.contains(id))
            continue;
        if (const auto it = notFinite.find(id); it != notFinite.end()) {
            out.outOfBounds.push_back({i, it->second});
            continue;
        }
        // A large balance that its vouchers make whole has no part to post.
        const double part = engine.sign(int(i)) * chart[i].balance - rolled[i];
        if (!AmountLimit::within(part)
            || (!AmountLimit::within(chart[i].balance) && BalanceEngine::toCents(part) != 0)) {
            out.outOfBounds.push_back({i, chart[i].balance});
            continue;
        }
        out.parts[i] = BalanceEngine::toCents(part);
    }
    return out;
}

namespace {

// The balances' part of the conversion (see convertStoredParts).
void convertBalances(const ConversionParts &service, Conversion &outcome)
{
    Database &db = service.db;
    service.atomically([&] {
        const BalanceEngine engine(db, service.chart.accounts());
        const Unvouched found = unvouched(db, engine);
        // The capital chain's are told in the next step.
        for (const Unvouched::Beyond &beyond : found.outOfBounds)
            if (!onCapitalChain(service.chart, engine.chart()[beyond.index]))
                warn(beyondText(beyond.stored, engine.chart()[beyond.index].accountNo));
        const std::vector<BalanceEngine::Cents> &parts = found.parts;
        const bool any = std::any_of(parts.begin(), parts.end(), [](auto c) { return c != 0; });
        if (any && !canPost(service.chart)) {
            qCWarning(lcStore) << "Opening balances are kept in the accounts: the chart has no capital account 31";
            return;
        }
        const QDateTime at = beforeFirst(db, "bonds");
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i] == 0)
                continue;
            const Account &account = engine.chart()[i];
            const QString id = account.id.value_or(QString());
            const double balance = engine.normal(int(i), parts[i]) / 100.0;
            // No voucher against "31" gives these a figure of their own: the next step.
            if (onCapitalChain(service.chart, account))
                continue;
            // The stored balance holds the part already: it is taken out, and the
            // voucher puts it back while it moves the accounts above and "31".
            db.execute("UPDATE accounts SET balance = balance - ? WHERE id = ?", Json::array({balance, ss(id)}));
            if (const auto stored = service.accounts.findAccount(id))
                service.chart.replaceCachedAccount(*stored);
            post(service.chart, service.counters, service.state, service.bonds, id, balance, at);
            ++outcome.vouchers;
        }
        markConverted(db, kBalancesMark);
        outcome.outOfBounds = int(found.outOfBounds.size());
        outcome.done = true;
    });
}

// The capital chain's part of the conversion (see convertStoredParts).
void convertCapital(const ConversionParts &service, Conversion &outcome)
{
    Database &db = service.db;
    QStringList said; // written once the step is stored
    int posted = 0;
    service.atomically([&] {
        said.clear();
        posted = 0;
        const QDateTime at = beforeFirst(db, "bonds");
        for (const StoredBalances::ChainAccount &a : StoredBalances::capitalChain(db)) {
            if (!a.readable) {
                // One that reads as no number is no typed part either, as in the step before.
                if (a.stored)
                    said << beyondText(*a.stored, a.accountNo);
                continue;
            }
            // A part no voucher can carry (beyond the bound of an amount) is told below
            // as no typed part.
            const qint64 typed = AmountLimit::within(double(a.typed) / 100.0) ? a.typed : 0;
            if (typed != 0) {
                // The stored balance holds the part already: it is taken out, and the
                // voucher puts it back while it leaves the account above where it was.
                const double balance = double(typed) / 100.0;
                db.execute("UPDATE accounts SET balance = balance - ? WHERE id = ?", Json::array({balance, ss(a.accountId)}));
                if (const auto stored = service.accounts.findAccount(a.accountId))
                    service.chart.replaceCachedAccount(*stored);
                postAgainstAbove(service.chart, service.counters, service.state, service.bonds, a.accountId, a.aboveId,
                                 balance, at);
                ++posted;
                said << QStringLiteral("Account %1: %2 of its stored balance, which no voucher gave it and account %3 "
                                       "above it does not hold, is its typed opening balance: posted as an opening "
                                       "voucher against account %3")
                            .arg(a.accountNo, BalanceEngine::format(typed), a.aboveNo);
            }
            if (const qint64 rest = a.difference - typed; rest != 0)
                said << QStringLiteral("Account %1: %2 between its stored balance and its vouchers is no typed opening "
                                       "balance (%3): the stored balance is set to its vouchers")
                            .arg(a.accountNo, BalanceEngine::format(rest),
                                 a.aboveId.isEmpty()
                                     ? QStringLiteral("no account above it can tell one")
                                     : QStringLiteral("account %1 above it holds it too, as it holds what a voucher moves")
                                           .arg(a.aboveNo));
        }
        // Kept by an earlier version on this device only: the vouchers carry it now.
        db.exec("DROP TABLE IF EXISTS kept_opening_balances");
        markConverted(db, kCapitalMark);
    });
    for (const QString &line : said)
        warn(line);
    outcome.capitalVouchers = posted;
    outcome.capitalDone = true;
    outcome.capitalNow = true;
}

// The stock's part of the conversion (see convertStoredParts).
void convertStock(const ConversionParts &service, Conversion &outcome)
{
    Database &db = service.db;
    service.atomically([&] {
        struct Moved
        {
            double net = 0;
            double size = 0; // for the tolerance
            bool readable = true;
        };
        QHash<QString, Moved> moved;
        {
            auto st = db.prepare("SELECT itemUnit, type, quantity FROM stock_movements");
            while (st.step()) {
                if (st.isNull(0))
                    continue;
                Moved &m = moved[st.text(0)];
                const Json type = st.value(1);
                const Json quantity = st.value(2);
                const bool in = type == "IN";
                if ((!in && type != "OUT") || !quantity.is_number() || !std::isfinite(quantity.get<double>())) {
                    m.readable = false;
                    continue;
                }
                m.net += in ? quantity.get<double>() : -quantity.get<double>();
                m.size += std::abs(quantity.get<double>());
            }
        }
        struct Opening
        {
            QString item;
            double difference;
        };
        std::vector<Opening> openings;
        for (const Json &row : db.query("SELECT id, name, qty FROM items")) {
            if (!row["id"].is_string() || !row["qty"].is_number())
                continue; // no figure to keep
            const QString id = qs(row["id"].get<std::string>());
            const double stock = row["qty"].get<double>();
            const Moved m = moved.value(id);
            if (!m.readable)
                continue; // a movement that cannot be read: the stock cannot be judged
            if (!AmountLimit::within(stock)) {
                warn(QStringLiteral("The stored stock %1 of item %2 is beyond what a quantity may be: it is left as it "
                                    "is, without a movement")
                         .arg(figureText(stock), id));
                ++outcome.stockOutOfBounds;
                continue;
            }
            const double difference = stock - m.net;
            if (std::abs(difference) <= 1e-6 + 1e-9 * m.size)
                continue;
            openings.push_back({id, difference});
        }
        const QDateTime at = beforeFirst(db, "stock_movements");
        for (const Opening &opening : openings) {
            StockMovement movement;
            movement.itemUnit = opening.item;
            movement.type = opening.difference > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
            movement.quantity = std::abs(opening.difference);
            movement.reference = ItemHelper::kOpeningStockReference;
            movement.notes = S::t("Opening stock", "رصيد افتتاحي للمخزون");
            movement.user = QStringLiteral("system");
            movement.createdAt = at;
            if (!service.movements.createStockMovement(movement))
                throw std::runtime_error("The opening stock movement of item " + opening.item.toStdString()
                                         + " could not be stored");
            ++outcome.movements;
        }
        markConverted(db, kStockMark);
        outcome.stockDone = true;
    });
}

} // namespace

Conversion convertStoredParts(const ConversionParts &service)
{
    Conversion outcome;
    Database &db = service.db;
    try {
        // An earlier build marked the balances' conversion with the store's version.
        if (db.scalar("PRAGMA user_version").get<qint64>() >= kConvertedVersion)
            db.transaction([&] {
                markConverted(db, kBalancesMark);
                db.exec("PRAGMA user_version = " + std::to_string(kStoreVersion));
            });
        outcome.done = converted(db, kBalancesMark);
        outcome.capitalDone = converted(db, kCapitalMark);
        outcome.stockDone = converted(db, kStockMark);
        if (outcome.done && outcome.capitalDone && outcome.stockDone)
            return outcome;
        // No voucher numbers yet, or balances and stock that the recovery has still to
        // make from the vouchers and movements: a later start converts.
        if (!service.state.device() || service.sync.recoveryPending())
            return outcome;
    } catch (const std::exception &e) {
        qCWarning(lcStore, "Error reading the store's conversions: %s", e.what());
        return Conversion{};
    }
    if (!outcome.done) {
        try {
            convertBalances(service, outcome);
        } catch (const std::exception &e) {
            qCWarning(lcStore, "Error turning opening balances into vouchers: %s", e.what());
            outcome.done = false;
            outcome.vouchers = outcome.outOfBounds = 0;
        }
    }
    if (outcome.done && !outcome.capitalDone) {
        try {
            convertCapital(service, outcome);
        } catch (const std::exception &e) {
            qCWarning(lcStore, "Error turning the capital's typed openings into vouchers: %s", e.what());
            outcome.capitalDone = outcome.capitalNow = false;
            outcome.capitalVouchers = 0;
        }
    }
    if (!outcome.stockDone) {
        try {
            convertStock(service, outcome);
        } catch (const std::exception &e) {
            qCWarning(lcStore, "Error turning typed stock into movements: %s", e.what());
            outcome.stockDone = false;
            outcome.movements = outcome.stockOutOfBounds = 0;
        }
    }
    return outcome;
}

} // namespace OpeningBalances
