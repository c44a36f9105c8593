/*
 * Splits one unit's price first and then multiplies: 115 at 15 percent, qty 2, gives 200, 30 and
 * 230.
 */
#include "models/service_price.h"

#include "utils/tax.h"

ServicePrice ServicePrice::of(double priceWithTax, double rate, double qty)
{
    const auto [net, tax] = splitTaxInclusive(priceWithTax, rate);
    ServicePrice p;
    p.subtotal = net * qty;
    p.tax = qty * tax;
    p.total = net * qty + qty * tax;
    return p;
}
