#include "models/amount_summary.h"

#include "utils/rounding.h"

AmountSummary AmountSummary::of(double total, double tax, double discount)
{
    AmountSummary s;
    s.total = Rounding::cents(total);
    s.tax = Rounding::cents(tax);
    s.discount = Rounding::cents(discount);
    s.subtotal = s.total - s.tax + s.discount;
    return s;
}
