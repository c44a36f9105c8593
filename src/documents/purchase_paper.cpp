/*
 * Works out the figures printed on a purchase's lines so that they add up to its stored header.
 * linesAt() fills the item lines from prices rounded as printed; rollLines() and a4Lines() compare
 * their sum with the header and put the difference in the discount or rounding row. Sums are kept
 * in whole cents, so no fraction builds up.
 */
#include "documents/purchase_paper.h"

#include "documents/sale_paper.h"
#include "models/amount_summary.h"
#include "models/buy.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <cmath>

namespace PurchasePaper {

double lineSign(const Buy &buy)
{
    return buy.type == QLatin1String("Return") ? -1 : 1;
}

double signedAmount(const Buy &buy, double amount)
{
    return SalePaper::signedAmount(buy.type, amount);
}

namespace {

// The lines but the rounding line, each at a unit price (net, or with tax); the rounding
// line's amount (with tax, or net) in cents with the paper's sign.
Lines linesAt(const Buy &buy, bool withTax, Money::Cents &rounding)
{
    Lines out;
    rounding = 0;
    const double sign = lineSign(buy);
    if (buy.rounding) {
        const BuyItem::Figures f = buy.rounding->figures();
        rounding = Money::Cents(sign) * FineAmount::cents(withTax ? f.value() : f.net);
        out.rounds = true;
    }
    for (qsizetype i = 0; i < buy.items.size(); ++i) {
        const BuyItem &line = buy.items[i];
        Line l;
        l.index = i;
        // A return of 3 at 1.15 gives qty -3, price 1.15 and amount -3.45; the amount comes from
        // the printed price, not the stored one.
        l.qty = sign * line.qty;
        l.price = SalePaper::printedPrice(std::fabs(withTax ? line.price + line.tax : line.price));
        l.amount = AmountSummary::amount(Money::cents(l.qty * l.price));
        out.lines.append(l);
    }
    return out;
}

Money::Cents amounts(const Lines &lines)
{
    Money::Cents sum = 0;
    for (const Line &l : lines.lines)
        sum += Money::cents(l.amount);
    return sum;
}

} // namespace

Lines rollLines(const Buy &buy)
{
    Money::Cents rounding = 0;
    Lines out = linesAt(buy, true, rounding);
    // Without any line the whole total would land in the rounding row.
    if (buy.items.isEmpty() && !buy.rounding)
        return out;
    const Money::Cents rest = Money::cents(signedAmount(buy, buy.total)) - amounts(out);
    if (buy.discount != 0) {
        out.discount = AmountSummary::amount(rest - rounding);
        out.rounding = AmountSummary::amount(rounding);
    } else {
        out.rounding = AmountSummary::amount(rest);
    }
    // A rounding line carries money or tax even where its amount with tax is 0.00.
    out.rounds = out.rounds || out.rounding != 0;
    return out;
}

Lines a4Lines(const Buy &buy)
{
    Money::Cents rounding = 0;
    Lines out = linesAt(buy, false, rounding);
    if (!out.rounds)
        return out;
    // Total 115, discount 10 and tax 15 give 110; lines of 109.98 leave 0.02 for the row.
    const Money::Cents net = Money::cents(signedAmount(buy, buy.total)) + Money::cents(signedAmount(buy, buy.discount))
                             - Money::cents(signedAmount(buy, buy.tax));
    out.rounding = AmountSummary::amount(net - amounts(out));
    return out;
}

} // namespace PurchasePaper
