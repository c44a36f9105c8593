#pragma once

#include "screens_fixture.h"

#include "models/category.h"
#include "models/item.h"
#include "providers/sell_tabs_provider.h"
#include "screens/selling/sell_screen.h"

#include <memory>

// The shell's screens and the selling screen over a small catalog, with a signed-in
// cashier holding "sell" and, unless told otherwise, "sellEdit":
//   category "drinks"  ("مشروبات" / "Drinks"), category "food" ("طعام" / "Food")
//   item "water" at 15 %: unit "u-bottle" (barcode 111, 115.00, minimum 100.00),
//        unit "u-box" (barcode 222, 1150.00)
//   item "juice" at 0 %: unit "u-can" (barcode 333, 5.00)
//   add-ons "cheese" (23.00) and "sauce" (no price); services "wash" at 15 %,
//   "optional" ("إختياري" / "Optional") at 15 %.
class SellTest : public ScreensTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void registerScreens() override;

    // Opens the store, signs the cashier in and opens "/sell"; waits for its tab.
    void openSell(bool mayEdit = true);
    SellScreen *screen() const;
    const SellTab &tab() const { return *m_tabs->activeTab(); }
    QList<SellItem> lines() const { return tab().sellItems(); }

    Item addItem(const QString &id, const QString &name, const QString &nameEn, const QString &type, double taxPerc,
                 const std::optional<QString> &category, std::optional<double> price = std::nullopt);
    ItemUnit addUnit(const QString &id, const QString &item, const QString &name, const QString &nameEn,
                     const QString &serialNo, double price, double minSellPrice = 0);
    void addCategory(const QString &id, const QString &name, const QString &nameEn, const QString &type);
    void seedCatalog();
    // The alerts shown, newest last.
    QStringList alertTexts() const;
    // Types a code into the screen as a scanner would.
    void scan(const QString &code);

    std::unique_ptr<SellTabsProvider> m_tabs;
    std::unique_ptr<QObject> m_alertOverlay;
};
