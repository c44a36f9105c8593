#pragma once

#include "models/bond.h"
#include "models/buy.h"
#include "models/stock_movement.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class PurchaseHelper;

// A provisioned store with the seeded chart of accounts, a signed-in clerk, an
// alert overlay and a small catalog:
//   water: primary unit "u-bottle" ("Bottle", factor 1) and "u-box" ("Box", 12); 10 in stock
//   juice: primary unit "u-can" ("Can"); 5 in stock
// and one supplier account "211001" under "211".
class PurchaseStore
{
public:
    PurchaseStore();

    DatabaseService &svc() { return *m_svc; }
    Database &db() { return m_svc->database(); }
    PurchaseHelper &purchases();

    void addItem(const QString &id, const QString &name, const QString &primaryUnitId, double stock);
    void addItemUnit(const QString &id, const QString &itemId, const QString &name, double factor);
    void addAccount(const QString &accountNo, const QString &name, const QString &parentNo, const QString &type);
    void removeAccount(const QString &accountNo);
    QString accountId(const QString &accountNo) const;

    // A line at a per-unit price before tax and a per-unit tax.
    static BuyItem line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                        double tax = 0);
    // A purchase from the supplier "211001" whose total is its lines' total with tax;
    // cash holds it for "Cash", ePayment for "E-Payment".
    Buy purchase(const QString &type, const QList<BuyItem> &lines) const;

    double stock(const QString &itemId);
    double balance(const QString &accountNo) const;
    double storedBalance(const QString &accountNo);
    QString counter(const char *column);
    int count(const std::string &table);
    std::vector<StockMovement> movements();
    std::vector<Bond> bonds();
    // "table operation" per queued row, oldest first.
    std::vector<std::string> queue();
    // Makes every voucher insert fail from now on.
    void breakVouchers();

    struct Shown
    {
        QString title;
        QString text;
        bool isError = false;
    };
    // The alerts on screen, oldest first.
    std::vector<Shown> alerts() const;

private:
    TempSupportDir m_dir;
    std::unique_ptr<DatabaseService> m_svc;
    QObject m_overlay;
};

// What the console printed while fn ran.
template <typename Fn> std::string consoleOf(Fn &&fn)
{
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}
