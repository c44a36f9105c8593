#include "services/opening_balances.h"

#include "l10n/s.h"
#include "models/bond.h"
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
#include "services/typed_openings.h"
#include "utils/amount_limit.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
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

// A stored balance no voucher can carry: it is no typed part, and is set to its vouchers.
QString beyondText(double stored, const QString &accountNo)
{
    return QStringLiteral("The stored balance %1 of account %2 is beyond what an amount may be: it is no typed opening, "
                          "and it is set to what its vouchers give")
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

// The lines the balances' conversion writes of one account, and what it posts.
struct Said
{
    QStringList lines;
    int vouchers = 0;
    int capitalVouchers = 0;
    int outOfBounds = 0;
};

QString notTypedText(const QString &accountNo, Money::Cents figure, const QString &why)
{
    return QStringLiteral("Account %1: %2 between its stored balance and its vouchers is no typed opening balance (%3): "
                          "the stored balance is set to its vouchers")
        .arg(accountNo, BalanceEngine::format(figure), why);
}

QString postedText(const QString &accountNo, Money::Cents figure, const QString &why, const QString &against)
{
    return QStringLiteral("Account %1: %2 of its stored balance, which no voucher gave it and %3, is its typed opening "
                          "balance: posted as an opening voucher against account %4")
        .arg(accountNo, BalanceEngine::format(figure), why, against);
}

// Why a held part is no typed opening.
QString heldWhy(const TypedOpenings::Part &part, const QString &aboveNo)
{
    if (part.belowUnread)
        return QStringLiteral("the stored balance of account %1 above it is no amount, so nothing tells a typed part "
                              "in it").arg(aboveNo);
    if (part.looped)
        return QStringLiteral("the accounts above it name each other in a loop, so nothing tells a typed part in it");
    if (part.top)
        return QStringLiteral("vouchers that moved no stored balance left it: other accounts hold its other side");
    return QStringLiteral("vouchers that moved no stored balance left it: the accounts above it hold it too");
}

// The capital account "31" and the accounts above it, from "31" up; the first account of a number.
std::vector<int> capitalChain(const StoredBalances::Figures &f)
{
    std::vector<int> chain;
    const auto capital = f.byNo.find(kCapitalNo.toStdString());
    for (int at = capital == f.byNo.end() ? -1 : capital->second;
         at >= 0 && std::find(chain.begin(), chain.end(), at) == chain.end(); at = f.parents[size_t(at)])
        chain.push_back(at);
    return chain;
}

// One account's typed opening: posted as its voucher, or named as no typed opening when
// none can carry it.
void typedOpening(const ConversionParts &service, const StoredBalances::Figures &f, size_t i, Money::Cents typed,
                  bool top, bool chained, bool capitalOnly, const QDateTime &at, Said &said)
{
    const QString &no = f.numbers[i];
    const double balance = double(typed) / 100.0;
    if (!AmountLimit::within(balance)) {
        said.lines << notTypedText(no, typed, QStringLiteral("it is beyond what an amount may be"));
        return;
    }
    if (chained && top) {
        said.lines << notTypedText(no, typed,
                                   QStringLiteral("it is typed, but no voucher can carry it: no account is above it, "
                                                  "and the capital account %1 is below it")
                                       .arg(kCapitalNo));
        return;
    }
    if (!chained && capitalOnly) {
        said.lines << notTypedText(no, typed,
                                   QStringLiteral("the accounts' typed balances were turned into vouchers before"));
        return;
    }
    // The stored balance holds the part already: it is taken out, and the voucher puts it
    // back while it moves the accounts above it and its other side ("31", or the account
    // above a capital-chain account).
    service.db.execute("UPDATE accounts SET balance = balance - ? WHERE id = ?", Json::array({balance, ss(f.ids[i])}));
    if (const auto stored = service.accounts.findAccount(f.ids[i]))
        service.chart.replaceCachedAccount(*stored);
    if (chained) {
        const QString &aboveNo = f.numbers[size_t(f.parents[i])];
        postAgainstAbove(service.chart, service.counters, service.state, service.bonds, f.ids[i],
                         f.ids[size_t(f.parents[i])], balance, at);
        said.lines << postedText(no, typed, QStringLiteral("account %1 above it does not hold").arg(aboveNo), aboveNo);
        ++said.capitalVouchers;
        return;
    }
    post(service.chart, service.counters, service.state, service.bonds, f.ids[i], balance, at);
    said.lines << postedText(no, typed,
                             top ? QStringLiteral("no other account holds its other side")
                                 : QStringLiteral("the accounts above it do not hold"),
                             kCapitalNo);
    ++said.vouchers;
}

// The balances' part of the conversion (see convertStoredParts); with `capitalOnly`, the
// rest was converted by an earlier version, which left the capital chain's typed parts.
// False when it is left for a later start.
bool convertBalances(const ConversionParts &service, bool capitalOnly, Said &said)
{
    Database &db = service.db;
    bool later = false;
    service.atomically([&] {
        said = Said{};
        const TypedOpenings::Told told = TypedOpenings::tell(db);
        const StoredBalances::Figures &f = told.figures;
        const bool toPost = !capitalOnly && std::any_of(told.parts.begin(), told.parts.end(), [](const auto &p) {
            return p.typed != 0;
        });
        if (toPost && !canPost(service.chart)) {
            later = true;
            return;
        }
        const std::vector<int> chain = capitalChain(f);
        const QDateTime at = beforeFirst(db, "bonds");
        for (size_t i = 0; i < f.size(); ++i) {
            const TypedOpenings::Part &part = told.parts[i];
            const QString &no = f.numbers[i];
            if (part.reading == TypedOpenings::Reading::NoNumber) {
                said.lines << QStringLiteral("The stored balance of account %1 does not read as a number: it is set to "
                                             "what its vouchers give").arg(no);
                continue;
            }
            if (part.reading == TypedOpenings::Reading::Beyond) {
                said.lines << beyondText(f.number[i].value_or(0), no);
                ++said.outOfBounds;
                continue;
            }
            if (part.typed != 0)
                typedOpening(service, f, i, part.typed, part.top,
                             std::find(chain.begin(), chain.end(), int(i)) != chain.end(), capitalOnly, at, said);
            if (part.held != 0)
                said.lines << notTypedText(
                    no, part.held, heldWhy(part, f.parents[i] >= 0 ? f.numbers[size_t(f.parents[i])] : QString()));
            if (part.asWell != 0)
                said.lines << notTypedText(no, part.asWell,
                                           QStringLiteral("it is the typed opening balance of accounts below it, typed "
                                                          "on it as well"));
        }
        // Every stored balance is its vouchers from here on (StoredBalances::mend).
        StoredBalances::setToVouchers(db);
        // Kept by an earlier version on this device only: the vouchers carry it now.
        db.exec("DROP TABLE IF EXISTS kept_opening_balances");
        markConverted(db, kBalancesMark);
        markConverted(db, kCapitalMark);
    });
    if (later) {
        qCWarning(lcStore) << "Opening balances are kept in the accounts: the chart has no capital account 31";
        return false;
    }
    for (const QString &line : said.lines)
        warn(line);
    service.chart.reload();
    return true;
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
    if (!outcome.done || !outcome.capitalDone) {
        // Stores an earlier version converted kept only the capital chain's typed parts.
        const bool capitalOnly = outcome.done;
        try {
            Said said;
            if (convertBalances(service, capitalOnly, said)) {
                outcome.done = outcome.capitalDone = true;
                outcome.vouchers = said.vouchers;
                outcome.capitalVouchers = said.capitalVouchers;
                outcome.outOfBounds = said.outOfBounds;
            }
        } catch (const std::exception &e) {
            if (capitalOnly)
                qCWarning(lcStore, "Error turning the capital's typed openings into vouchers: %s", e.what());
            else
                qCWarning(lcStore, "Error turning opening balances into vouchers: %s", e.what());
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
