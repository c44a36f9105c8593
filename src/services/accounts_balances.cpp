/*
 * Turns one engine's figures as at a single moment into the formatted rows of the account balances
 * page. The class trees and the trial balance read the same `figures`, the trees by rolled amounts
 * and the trial balance by own ones. Amounts stay whole cents until BalanceEngine::format writes
 * them, so the totals add up exactly.
 */
#include "services/accounts_balances.h"

#include "services/balance_engine.h"

#include <algorithm>

const AccountsBalances::ChartClass AccountsBalances::kClasses[6] = {
    {"الأصول", "1"},   {"الخصوم", "2"},    {"حقوق الملكية", "3"},
    {"الإيرادات", "4"}, {"المصروفات", "5"}, {"البضاعة", "6"},
};

AccountsBalancesSheet AccountsBalances::sheet(const BalanceEngine &engine, const QDateTime &end,
                                              const QString &startText, const QString &endText)
{
    using Cents = BalanceEngine::Cents;
    AccountsBalancesSheet s;
    s.start = startText;
    s.end = endText;
    const auto &chart = engine.chart();
    const auto figures = engine.asAt(end);
    // Rolled figures are debit-positive, so an account that is not a "debtor" has its sign turned:
    // -5000 cents shows as 50.00.
    auto normalRolled = [&](int i) { return engine.normal(i, figures.rolled[size_t(i)]); };

    for (const ChartClass &c : kClasses) {
        AccountsBalancesSheet::Category category;
        category.label = QString::fromUtf8(c.label);
        const auto root = engine.indexOfNo(QString::fromLatin1(c.rootNo));
        // A class whose root is not in the chart keeps its heading, with a zero figure and no
        // rows.
        category.figure = BalanceEngine::format(root ? normalRolled(*root) : 0);
        if (root) {
            // Depth first, each account once even where the parent links loop.
            std::vector<bool> seen(chart.size(), false);
            std::vector<int> stack{*root};
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                if (seen[size_t(i)])
                    continue;
                seen[size_t(i)] = true;
                const Account &a = chart[size_t(i)];
                category.rows.push_back({a.accountNo, a.name, BalanceEngine::format(normalRolled(i)),
                                         engine.sign(i) > 0, a.isPrimary});
                // Only primary accounts directly under the root reach the summary; deeper ones
                // appear in the rows alone.
                if (i != *root && a.isPrimary && a.parentNo == chart[size_t(*root)].accountNo)
                    category.primaries.emplace_back(a.name, BalanceEngine::format(normalRolled(i)));
                // The stack gives back the last index pushed, so children go on in reverse: 12
                // then 11 lets 11 and its subtree come out before 12.
                const auto &kids = engine.children(i);
                for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                    stack.push_back(*k);
            }
        }
        s.categories.push_back(std::move(category));
    }

    std::vector<int> order(chart.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return chart[size_t(a)].accountNo < chart[size_t(b)].accountNo; });
    Cents debits = 0, credits = 0;
    for (int i : order) {
        // Own figures, since rolled ones would count a child's vouchers again in each account
        // above it.
        const Cents own = figures.own[size_t(i)];
        if (own == 0)
            continue;
        const Account &a = chart[size_t(i)];
        if (own > 0) {
            debits += own;
            s.trial.push_back({a.accountNo, a.name, BalanceEngine::format(own), {}});
        } else {
            // `own` is negative here, so subtracting it raises the total: -2500 adds 2500.
            credits -= own;
            s.trial.push_back({a.accountNo, a.name, {}, BalanceEngine::format(-own)});
        }
    }
    s.trialDebit = BalanceEngine::format(debits);
    s.trialCredit = BalanceEngine::format(credits);
    return s;
}
