#pragma once

#include "screens_fixture.h"

#include "models/account.h"

#include <QDateTime>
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
    // The worked example of the statements: the seeded chart plus customer "12501" and
    // "512001" (shop rent) under "512", eight vouchers of 10-17 February 2025 at 10:00
    // (2000 31->12101, 1000 421->12101, 100 12101->422, 500 12101->541, 200 12101->512001,
    // 300 421->12501, 120 12501->12101, 400 12101->12201), and one more (999 31->12101)
    // at 1 March 2025 00:00, outside February.
    void postFebruaryWeek();
    // Stores a transfer voucher between two accounts of the chart, by number; false when
    // an account is missing or the helper refuses it.
    bool post(const char *fromNo, const char *toNo, double price, const QDateTime &when);
    int accountCount();
    // The text of the floating message over the window (or the dialog it lies in), or empty.
    QString floatingText(QWidget *near = nullptr) const;

    std::unique_ptr<QObject> m_alertOverlay;
};
