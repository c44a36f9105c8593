#pragma once

#include "test_support.h"

#include "seeded_store_fixture.h"

#include "models/sell_item.h"
#include "models/sell_tab.h"
#include "providers/app_provider.h"
#include "utils/local_shared.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

class CheckoutFlow;

// The seeded store with a signed-in cashier who may sell into minus, the customer
// "125001" (Sami), the application state over it, a shown 1280 by 800 window for the
// dialogs and one sale tab driven by a checkout flow, as the selling screen drives it.
class CheckoutTest : public ::testing::Test, public SeededStore
{
protected:
    CheckoutTest();
    void SetUp() override;
    void TearDown() override;

    void setLanguage(const QString &code);
    void setFastSell(bool on);

    // A line of water bottles: the price with tax per unit split at `taxPerc`, and a unit
    // variation of price `unitPrice` and minimum `minimum` (none when minimum is negative).
    static SellItem waterLine(double qty, double priceWithTax, double taxPerc, double minimum, double unitPrice = -1);

    int salesCount();

    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<QWidget> m_window;
    SellTab m_tab{QStringLiteral("tab-1"), QStringLiteral("Tab 1")};
    bool m_formValid = true;
    int m_resets = 0;
    CheckoutFlow *m_flow = nullptr;
};
