#pragma once

#include "models/buy.h"
#include "models/sell.h"

// Returns and notes carrying a rounding line, their headers as the helpers store them:
// what their lines and the rounding line come to, each figure rounded to the cent once.
namespace RoundingDocuments {

// The return of the rest of juice 2 × 3.45 and water 3 × 2.30 (15 % tax) after one juice
// came back and a credit note of 0.575 on the other: juice -1 × (2.50 + 0.375), water
// -3 × (2.00 + 0.30), 9.775 with 1.275 of tax against the 9.77 and 1.27 left: the
// rounding line gives a cent of each back (-9.77, -1.27).
Sell restAfterNotes();
// A return of -2 × (10.00 + 1.50) with 1.00 off a unit and -1 × (4.00 + 0.60), whose
// rounding line carries a cent of discount (-25.29, tax -3.30, discount -2.31).
Sell discountedReturn();
// A credit note of 3 × (1.00 + 0.15) capped a cent under its lines at what is left
// (stored 3.44, tax 0.45).
Sell cappedCreditNote();
// A debit note of 3 × (0.25 + 0.0375) a cent of amount and of tax over its line (0.87,
// 0.12), its rounding line stored before the line.
Sell debitNoteRoundingFirst();
// The same as restAfterNotes, with `lines` more lines of 1 × (1.00 + 0.15) before the
// rounding line (the header follows).
Sell restWithLines(int lines);

// A return of -1 × (2.00 + 0.30) whose rounding line gives back a cent of tax and no money
// (its amount with tax 0.00: -2.30, tax -0.31).
Sell taxOnlyRounding();
// A purchase return of 1 × (4.00 + 0.60) whose rounding line gives back a cent of tax and
// no money (-4.60, tax -0.61).
Buy purchaseTaxOnlyRounding();

// The rest of a purchase of 3 × (4.00 + 0.60) and 2 × (8.00 + 1.20): a cent of tax under
// its lines (-32.19, tax -4.19).
Buy purchaseRest();
// A return of 3 × (4.00 + 0.60) with 1.20 of the purchase's discount, a cent of tax
// under its share (-12.41, tax -1.61, discount -1.20).
Buy discountedPurchaseReturn();
// A return of 1 × 3.333 untaxed whose rounding line carries two cents of net amount
// (-3.35).
Buy purchaseReturnRoundedUp();
// The same as purchaseRest, with `lines` more lines of 1 × (1.00 + 0.15).
Buy purchaseRestWithLines(int lines);

} // namespace RoundingDocuments
