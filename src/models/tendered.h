#pragma once

// What an amount typed at checkout comes to against the sale's total (to the cent, as the
// sale stores it): the payment dialog shows it under its field, and checkout stores the
// card's part of a "Dual" sale.
namespace Tendered {

// "Cash": what the amount handed over gives back; below 0, what is still to pay.
double change(double total, double handed);
// "Dual": what the card pays once the cash part is typed, the total less it; 0 or below
// when the cash part leaves the card nothing.
double cardPart(double total, double cashPart);

} // namespace Tendered
