#pragma once

#include "models/sell_item.h"

#include <optional>

// The lines of a price note on a sale: a credit note lowers the unit price of a product
// sold, a debit note raises it, for the quantity the customer still keeps. A note line
// carries the sold line's item, unit and names, that quantity, the price move δ as its
// price, δ at the sold line's rate (in hundredths of a percent, SellItem::rateSteps),
// exact to the billionth, as its tax and no discount.
namespace PriceNote {

enum class Kind { Credit, Debit };

// A new price no document can carry (beyond AmountLimit) on a product still kept: it is
// shown refused, never counted, and holds the note back.
bool refused(double kept, std::optional<double> newPrice);
// How far one unit's price moves the note's way from `unitPrice` (the price as sold and
// moved by earlier notes) to `newPrice` (none: the price stays): above 0, or 0 when it
// moves the other way or not at all, when nothing is kept, or when the price is refused.
double move(Kind kind, double kept, double unitPrice, std::optional<double> newPrice);
// What a card's product moves by in all: the unit move times the units kept (the card's
// badge).
double lineMove(Kind kind, double kept, double unitPrice, std::optional<double> newPrice);
// The sale's total once a debit note of `noteTotal` is stored beside it (its dialog's
// "New Total").
double totalAfterDebit(double saleTotal, double noteTotal);
// A line of the product of the sold line `sold` (its item, category, unit and names), so
// many units, no price: a note's line, or a returned line of notes' moves.
SellItem productLine(const SellItem &sold, double qty);
// The note's line for the product of the sold line `sold`, with `kept` units priced
// `unitPrice`; the old and new prices as its reason text. Only for a move above 0.
SellItem line(Kind kind, const SellItem &sold, double kept, double unitPrice, std::optional<double> newPrice);

// A returned line that gives back the moves of notes stored at another rate than the
// sold line's (an older version's, or another device's), at that rate: its first extra
// is this mark (its reason text follows). It carries the product's item, unit and names
// and takes back no unit of its own (SaleRemains::moveLines).
inline const QString kMoveMark = QStringLiteral("Price move at its own rate");
bool isMoveLine(const SellItem &line);

} // namespace PriceNote
