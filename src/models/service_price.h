#pragma once

// What a service sold at a typed price comes to: `priceWithTax` a unit at `rate` percent,
// split into net and tax unrounded (no rate above 0: all of it is net), times `qty`. The
// figures are the service dialog's summary; its sale line carries the same split per unit
// (SellItem::setPriceWithTax).
struct ServicePrice
{
    double subtotal = 0; // net amount
    double tax = 0;
    double total = 0; // net amount plus tax

    static ServicePrice of(double priceWithTax, double rate, double qty);
};
