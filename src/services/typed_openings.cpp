#include "services/typed_openings.h"

#include "services/database.h"
#include "utils/amount_limit.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace TypedOpenings {

namespace {

using Cents = Money::Cents;

// The vouchers by amount, read once, and only when a split cannot be told from the figures.
class VoucherAmounts
{
public:
    VoucherAmounts(Database &db, const StoredBalances::Figures &f)
        : m_db(db), m_f(f)
    {
    }

    struct Found
    {
        size_t voucher;
        int other; // its other side, -1 outside the chart
    };
    // A voucher of `amount`'s size that moves `account` (with `below`, or an account below
    // it) that way (below 0 a debit), its other side outside what it moves; none of `taken`.
    std::optional<Found> find(int account, Cents amount, bool below, const std::unordered_set<size_t> &taken = {})
    {
        load();
        const auto [first, last] = m_byCents.equal_range(std::abs(amount));
        for (auto it = first; it != last; ++it) {
            const auto [debit, credit] = m_sides[it->second];
            const int side = amount < 0 ? debit : credit;
            const int other = amount < 0 ? credit : debit;
            const bool sideIn = below ? within(side, account) : side == account;
            if (sideIn && !within(other, account) && !taken.count(it->second))
                return Found{it->second, other};
        }
        return std::nullopt;
    }

    // `index` is `account` or an account below it.
    bool within(int index, int account) const
    {
        for (size_t steps = 0; index >= 0 && steps <= m_f.size(); ++steps) {
            if (index == account)
                return true;
            index = m_f.parents[size_t(index)];
        }
        return false;
    }

    // The sub-account of `group` (-1: the whole chart) that is `index` or holds it below; -1 for none.
    int subAccountOf(int index, int group) const
    {
        for (size_t steps = 0; index >= 0 && steps <= m_f.size(); ++steps) {
            if (m_f.parents[size_t(index)] == group)
                return index;
            index = m_f.parents[size_t(index)];
        }
        return -1;
    }

private:
    void load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        std::unordered_map<QString, int> index;
        for (size_t i = 0; i < m_f.size(); ++i)
            index.emplace(m_f.ids[i], int(i));
        const auto indexOf = [&](const Statement &st, int col) {
            if (st.isNull(col))
                return -1;
            const auto it = index.find(st.text(col));
            return it == index.end() ? -1 : it->second;
        };
        auto st = m_db.prepare("SELECT toAccount, fromAccount, price FROM bonds");
        while (st.step()) {
            // As the balance engine counts them: to the cent, none beyond the bound.
            const double price = st.isNull(2) ? 0.0 : st.real(2);
            if (!AmountLimit::within(price))
                continue;
            if (const Cents cents = std::abs(Money::cents(price)); cents != 0) {
                m_byCents.emplace(cents, m_sides.size());
                m_sides.emplace_back(indexOf(st, 0), indexOf(st, 1));
            }
        }
    }

    Database &m_db;
    const StoredBalances::Figures &m_f;
    bool m_loaded = false;
    std::vector<std::pair<int, int>> m_sides; // (debit, credit) of each voucher, -1 outside the chart
    std::unordered_multimap<Cents, size_t> m_byCents;
};

// Hands a group's held part to its sub-accounts, as the header's (a) to (g) say.
class Split
{
public:
    Split(const std::vector<Cents> &difference, const std::vector<bool> &told, std::vector<Cents> &held,
          VoucherAmounts &amounts)
        : m_difference(difference), m_told(told), m_held(held), m_amounts(amounts)
    {
    }

    // `group` is -1 for the whole chart, whose part is 0.
    void operator()(const std::vector<int> &subs, Cents part, int group)
    {
        std::vector<int> s;
        Cents sum = 0;
        for (const int c : subs)
            if (m_told[size_t(c)] && difference(c) != 0) {
                s.push_back(c);
                sum += difference(c);
            }
        const auto withDifference = [&](Cents figure) {
            return std::find_if(s.begin(), s.end(), [&](int c) { return difference(c) == figure; });
        };
        if (s.empty())
            return;
        if (sum == part)
            return whole(s);
        if (byVouchers(s, part, group))
            return;
        if (const auto one = withDifference(part); one != s.end()) {
            m_held[size_t(*one)] = part;
            return;
        }
        if (const auto typedOne = withDifference(sum - part); typedOne != s.end()) {
            whole(s);
            m_held[size_t(*typedOne)] = 0;
            return;
        }
        if (part != 0)
            onePlace(s, part, group);
    }

private:
    Cents difference(int c) const { return m_difference[size_t(c)]; }

    void whole(const std::vector<int> &s)
    {
        for (const int c : s)
            m_held[size_t(c)] = difference(c);
    }

    // (c): the sub-accounts holding one voucher of their whole difference carry it, and the
    // one holding its other side that side; the rest, if any, in the one place holding a
    // voucher of it.
    bool byVouchers(const std::vector<int> &s, Cents part, int group)
    {
        std::unordered_map<int, Cents> carried;
        std::unordered_set<size_t> taken;
        for (const int c : s) {
            if (carried.count(c))
                continue;
            const auto found = m_amounts.find(c, difference(c), true, taken);
            if (!found)
                continue;
            taken.insert(found->voucher);
            carried[c] += difference(c);
            if (const int other = m_amounts.subAccountOf(found->other, group); other >= 0 && m_told[size_t(other)])
                carried[other] -= difference(c);
        }
        if (carried.empty())
            return false;
        Cents rest = part;
        for (const auto &[c, figure] : carried)
            rest -= figure;
        std::vector<int> places;
        if (rest != 0) {
            for (const int c : s)
                if (!carried.count(c) && m_amounts.find(c, rest, true, taken))
                    places.push_back(c);
            if (group >= 0 && m_amounts.find(group, rest, false, taken))
                places.push_back(group);
            if (places.size() != 1)
                return false;
        }
        for (const auto &[c, figure] : carried)
            m_held[size_t(c)] = figure;
        if (rest != 0 && places.front() != group)
            m_held[size_t(places.front())] = rest;
        return true;
    }

    // (g): the whole part in one place.
    void onePlace(const std::vector<int> &s, Cents part, int group)
    {
        std::vector<int> showing;
        for (const int c : s)
            if (m_amounts.find(c, part, true))
                showing.push_back(c);
        if (showing.empty() && group >= 0 && m_amounts.find(group, part, false))
            return;
        const std::vector<int> &among = showing.empty() ? s : showing;
        const int largest = *std::max_element(among.begin(), among.end(), [&](int a, int b) {
            return std::abs(difference(a)) < std::abs(difference(b));
        });
        m_held[size_t(largest)] = part;
    }

    const std::vector<Cents> &m_difference;
    const std::vector<bool> &m_told;
    std::vector<Cents> &m_held;
    VoucherAmounts &m_amounts;
};

} // namespace

Told tell(Database &db)
{
    Told out{StoredBalances::figures(db), {}};
    const StoredBalances::Figures &f = out.figures;
    const size_t n = f.size();
    out.parts.resize(n);
    std::vector<Cents> difference(n, 0); // debit-positive
    std::vector<bool> told(n, false);
    for (size_t i = 0; i < n; ++i) {
        Part &part = out.parts[i];
        if (!f.number[i]) {
            part.reading = Reading::NoNumber;
            continue;
        }
        const Cents normal = f.stored[i] ? Money::cents(*f.stored[i]) - f.vouchers[i] : 0;
        // A large balance that its vouchers make whole has nothing to tell.
        if (!f.stored[i] || (normal != 0 && !AmountLimit::within(*f.stored[i]))) {
            part.reading = Reading::Beyond;
            continue;
        }
        told[i] = true;
        difference[i] = f.sign[i] * normal;
    }

    std::vector<std::vector<int>> subs(n);
    std::vector<int> order; // top down
    for (size_t i = 0; i < n; ++i)
        (f.parents[i] < 0 ? order : subs[size_t(f.parents[i])]).push_back(int(i));
    std::vector<Cents> held(n, 0);
    VoucherAmounts amounts(db, f);
    Split split(difference, told, held, amounts);
    split(order, 0, -1);
    std::vector<bool> seen(n, false);
    for (const int top : order) {
        seen[size_t(top)] = true;
        out.parts[size_t(top)].top = true;
    }
    for (size_t k = 0; k < order.size(); ++k) {
        const int p = order[k];
        if (told[size_t(p)]) {
            split(subs[size_t(p)], held[size_t(p)], p);
        } else {
            for (const int c : subs[size_t(p)]) {
                held[size_t(c)] = difference[size_t(c)];
                out.parts[size_t(c)].belowUnread = true;
            }
        }
        for (const int c : subs[size_t(p)])
            if (!seen[size_t(c)]) {
                seen[size_t(c)] = true;
                order.push_back(c);
            }
    }

    // Bottom up: what is not held is typed, on the account or on its group as well.
    std::vector<Cents> notHeld(n, 0);
    for (size_t k = order.size(); k-- > 0;) {
        const size_t p = size_t(order[k]);
        if (!told[p])
            continue;
        notHeld[p] = difference[p] - held[p];
        Cents below = 0;
        for (const int c : subs[p])
            below += notHeld[size_t(c)];
        const Cents asWell = std::clamp(notHeld[p], std::min<Cents>(0, below), std::max<Cents>(0, below));
        Part &part = out.parts[p];
        part.difference = f.sign[p] * difference[p];
        part.held = f.sign[p] * held[p];
        part.asWell = f.sign[p] * asWell;
        part.typed = f.sign[p] * (notHeld[p] - asWell);
    }
    for (size_t i = 0; i < n; ++i)
        if (told[i] && !seen[i]) {
            out.parts[i].difference = out.parts[i].held = f.sign[i] * difference[i];
            out.parts[i].looped = true;
        }
    return out;
}

} // namespace TypedOpenings
