#pragma once

#include "screens_fixture.h"

#include "models/sell.h"

#include <QDateTime>
#include <optional>

class DocumentList;
class SalesScreen;

// The shell's screens, the sales list and the contact lists over the seeded chart, a
// customer "Layla Stores" (125001), a supplier "Nour Trading" (211001) and the items
// water (units "u-bottle", and "u-box" of 12) and juice ("u-can"), 100 of each in stock,
// with a signed-in clerk holding "sales", "customers" and "suppliers".
class SalesScreensTest : public ScreensTest
{
protected:
    void TearDown() override;
    void registerScreens() override;

    // Opens the store and signs the clerk in (no screen is opened).
    void openStore();
    // Opens "/sales" and waits for its first load.
    void openSales();
    SalesScreen *salesScreen() const;
    DocumentList *list() const;

    static SellItem line(const QString &item, const QString &unit, double qty, double price, double tax = 0,
                         double discount = 0);
    // Stores a sale through the sales helper (a "Delayed" one for the customer); with a
    // time, its createdAt is set to it afterwards. Answers the stored sale as it reads back.
    Sell storeSale(const QString &type, const QList<SellItem> &lines,
                   const std::optional<QDateTime> &createdAt = std::nullopt);
    std::vector<Sell> documentsOf(const Sell &sale);
    int queued(const QString &table, const QString &operation);
    // The text of the floating message over the window, or empty.
    QString floatingText() const;

    std::unique_ptr<QObject> m_alertOverlay;
};
