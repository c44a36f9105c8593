/*
 * Turns the balance engine's aggregates and the rows of `bonds` into account figures, running
 * ledgers, a filtered listing and a printable sheet. Accounts are passed around as indexes into
 * the engine's chart, so figures, listings and sheet rows are meaningful only with the chart they
 * were made from. Periods are half-open, and amounts stay in whole cents until the sheet formats
 * them. A page takes the figures first, narrows them to a listing, then hands both to the sheet,
 * which reads vouchers again only when entries are wanted.
 */
#include "services/general_ledger.h"

#include "services/database.h"
#include "utils/date_time.h"

#include <algorithm>

namespace {

// Evaluated by the database for each row, so amounts arrive as integers and the running sums
// gather no floating-point error.
constexpr const char *kLedgerCents = "money_cents(price)";

} // namespace

QString GeneralLedger::classOf(const QString &accountNo)
{
    // Must come before `at(0)`, which requires a non-empty string.
    if (accountNo.isEmpty())
        return QStringLiteral("other");
    // Only the leading ASCII digit counts: "12801" is "assets", while a number starting with a
    // letter or a non-ASCII digit is "other".
    switch (accountNo.at(0).unicode()) {
    case '1':
        return QStringLiteral("assets");
    case '2':
        return QStringLiteral("liabilities");
    case '3':
        return QStringLiteral("equity");
    case '4':
        return QStringLiteral("revenue");
    case '5':
        return QStringLiteral("expenses");
    case '6':
        return QStringLiteral("trading");
    default:
        return QStringLiteral("other");
    }
}

std::vector<GeneralLedger::AccountFigures> GeneralLedger::figures(const BalanceEngine &engine, const QDateTime &from,
                                                                  const QDateTime &to)
{
    // Both results are read by chart position, so `out[i]`, `opening.own[i]` and the movements at
    // `i` belong to the same account. They hold the account's own vouchers, without those of its
    // sub-accounts.
    const auto opening = engine.asAt(from);
    const auto moves = engine.movement(from, to);
    std::vector<AccountFigures> out(engine.chart().size());
    for (size_t i = 0; i < out.size(); ++i) {
        AccountFigures &f = out[i];
        f.opening = opening.own[i];
        f.debit = moves.ownDebit[i];
        f.credit = moves.ownCredit[i];
        f.closing = f.opening + f.debit - f.credit;
        f.moved = f.debit != 0 || f.credit != 0;
    }
    return out;
}

std::vector<GeneralLedger::Entry> GeneralLedger::entries(Database &db, const BalanceEngine &engine, int index,
                                                         const QDateTime &from, const QDateTime &to, Cents opening)
{
    std::vector<Entry> out;
    const Account &account = engine.chart()[size_t(index)];
    // No voucher can be matched without an id, and the binding below dereferences it.
    if (!account.id)
        return out;
    const std::string fromText = DateTimes::toIsoUtf8(from);
    const std::string toText = DateTimes::toIsoUtf8(to);
    // Side 0: the account receives (to side, a debit); side 1: it gives (a credit).
    const std::string columns = std::string("createdAt, serialNo, fromName, toName, ") + kLedgerCents;
    // A voucher beyond the amounts' bound is left out, as the engine leaves it out.
    const std::string counted = " AND " + amountWithinSql("price");
    // ORDER BY counts columns from 1: time, number, id, side. The id comes before the side so that
    // both rows of a voucher naming the account twice stay together, debit first. `?1` to `?3`
    // serve both halves, so each value is bound once.
    auto st = db.prepare("SELECT " + columns + ", 0 AS side, id FROM bonds"
                         " WHERE toAccount = ?1 AND createdAt >= ?2 AND createdAt < ?3" + counted +
                         " UNION ALL SELECT " + columns + ", 1 AS side, id FROM bonds"
                         " WHERE fromAccount = ?1 AND createdAt >= ?2 AND createdAt < ?3" + counted +
                         " ORDER BY 1, 2, 7, 6");
    st.bind(1, *account.id);
    // The views point into `fromText` and `toText`, which outlive the last step of the statement.
    st.bind(2, std::string_view(fromText));
    st.bind(3, std::string_view(toText));
    Cents running = opening;
    const QString fromWord = QStringLiteral("من ");
    const QString toWord = QStringLiteral("إلى ");
    while (st.step()) {
        Entry e;
        // A date that does not parse becomes a null one; the entry is kept, since its amount still
        // belongs in the running balance.
        e.date = DateTimes::parse(st.textView(0)).value_or(QDateTime());
        e.reference = st.text(1);
        const Cents amount = st.isNull(4) ? 0 : st.integer(4);
        // Columns are read from 0 here, so 5 is `side`, the sixth in the SELECT. The description
        // names the opposite account: the giver on a debit, the receiver on a credit.
        if (st.integer(5) == 0) {
            e.description = fromWord + st.text(2);
            e.debit = amount;
        } else {
            e.description = toWord + st.text(3);
            e.credit = amount;
        }
        // From an opening of 10000, a debit of 2500 gives 12500 and a following credit of 4000
        // gives 8500.
        running += e.debit - e.credit;
        e.balance = running;
        out.push_back(std::move(e));
    }
    return out;
}

GeneralLedger::Ledger GeneralLedger::ledgerOf(Database &db, const BalanceEngine &engine, int index,
                                              const QDateTime &from, const QDateTime &to)
{
    // own(a, from): a's own vouchers before `from` (every balance is the sum of its vouchers).
    const Cents opening = engine.ownAsAt(index, from);

    Ledger ledger;
    ledger.entries = entries(db, engine, index, from, to, opening);
    AccountFigures &f = ledger.figures;
    f.opening = opening;
    // Summing the entries just read, rather than asking the engine again, makes the closing figure
    // equal the last entry's balance, or the opening when there are none.
    for (const Entry &e : ledger.entries) {
        f.debit += e.debit;
        f.credit += e.credit;
    }
    f.closing = opening + f.debit - f.credit;
    f.moved = !ledger.entries.empty();
    return ledger;
}

std::vector<int> GeneralLedger::listed(const BalanceEngine &engine, const std::vector<AccountFigures> &figures,
                                       const QString &search, const QString &accountClass, bool movedOnly)
{
    const auto &chart = engine.chart();
    const QString needle = search.toLower();
    std::vector<int> out;
    for (size_t i = 0; i < chart.size(); ++i) {
        const Account &a = chart[i];
        if (!search.isEmpty() && !a.name.toLower().contains(needle) && !a.accountNo.contains(search))
            continue;
        if (accountClass != QLatin1String("all") && classOf(a.accountNo) != accountClass)
            continue;
        // An account beyond the end of `figures` counts as not moved.
        if (movedOnly && (i >= figures.size() || !figures[i].moved))
            continue;
        out.push_back(int(i));
    }
    // Text order puts "12801" before "2", so a number is followed by the longer ones that begin
    // with it.
    std::sort(out.begin(), out.end(),
              [&](int x, int y) { return chart[size_t(x)].accountNo < chart[size_t(y)].accountNo; });
    return out;
}

GeneralLedgerSheet GeneralLedger::sheet(Database &db, const BalanceEngine &engine,
                                        const std::vector<AccountFigures> &figures, const std::vector<int> &listed,
                                        const QDateTime &from, const QDateTime &to, bool withEntries,
                                        const QString &startText, const QString &endText)
{
    const auto money = [](Cents c) { return BalanceEngine::format(c); };
    // Leaves the unused side of an entry blank instead of printing a zero.
    const auto amount = [&](Cents c) { return c > 0 ? money(c) : QString(); };
    GeneralLedgerSheet s;
    s.start = startText;
    s.end = endText;
    Cents opening = 0, debit = 0, credit = 0, closing = 0, trialDebit = 0, trialCredit = 0;
    const auto &chart = engine.chart();
    for (int i : listed) {
        const Account &a = chart[size_t(i)];
        // `figures` must reach every index in `listed`; there is no bounds check here.
        const AccountFigures &f = figures[size_t(i)];
        GeneralLedgerSheet::Account row;
        row.accountNo = a.accountNo;
        row.name = a.name;
        row.opening = money(f.opening);
        row.debit = money(f.debit);
        row.credit = money(f.credit);
        row.closing = money(f.closing);
        row.openingNegative = f.opening < 0;
        row.closingNegative = f.closing < 0;
        if (withEntries) {
            // One query per listed account, started from the same opening the row shows.
            const auto list = entries(db, engine, i, from, to, f.opening);
            row.entries.reserve(list.size());
            for (const Entry &e : list)
                row.entries.push_back({e.date.date().toString(QStringLiteral("yyyy-MM-dd")), e.description,
                                       e.reference, amount(e.debit), amount(e.credit), money(e.balance),
                                       e.balance < 0});
        }
        s.accounts.push_back(std::move(row));
        opening += f.opening;
        debit += f.debit;
        credit += f.credit;
        closing += f.closing;
        // An account closing at exactly 0 gets no trial balance line, though it still has its row
        // above.
        if (f.closing > 0) {
            trialDebit += f.closing;
            s.trial.push_back({a.accountNo, a.name, money(f.closing), {}});
        } else if (f.closing < 0) {
            // The closing is negative here, so subtracting it raises the credit total: -3000 adds
            // 3000.
            trialCredit -= f.closing;
            s.trial.push_back({a.accountNo, a.name, {}, money(-f.closing)});
        }
    }
    s.totalOpening = money(opening);
    s.totalDebit = money(debit);
    s.totalCredit = money(credit);
    s.totalClosing = money(closing);
    s.trialDebit = money(trialDebit);
    s.trialCredit = money(trialCredit);
    // Closings of 5000, -3000 and -2000 give 5000 on both sides. Only listed accounts count, so a
    // listing narrowed to the first gives 5000 against 0 and is not balanced.
    s.balanced = trialDebit == trialCredit;
    return s;
}
