#pragma once

#include <QtGlobal>

// A sales document's figures as the selling screen shows them and its papers print them,
// in whole cents: the total, the tax and the discount, each rounded once, halves away
// from zero, and the subtotal that makes subtotal - discount + tax = total exactly. The
// discount is the lines' net discount (without its tax), so the subtotal is the lines'
// net amount before it: their net prices times their quantities.
struct AmountSummary
{
    qint64 subtotal = 0;
    qint64 discount = 0;
    qint64 tax = 0;
    qint64 total = 0;

    static AmountSummary of(double total, double tax, double netDiscount);
    // An amount in cents as the amount it stands for.
    static double amount(qint64 cents) { return double(cents) / 100.0; }
};
