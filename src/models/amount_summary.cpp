/*
 * Rounds to cents first, then derives the subtotal.
 */
#include "models/amount_summary.h"

#include "utils/money.h"

AmountSummary AmountSummary::of(double total, double tax, double netDiscount)
{
    AmountSummary s;
    s.total = Money::cents(total);
    s.tax = Money::cents(tax);
    s.discount = Money::cents(netDiscount);
    // For example, 11500 - 1500 + 1000 = 11000.
    s.subtotal = s.total - s.tax + s.discount;
    return s;
}
