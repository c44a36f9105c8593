/*
 * Builds a cash-flow statement in two steps. The first walks the chart for the cash accounts, asks
 * the balance engine for their opening figures, then reads the period's vouchers in one query and
 * adds each kept one to its activity's list and totals. The second turns those figures into
 * display texts and flags without touching the database. Amounts stay whole numbers of cents
 * throughout; only the two ratios and the shares are floating point. The functions share no state
 * beyond the figures passed from one step to the next.
 */
#include "services/cash_flow.h"

#include "services/database.h"
#include "utils/date_time.h"
#include "utils/json.h"

#include <unordered_map>

namespace {

bool isCashGroupNo(const QString &accountNo)
{
    return accountNo == QLatin1String("121") || accountNo == QLatin1String("122");
}

// One decimal, never "-0.0".
QString cashFlowOneDecimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

// A small negative such as -0.004 rounds to "-0.00", so the sign is removed after rounding, when
// the text is known.
QString cashFlowTwoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

} // namespace

bool CashFlow::isCashAccount(const Account &account)
{
    // Looks one level up only: an account whose parent is "121" is cash, but a child of that
    // account is not, unless its own number is one of the two groups.
    return isCashGroupNo(account.accountNo) || (account.parentNo && isCashGroupNo(*account.parentNo));
}

CashFlow::Activity CashFlow::activityOf(const Account *counter)
{
    if (!counter)
        return Operating;
    const Account &a = *counter;
    const QString parent = a.parentNo.value_or(QString());
    // Compares whole numbers, not prefixes: a parent "2111" does not match "211".
    auto parentIs = [&](std::initializer_list<const char *> numbers) {
        for (const char *n : numbers)
            if (parent == QLatin1String(n))
                return true;
        return false;
    };
    if (a.subType == QLatin1String("profits_and_losses") || a.subType == QLatin1String("trading"))
        return Operating;
    // Tested before the name check below, so an account under one of these parents stays operating
    // even when its name contains an investing word.
    if (parentIs({"211", "125", "215", "214"}))
        return Operating;
    // The prefix test also catches deeper accounts: "1105" is investing whatever its parent's
    // number is, once the earlier tests have passed it by.
    if (parent == QLatin1String("11") || a.accountNo.startsWith(QLatin1String("11"))
        || a.name.contains(QStringLiteral("استثمار")) || a.name.contains(QStringLiteral("أصول ثابت")))
        return Investing;
    if (parentIs({"3", "212", "22"}) || a.accountNo == QLatin1String("31") || a.accountNo == QLatin1String("35"))
        return Financing;
    return Operating;
}

CashFlow::Figures CashFlow::figures(Database &db, const std::vector<Account> &chart, const QDateTime &from,
                                    const QDateTime &to)
{
    Figures f;
    // Holds pointers into `chart`, which must stay unchanged while they are in use. If an id
    // occurs twice, the first account keeps it.
    std::unordered_map<QString, const Account *> byId;
    std::vector<Account> cashTree; // the cash groups and everything below them
    Json cashIds = Json::array();
    for (const Account &a : chart) {
        if (a.id)
            byId.emplace(*a.id, &a);
        if (isCashAccount(a) && a.id)
            cashIds.push_back(ss(*a.id));
    }
    {
        // Along `parentNo`, each account once even where the links loop.
        std::unordered_map<QString, std::vector<const Account *>> childrenOf;
        // Keyed by the parent's account number, not its id, because that is what `parentNo` holds.
        for (const Account &a : chart)
            if (a.parentNo)
                childrenOf[*a.parentNo].push_back(&a);
        std::vector<const Account *> open;
        for (const Account &a : chart)
            if (isCashGroupNo(a.accountNo))
                open.push_back(&a);
        std::unordered_map<const Account *, bool> taken;
        while (!open.empty()) {
            const Account *a = open.back();
            open.pop_back();
            if (taken[a])
                continue;
            taken[a] = true;
            cashTree.push_back(*a);
            const auto kids = childrenOf.find(a->accountNo);
            if (kids != childrenOf.end())
                open.insert(open.end(), kids->second.begin(), kids->second.end());
        }
    }

    // Beginning cash: the engine over the cash groups' sub-tree gives each cash account's
    // own figure (its own vouchers before the period).
    const BalanceEngine engine(db, cashTree);
    // `own` is read by position, so entry i belongs to `cashTree[i]`. Accounts below the direct
    // children are in the tree but fail the cash test and are not added.
    const BalanceEngine::Figures atStart = engine.asAt(from);
    for (size_t i = 0; i < cashTree.size(); ++i)
        if (isCashAccount(cashTree[i]))
            f.beginning += atStart.own[i];

    // The period's vouchers with a cash side, seeking each cash account's range in the
    // covering index of that side; a voucher with both sides cash is met twice and kept
    // by neither.
    const std::string idsJson = cashIds.dump();
    const std::string fromText = DateTimes::toIsoUtf8(from);
    const std::string toText = DateTimes::toIsoUtf8(to);
    const std::string cents = "money_cents(b.price)";
    // Both halves of the union must give the same columns in the same order, since the loop reads
    // them by position. They also share ?1 to ?3, so three binds serve the whole statement. In
    // SQLite, CROSS JOIN keeps the id list as the outer loop, which gives one index seek per cash
    // account.
    auto side = [&](const char *column, int inflow) {
        return "SELECT b.createdAt, b.fromAccount, b.toAccount, " + cents + ", " + std::to_string(inflow)
               + ", b.rowid FROM json_each(?1) AS j CROSS JOIN bonds AS b ON b." + column
               + " = j.value WHERE b.createdAt >= ?2 AND b.createdAt < ?3 AND " + amountWithinSql("b.price");
    };
    // Columns count from 1 here: creation date, then rowid, so vouchers with equal dates keep a
    // stable order. The lists by activity inherit it.
    auto st = db.prepare(side("toAccount", 1) + " UNION ALL " + side("fromAccount", 0) + " ORDER BY 1, 6");
    st.bind(1, std::string_view(idsJson));
    st.bind(2, std::string_view(fromText));
    st.bind(3, std::string_view(toText));
    auto cashSide = [&](const QString &id) {
        const auto it = byId.find(id);
        return it != byId.end() && isCashAccount(*it->second);
    };
    while (st.step()) {
        const bool inflow = st.integer(4) != 0;
        const QString fromId = st.text(1);
        const QString toId = st.text(2);
        const QString &counterId = inflow ? fromId : toId;
        if (cashSide(counterId))
            continue; // cash to cash
        const auto it = byId.find(counterId);
        // An account the chart lacks leaves this null; the voucher still counts, as operating,
        // under a placeholder name.
        const Account *counter = it == byId.end() ? nullptr : it->second;
        const BalanceEngine::Cents amount = st.integer(3);
        Item item;
        item.createdAt = st.text(0);
        item.inflow = inflow;
        // Only the item is signed. A receipt of 500 and a payment of 200 give items of 500 and
        // -200, while `inflows` is 500 and `outflows` is 200.
        item.amount = inflow ? amount : -amount;
        item.description = (inflow ? QStringLiteral("تحصيل من") : QStringLiteral("دفع إلى")) + QLatin1Char(' ')
                           + (counter ? counter->name : QStringLiteral("غير محدد"));
        (inflow ? f.inflows : f.outflows) += amount;
        const Activity activity = activityOf(counter);
        f.totals[activity] += item.amount;
        f.items[activity].push_back(std::move(item));
    }
    // Equals inflows minus outflows, as each item entered exactly one activity total and one of
    // those two sums.
    f.net = f.totals[Operating] + f.totals[Investing] + f.totals[Financing];
    f.ending = f.beginning + f.net;
    // Operating 300 against inflows of 500 gives 60.0. The turnover below is a plain ratio, not a
    // percentage.
    f.margin = f.inflows > 0 ? double(f.totals[Operating]) / double(f.inflows) * 100.0 : 0.0;
    f.turnover = f.beginning > 0 ? double(f.net) / double(f.beginning) : 0.0;
    return f;
}

CashFlowSheet CashFlow::sheet(const Figures &f, const QString &startText, const QString &endText)
{
    const auto fmt = &BalanceEngine::format;
    CashFlowSheet s;
    s.start = startText;
    s.end = endText;
    // Must follow the order of the `Activity` enum, whose values index `items` and `totals`.
    CashFlowSheet::Activity *activities[3] = {&s.operating, &s.investing, &s.financing};
    for (int a = 0; a < 3; ++a) {
        CashFlowSheet::Activity &out = *activities[a];
        for (const Item &i : f.items[a])
            out.items.push_back({i.createdAt.left(10), i.description, fmt(i.amount),
                                 fmt(i.amount < 0 ? -i.amount : i.amount), i.inflow});
        out.total = fmt(f.totals[a]);
        out.negative = f.totals[a] < 0;
        // A share of the net change, so it can pass 100 or be negative: operating 300 and
        // investing -100 make a net of 200 and shares of 150.0 and -50.0.
        out.share = f.net != 0 ? cashFlowOneDecimal(double(f.totals[a]) / double(f.net) * 100.0) : QStringLiteral("0.0");
    }
    s.net = fmt(f.net);
    s.netNegative = f.net < 0;
    s.beginning = fmt(f.beginning);
    s.ending = fmt(f.ending);
    s.inflows = fmt(f.inflows);
    s.outflows = fmt(f.outflows);
    s.margin = cashFlowOneDecimal(f.margin);
    s.turnover = cashFlowTwoDecimals(f.turnover);
    s.operatingPositive = f.totals[Operating] > 0;
    s.netPositive = f.net > 0;
    s.investingNegative = f.totals[Investing] < 0;
    // Tests the unrounded margin: 10.04 is shown as 10.0 yet passes, while exactly 10 does not.
    s.marginGood = f.margin > 10.0;
    return s;
}
