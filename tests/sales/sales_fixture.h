#pragma once

#include "seeded_store_fixture.h"

#include "models/sell.h"

#include <optional>

class SalesHelper;

// The seeded store with a signed-in cashier, 100 bottles of water in stock and one
// customer account "125001" under "125".
class SalesStore : public SeededStore
{
public:
    SalesStore();

    SalesHelper &sales();

    // Signs a cashier in, with "sellIntoMinus" or without.
    void signIn(bool sellIntoMinus);
    // Detaches the alert overlay: no interface is shown.
    void hideInterface();

    void addCustomer(const QString &accountNo, const QString &name, double creditLimit, double balance = 0);

    // A line in the seller's per-unit convention.
    static SellItem line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                         double tax = 0, double discount = 0);
    // A sale of the lines whose total is the lines' total; cash holds it for "Cash".
    static Sell sale(const QString &type, const QList<SellItem> &lines);
    Sell customerSale(const QList<SellItem> &lines, const QString &customerNo);

    // The sale documents of the books tests, recorded in this order by the clerk:
    //   cash:       5 bottles at 10 + 1.5 in cash (57.5)
    //   credit:     2 cans at 3 on credit for "125001" (6)
    //   split:      a box at 30 + 4.5, 20 in cash and 14.5 electronically (34.5)
    //   partial:    2 of the cash sale's 5 bottles come back (23)
    //   whole:      the whole split sale comes back, for `wholeReason` (34.5)
    //   creditNote: 1 off each can of the credit sale (2)
    //   debitNote:  0.5 with tax more on each of the 3 bottles the cash sale kept (1.5)
    struct Books
    {
        std::optional<Sell> cash, credit, split, partial, whole, creditNote, debitNote;
    };
    void recordBooks(Books &out, const QString &wholeReason);

    // ::storeNoteAsOlderVersion on this store.
    std::optional<Sell> storeNoteAsOlderVersion(const Sell &sale, const QList<SellItem> &lines, bool credit);
};
