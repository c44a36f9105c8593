#include "services/opening_balances.h"

#include "l10n/s.h"
#include "models/bond.h"
#include "models/fields.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/bond_helper.h"
#include "services/sync/sync_service.h"
#include "utils/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace OpeningBalances {

namespace {

constexpr qint64 kConvertedVersion = 2;

void console(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The capital account and every account above it: no voucher against "31" changes
// their own figures.
bool onCapitalChain(const DatabaseService &service, const Account &account)
{
    const Account *at = service.accountByNo(kCapitalNo);
    for (int steps = 0; at && steps < 64; ++steps) {
        if (at->id == account.id)
            return true;
        if (!at->parentNo)
            break;
        at = service.accountByNo(*at->parentNo);
    }
    return false;
}

// Just before the store's first voucher; now when it has none.
QDateTime beforeFirstVoucher(Database &db)
{
    const Json first = db.scalar("SELECT MIN(createdAt) FROM bonds");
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
    // typed part: it has none.
    std::unordered_set<QString> unreadable;
    for (const Json &row : db.query("SELECT id, balance FROM accounts")) {
        const Json &balance = row["balance"];
        std::optional<double> number;
        if (balance.is_number())
            number = balance.get<double>();
        else if (balance.is_string())
            number = Fields::parseDouble(balance.get<std::string>());
        if ((!number || !std::isfinite(*number)) && row["id"].is_string())
            unreadable.insert(qs(row["id"].get<std::string>()));
    }
    std::vector<BalanceEngine::Cents> parts(chart.size(), 0);
    for (size_t i = 0; i < chart.size(); ++i)
        if (!chart[i].id || !unreadable.contains(*chart[i].id))
            parts[i] = BalanceEngine::toCents(engine.sign(int(i)) * chart[i].balance - rolled[i]);
    return parts;
}

QString note()
{
    return S::t("Opening balance", "رصيد افتتاحي");
}

QString noCapitalAccount()
{
    return S::t("No capital account 31: an opening balance cannot be posted",
                "لا يوجد حساب رأس المال 31: لا يمكن تسجيل رصيد افتتاحي");
}

bool canPost(const DatabaseService &service)
{
    return service.accountByNo(kCapitalNo) != nullptr;
}

void post(DatabaseService &service, const QString &accountId, double balance, const QDateTime &at)
{
    if (!std::isfinite(balance))
        throw std::invalid_argument("An opening balance must be a finite number");
    const Account *capital = service.accountByNo(kCapitalNo);
    if (!capital)
        throw std::invalid_argument(noCapitalAccount().toStdString());
    const Account *account = service.accountById(accountId);
    if (!account)
        throw std::invalid_argument("The account of an opening balance is not in the chart");
    const BalanceEngine::Cents cents = BalanceEngine::toCents(balance);
    if (cents == 0)
        return;
    if (onCapitalChain(service, *account))
        throw std::invalid_argument("An opening balance of the capital account or of an account above it cannot be "
                                    "posted against the capital account");
    // Debit-positive: a "debtor" account gets its balance as a debit, any other as a credit.
    const BalanceEngine::Cents debit = account->type == QLatin1String("debtor") ? cents : -cents;
    Bond bond;
    bond.serialNo = service.getCurrentBondNo();
    const bool intoAccount = debit > 0;
    const Account &from = intoAccount ? *capital : *account;
    const Account &to = intoAccount ? *account : *capital;
    bond.fromAccount = from.id.value_or(QString());
    bond.fromName = from.name;
    bond.toAccount = to.id.value_or(QString());
    bond.toName = to.name;
    bond.price = double(debit > 0 ? debit : -debit) / 100.0;
    bond.type = kVoucherType;
    bond.note = note();
    bond.createdAt = at;
    const auto &user = service.user();
    bond.user = user && user->id ? *user->id : QStringLiteral("system");
    bond.userName = user ? user->name : QStringLiteral("system");
    if (!service.bondHelper().createBond(bond))
        throw std::runtime_error("The opening voucher could not be read back");
}

Conversion convertStoredParts(DatabaseService &service)
{
    Conversion outcome;
    Database &db = service.database();
    try {
        if (db.scalar("PRAGMA user_version").get<qint64>() >= kConvertedVersion) {
            outcome.done = true;
            return outcome;
        }
        // No voucher numbers yet, or balances that the recovery has still to make from
        // the vouchers: a later start converts.
        if (!service.device() || service.syncService().recoveryPending())
            return outcome;
        service.atomically([&] {
            const BalanceEngine engine(db, service.accounts());
            const std::vector<BalanceEngine::Cents> parts = unvouchedBalances(db, engine);
            const bool any = std::any_of(parts.begin(), parts.end(), [](auto c) { return c != 0; });
            if (any && !canPost(service)) {
                console(QStringLiteral("Opening balances are kept in the accounts: the chart has no capital account 31"));
                return;
            }
            const QDateTime at = beforeFirstVoucher(db);
            for (size_t i = 0; i < parts.size(); ++i) {
                if (parts[i] == 0)
                    continue;
                const Account &account = engine.chart()[i];
                const QString id = account.id.value_or(QString());
                const double balance = engine.normal(int(i), parts[i]) / 100.0;
                if (onCapitalChain(service, account)) {
                    console(QStringLiteral("The balance %1 of account %2 that no voucher carries is kept: it cannot be posted against "
                                           "the capital account")
                                .arg(BalanceEngine::format(engine.normal(int(i), parts[i])), account.accountNo));
                    ++outcome.kept;
                    continue;
                }
                // The stored balance holds the part already: it is taken out, and the
                // voucher puts it back while it moves the accounts above and "31".
                db.execute("UPDATE accounts SET balance = balance - ? WHERE id = ?", Json::array({balance, ss(id)}));
                if (const auto stored = service.accountHelper().findAccount(id))
                    service.replaceCachedAccount(*stored);
                post(service, id, balance, at);
                ++outcome.vouchers;
            }
            db.exec("PRAGMA user_version = " + std::to_string(kConvertedVersion));
            outcome.done = true;
        });
    } catch (const std::exception &e) {
        console(QStringLiteral("Error turning opening balances into vouchers: ") + QString::fromUtf8(e.what()));
        outcome = Conversion{};
    }
    return outcome;
}

} // namespace OpeningBalances
