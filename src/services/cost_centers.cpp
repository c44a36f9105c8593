/*
 * Builds the cost centre report from vouchers grouped in SQL. allocate reads the groups of a
 * period, asks codeOf for the centre and accountKey for the line inside it, and adds the cents to
 * both the line and the centre's total. sheet then turns those figures into formatted texts and
 * runs no query. A code in the note wins over the choice by accounts, and the two paths meet in
 * codeOf. The figures point into kCenters, whose codes must match the literals returned by
 * autoCode.
 */
#include "services/cost_centers.h"

#include "services/balance_engine.h"
#include "services/database.h"
#include "utils/date_time.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Budgets are in cents, so 5000000 is 50000.00. The order here is the order of the centres in the
// figures and on the sheet.
const CostCenters::Center CostCenters::kCenters[6] = {
    {"CC001", "الإدارة العامة", "الإدارة", 5000000},
    {"CC002", "المبيعات والتسويق", "المبيعات", 7500000},
    {"CC003", "العمليات التشغيلية", "العمليات", 6000000},
    {"CC004", "تقنية المعلومات", "التقنية", 4000000},
    {"CC005", "الموارد البشرية", "الموارد البشرية", 3500000},
    {"CC006", "المالية والمحاسبة", "المالية", 3000000},
};

namespace {

// Serves both as plain text to search for and, unescaped, as the start of a regular expression, so
// it must hold no pattern characters.
const QString kCostCenterMarker = QStringLiteral("مركز التكلفة:");

// Passed to accountKey's inList as a plain function pointer, as is the revenue test. The two ask
// for different types, so no account passes both.
bool costCenterIsExpense(const Account &a)
{
    return a.subType == QLatin1String("profits_and_losses") && a.type == QLatin1String("debtor");
}

bool costCenterIsRevenue(const Account &a)
{
    return a.subType == QLatin1String("profits_and_losses") && a.type == QLatin1String("creditor");
}

} // namespace

std::optional<QString> CostCenters::noteCode(const QString &note)
{
    if (!note.contains(kCostCenterMarker))
        return std::nullopt;
    // White space as the note's pattern knows it; a word of ASCII letters, digits, "_".
    static const QRegularExpression pattern(kCostCenterMarker + QStringLiteral("[ \\t\\n\\r\\f\\v]*([A-Za-z0-9_]+)"));
    // The first marker followed by a word decides. The word ends at the first other character, so
    // "CC004-2" after the marker gives "CC004".
    const auto match = pattern.match(note);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString CostCenters::autoCode(const Account &from, const Account &to)
{
    // Compares the whole parent number, not its beginning: a parent "511" is not under "51".
    const auto under = [&](const char *parent) {
        const QString p = QString::fromLatin1(parent);
        return from.parentNo == p || to.parentNo == p;
    };
    // The order of these tests settles vouchers that fit several: one between an account under
    // "53" and one under "52" goes to CC002, because "53" is asked first. Within "51", the words
    // are looked for in the name of from alone.
    if (under("51")) {
        if (from.name.contains(QStringLiteral("راتب")) || from.name.contains(QStringLiteral("أجر")))
            return QStringLiteral("CC005");
        if (from.name.contains(QStringLiteral("تقنية")) || from.name.contains(QStringLiteral("برمجة")))
            return QStringLiteral("CC004");
        return QStringLiteral("CC001");
    }
    if (under("53"))
        return QStringLiteral("CC002");
    if (under("52"))
        return QStringLiteral("CC003");
    if (under("4"))
        return QStringLiteral("CC002");
    return QStringLiteral("CC001");
}

QString CostCenters::accountKey(const Account &from, const Account &to, const std::vector<Account> &chart)
{
    // An account belongs to a list when an account of that list has its number.
    const auto inList = [&](const Account &a, bool (*test)(const Account &)) {
        for (const Account &c : chart)
            if (c.accountNo == a.accountNo && test(c))
                return true;
        return false;
    };
    // Both accounts are tried as expenses before either is tried as revenue, so an expense in to
    // wins over a revenue in from.
    if (inList(from, costCenterIsExpense))
        return from.name;
    if (inList(to, costCenterIsExpense))
        return to.name;
    if (inList(from, costCenterIsRevenue))
        return from.name;
    if (inList(to, costCenterIsRevenue))
        return to.name;
    return QStringLiteral("غير محدد");
}

QString CostCenters::codeOf(const std::optional<QString> &note, const Account &from, const Account &to)
{
    if (note && !note->isEmpty()) {
        // Tests whether there is a code, not whether it has text: an empty code is returned too
        // and keeps autoCode from choosing a centre.
        if (const auto code = noteCode(*note))
            return *code;
    }
    return autoCode(from, to);
}

std::vector<CostCenters::CenterFigures> CostCenters::allocate(Database &db, const std::vector<Account> &chart,
                                                              const QDateTime &from, const QDateTime &to)
{
    std::vector<CenterFigures> out;
    for (const Center &c : kCenters)
        out.push_back({&c, {}, 0});
    // Holds pointers into chart, which must stay unchanged during the call. If two accounts share
    // an id, the first one is kept.
    std::unordered_map<QString, const Account *> byId;
    for (const Account &a : chart)
        if (a.id)
            byId.emplace(*a.id, &a);
    const Account none;
    // An id that is not in the chart yields the blank account, so the voucher still gets a centre
    // and a key.
    const auto find = [&](const QString &id) {
        const auto it = byId.find(id);
        return it == byId.end() ? &none : it->second;
    };
    // The keys of a pair of accounts, cached: only the pair and the note decide.
    std::unordered_map<QString, QString> keys;

    // The vouchers of one pair of accounts and one note decide alike: their sums, in the
    // order of each group's first voucher, give the same figures and order of keys.
    const std::string fromText = DateTimes::toIsoUtf8(from);
    const std::string toText = DateTimes::toIsoUtf8(to);
    // A voucher beyond the amounts' bound is left out, as the balance engine leaves it out.
    BalanceEngine::warnOfUncounted(db);
    // The period's bounds are compared with createdAt as text, which follows time only while both
    // are written in the same form. Groups starting at the same moment are ordered by their lowest
    // serialNo.
    auto st = db.prepare("SELECT fromAccount, toAccount, note, SUM(money_cents(price)), "
                         "MIN(createdAt) AS first, MIN(serialNo) AS number FROM bonds "
                         "WHERE createdAt >= ?1 AND createdAt < ?2 AND " + amountWithinSql("price") +
                         " GROUP BY fromAccount, toAccount, note ORDER BY first, number");
    st.bind(1, std::string_view(fromText));
    st.bind(2, std::string_view(toText));
    while (st.step()) {
        const QString fromId = st.text(0), toId = st.text(1);
        const Account &f = *find(fromId);
        const Account &t = *find(toId);
        const std::optional<QString> note = st.isNull(2) ? std::nullopt : std::optional<QString>(st.text(2));
        const QString code = codeOf(note, f, t);
        CenterFigures *centre = nullptr;
        // The comparison is exact, so a note saying "cc004" matches no centre and its group is
        // skipped below.
        for (CenterFigures &c : out)
            if (code == QLatin1String(c.center->code))
                centre = &c;
        if (!centre)
            continue;
        // The line break keeps pairs apart that would otherwise join to the same text, such as "1"
        // with "23" and "12" with "3".
        const QString pair = fromId + QLatin1Char('\n') + toId;
        auto k = keys.find(pair);
        if (k == keys.end())
            k = keys.emplace(pair, accountKey(f, t, chart)).first;
        const Cents amount = st.isNull(3) ? 0 : st.integer(3);
        // Groups with different notes or account pairs can share a key, so their amounts merge
        // into one line. New keys go at the end, which keeps the order first reached.
        auto line = std::find_if(centre->lines.begin(), centre->lines.end(),
                                 [&](const auto &l) { return l.first == k->second; });
        if (line == centre->lines.end())
            centre->lines.emplace_back(k->second, amount);
        else
            line->second += amount;
        centre->total += amount;
    }
    return out;
}

QString CostCenters::percent(double value)
{
    // An infinite value or NaN prints as "0.0%".
    if (!std::isfinite(value))
        value = 0;
    QString text = QString::number(value, 'f', 1);
    // A small negative such as -0.04 rounds to "-0.0" and loses its sign here, while -0.06 stays
    // "-0.1".
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text + QLatin1Char('%');
}

CostCentersSheet CostCenters::sheet(const std::vector<CenterFigures> &figures, const QString &startText,
                                    const QString &endText)
{
    CostCentersSheet s;
    s.start = startText;
    s.end = endText;
    Cents budgets = 0, totals = 0;
    for (const CenterFigures &f : figures) {
        const Cents budget = f.center->budget;
        // Negative when the centre spent more than its budget. With a budget of 5000000 and a
        // total of 5460000 cents the variance is -460000, its share "-9.2%" and the usage
        // "109.2%".
        const Cents variance = budget - f.total;
        CostCentersSheet::Center c;
        c.code = QString::fromUtf8(f.center->code);
        c.name = QString::fromUtf8(f.center->name);
        c.department = QString::fromUtf8(f.center->department);
        c.budget = BalanceEngine::format(budget);
        c.total = BalanceEngine::format(f.total);
        c.variance = BalanceEngine::format(variance);
        c.varianceShare = percent(budget > 0 ? double(variance) / double(budget) * 100.0 : 0);
        c.usage = percent(budget > 0 ? double(f.total) / double(budget) * 100.0 : 0);
        // Spending exactly the budget leaves a variance of 0, which still earns the better rating
        // and is not over budget.
        c.rating = variance >= 0 ? QStringLiteral("ممتاز") : QStringLiteral("يحتاج تحسين");
        c.overBudget = variance < 0;
        // A line's share is of the centre's own total, not of its budget; a total of zero or less
        // gives "0.0%".
        for (const auto &[key, amount] : f.lines)
            c.lines.push_back({key, BalanceEngine::format(amount),
                               percent(f.total > 0 ? double(amount) / double(f.total) * 100.0 : 0)});
        s.centers.push_back(std::move(c));
        budgets += budget;
        totals += f.total;
    }
    // The sums are made in cents and formatted once. Centres offset each other here, so the
    // overall flag can be false while one centre is over its budget.
    s.totalBudget = BalanceEngine::format(budgets);
    s.totalActual = BalanceEngine::format(totals);
    s.totalVariance = BalanceEngine::format(budgets - totals);
    s.totalOverBudget = totals > budgets;
    return s;
}
