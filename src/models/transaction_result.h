#pragma once

#include <optional>

// What the payment dialog and the print choice dialog hand to checkout; fast-sell
// mode makes one itself.
struct TransactionResult
{
    // What the sale counts as paid: the invoice total (payment dialog, fast-sell), 0
    // from the print choice dialog.
    double paidAmount = 0;
    // The amount typed in the payment dialog (cash tendered, or the cash part of a
    // "Dual" sale); 0 from the print choice dialog; none in fast-sell mode.
    std::optional<double> cashAmount;
    bool shouldPrint = false;

    bool operator==(const TransactionResult &) const = default;
};
