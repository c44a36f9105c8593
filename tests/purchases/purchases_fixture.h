#pragma once

#include "seeded_store_fixture.h"

#include "models/buy.h"

class PurchaseHelper;

// The seeded store with a signed-in clerk, 10 bottles of water in stock and one
// supplier account "211001" under "211".
class PurchaseStore : public SeededStore
{
public:
    PurchaseStore();

    PurchaseHelper &purchases();

    // A line at a per-unit price before tax and a per-unit tax.
    static BuyItem line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                        double tax = 0);
    // A purchase from the supplier "211001" whose total is its lines' total with tax;
    // cash holds it for "Cash", ePayment for "E-Payment".
    Buy purchase(const QString &type, const QList<BuyItem> &lines) const;

    // Makes every voucher insert fail from now on.
    void breakVouchers();
};
