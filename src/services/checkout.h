#pragma once

#include "models/sell.h"
#include "models/transaction_result.h"
#include "models/user.h"

#include <QString>
#include <optional>

class SellTab;

// How a sale tab becomes a sale: the amounts each payment type stores and the sale
// document built from the tab. The checkout flow of the selling screen asks for the
// payment details and hands the document to SalesHelper::createSale.
namespace Checkout {

// "Cash" and "Dual": the paid amount of the result; other types: none.
std::optional<double> paidAmount(const QString &type, const TransactionResult &result);
// "Cash": the total; "Dual": the typed cash part (0 without one); other types: 0.
double cashAmount(const QString &type, double total, const TransactionResult &result);
// "E-Payment": the total; "Dual": the total to the cent less the typed cash part; other types: 0.
double ePaymentAmount(const QString &type, double total, const TransactionResult &result);

// The total a sale of the tab stores: its lines' header total (SellItemList::header),
// rounded to the cent once from their exact sums, as the tab's summary shows it.
double saleTotal(const SellTab &tab);

// The sale of the tab: its lines in display order, the customer's id, name, tax number
// and address, the signed-in user, tax and total from the lines, and as discount the
// lines' discounts with tax (so it always matches the lines, whatever the discount
// text says). The number is left empty for the sales helper to give.
Sell buildSale(const QString &type, const SellTab &tab, const TransactionResult &result,
               const std::optional<User> &user);

// The payment details fast-sell mode answers for "Cash", "E-Payment" and "Delayed":
// the total counts as paid, nothing typed, printed.
TransactionResult fastSellResult(double total);

// Whether a checkout of this type opens no dialog in fast-sell mode.
bool skipsDialogInFastSell(const QString &type);

} // namespace Checkout
