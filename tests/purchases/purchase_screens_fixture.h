#pragma once

#include "screens_fixture.h"

#include "models/buy.h"
#include "screens/purchases/purchases_screen.h"

#include <QDateTime>

class DocumentList;

// The shell's screens and the purchases list over the seeded chart, a supplier
// "Nour Trading" (211001) and the items water (units "u-bottle", and "u-box" of 12) and
// juice ("u-can"), with a signed-in clerk holding "buy" and "purchases".
class PurchaseScreensTest : public ScreensTest
{
protected:
    void TearDown() override;
    void registerScreens() override;

    // Opens the store and signs the clerk in (no screen is opened).
    void openStore();
    // Opens "/purchases" and waits for its first load.
    void openPurchases();
    PurchasesScreen *screen() const;
    DocumentList *list() const;

    static BuyItem line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                        double tax = 0);
    // Stores a purchase through the purchase helper; with a time, its createdAt is set
    // to it afterwards. Answers the stored purchase as it reads back.
    Buy storePurchase(const QString &type, const QList<BuyItem> &lines,
                      const std::optional<QDateTime> &createdAt = std::nullopt);
    int purchaseCount();
    // The text of the floating message over the window, or empty.
    QString floatingText() const;

    std::unique_ptr<QObject> m_alertOverlay;
};
