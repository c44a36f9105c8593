#pragma once

#include "models/bond.h"
#include "models/sell.h"
#include "models/stock_movement.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class SalesHelper;

// A provisioned store with the seeded chart of accounts, a signed-in cashier, an
// alert overlay and a small catalog:
//   water: primary unit "u-bottle" ("Bottle", factor 1) and "u-box" ("Box", 12); 100 in stock
//   juice: primary unit "u-can" ("Can"); 5 in stock
// and one customer account "125001" under "125".
class SalesStore
{
public:
    SalesStore();

    DatabaseService &svc() { return *m_svc; }
    Database &db() { return m_svc->database(); }
    SalesHelper &sales();

    // Signs a cashier in, with "sellIntoMinus" or without.
    void signIn(bool sellIntoMinus);
    // Detaches the alert overlay: no interface is shown.
    void hideInterface();

    void addItem(const QString &id, const QString &name, const QString &primaryUnitId, double stock);
    void addItemUnit(const QString &id, const QString &itemId, const QString &name, double factor);
    void addCustomer(const QString &accountNo, const QString &name, double creditLimit, double balance = 0);
    void removeAccount(const QString &accountNo);
    QString accountId(const QString &accountNo) const;

    // A line in the seller's per-unit convention.
    static SellItem line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                         double tax = 0, double discount = 0);
    // A sale of the lines whose total is the lines' total; cash holds it for "Cash".
    static Sell sale(const QString &type, const QList<SellItem> &lines);
    Sell customerSale(const QList<SellItem> &lines, const QString &customerNo);

    double stock(const QString &itemId);
    double balance(const QString &accountNo) const;
    double storedBalance(const QString &accountNo);
    QString counter(const char *column);
    int count(const std::string &table);
    std::vector<StockMovement> movements();
    std::vector<Bond> bonds();
    // "table operation" per queued row, oldest first.
    std::vector<std::string> queue();

    // The alerts on screen, oldest first: title, text and error flag.
    struct Shown
    {
        QString title;
        QString text;
        bool isError = false;
    };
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
