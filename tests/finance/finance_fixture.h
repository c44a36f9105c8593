#pragma once

#include "screens_fixture.h"

#include "models/account.h"

#include <QString>

#include <memory>

class FinanceScreen;

// The shell's screens and the finance screens over a provisioned store with the seeded
// chart of accounts, an alert overlay, and a signed-in accountant holding "suppliers"
// (the workspace), "catch_receipt" and "receipt" (vouchers) and "bonds" (the list).
class FinanceScreensTest : public ScreensTest
{
protected:
    void TearDown() override;
    void registerScreens() override;

    // Opens the store and signs the accountant in (no screen is opened).
    void openStore();
    // Opens "/finance" and waits until it shows.
    FinanceScreen *openFinance();

    // Stores an account straight into the table and reloads the cached chart.
    Account addAccount(const QString &accountNo, const QString &name, const QString &parentNo, double balance = 0,
                       bool isPrimary = false, const QString &type = QStringLiteral("debtor"));
    const Account *account(const QString &accountNo) const;
    int accountCount();
    // The text of the floating message over the window (or the dialog it lies in), or empty.
    QString floatingText(QWidget *near = nullptr) const;

    std::unique_ptr<QObject> m_alertOverlay;
};
