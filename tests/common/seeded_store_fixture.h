#pragma once

#include "models/bond.h"
#include "models/buy.h"
#include "models/sell.h"
#include "models/stock_movement.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QObject>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The seeded catalog's items and units.
inline const QString kWater = QStringLiteral("water");
inline const QString kJuice = QStringLiteral("juice");
inline const QString kBottle = QStringLiteral("u-bottle");
inline const QString kBox = QStringLiteral("u-box");
inline const QString kCan = QStringLiteral("u-can");

// A line of `Line` (SellItem, BuyItem) of a seeded item, at a per-unit price and tax.
template <typename Line>
Line seededLine(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                double tax = 0)
{
    Line l;
    l.item = item;
    l.name = item == kWater ? QStringLiteral("مياه") : item == kJuice ? QStringLiteral("عصير") : item;
    l.nameEn = item;
    l.unit = unit;
    l.unitName = unitName;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    return l;
}

// A sale of the lines, stamped now, by the given user; "Cash" and "E-Payment" pay the
// whole total by their part, other types pay nothing at once.
Sell paidSale(const QString &type, const QList<SellItem> &lines, const QString &user, const QString &userName);
// A credit or debit note of the lines against the sale as an older version (or another
// device) stored it, straight into the store's tables: its lines as given (a note at a
// rate of its own among them), its header the one they make, no voucher. The note as
// its rows read.
std::optional<Sell> storeNoteAsOlderVersion(DatabaseService &svc, const Sell &sale, const QList<SellItem> &lines,
                                            bool credit);
// The same for a purchase from the given supplier account ("Nour Trading").
Buy paidPurchase(const QString &type, const QList<BuyItem> &lines, const QString &supplierId, const QString &user,
                 const QString &userName);

// A provisioned store with the seeded chart of accounts, an alert overlay and a small
// catalog:
//   water: primary unit "u-bottle" ("Bottle", factor 1) and "u-box" ("Box", 12)
//   juice: primary unit "u-can" ("Can"); 5 in stock
// The sales and purchases stores add their account, user and water stock.
class SeededStore
{
public:
    DatabaseService &svc() { return *m_svc; }
    Database &db() { return m_svc->database(); }

    void addItem(const QString &id, const QString &name, const QString &primaryUnitId, double stock);
    void addItemUnit(const QString &id, const QString &itemId, const QString &name, double factor);
    // A category of items sold and bought, named in Arabic and in English.
    void addCategory(const QString &id, const QString &name, const QString &nameEn);
    void addAccount(const QString &accountNo, const QString &name, const QString &parentNo, const QString &type,
                    double creditLimit = 0, double balance = 0);
    void removeAccount(const QString &accountNo);
    // The same by another client, through a connection of its own: the program's cached
    // chart still holds the account.
    void removeAccountAside(const QString &accountNo);
    QString accountId(const QString &accountNo) const;

    // One stored sale, purchase and voucher ("000000001" each, of 10.00, cash), written
    // straight into their tables at `at`: each list has a row to show.
    void insertOneOfEachList(const QDateTime &at);

    double stock(const QString &itemId);
    double balance(const QString &accountNo) const;
    double storedBalance(const QString &accountNo);
    QString counter(const char *column);
    int count(const std::string &table);
    std::vector<StockMovement> movements();
    std::vector<Bond> bonds();
    // "table operation" per queued row, oldest first.
    std::vector<std::string> queue();
    // How many queued rows read `row` ("table operation").
    int queued(const std::string &row);

    // The stock movements, oldest first; the fields left out are not checked.
    struct Movement
    {
        const char *type;
        double quantity;
        const char *reference;
        std::optional<double> price = std::nullopt;
        const char *notes = nullptr;
        const char *user = nullptr;
        const char *item = nullptr;
    };
    void expectMovements(const std::vector<Movement> &expected);
    // The vouchers, in serial order from "000000001": type, accounts, amount and, when
    // given, the note.
    struct Voucher
    {
        const char *type;
        const char *from;
        const char *to;
        double price;
        const char *note = nullptr;
    };
    void expectVouchers(const std::vector<Voucher> &expected);
    // Every account of the 61 of the chart holds its `expected` balance (others 0), in
    // memory and stored alike; a tolerance of 0 asks for equal doubles.
    void expectBalances(const std::map<QString, double> &expected, double tolerance = 0);

    // The alerts on screen, oldest first: title, text and error flag.
    struct Shown
    {
        QString title;
        QString text;
        bool isError = false;
    };
    std::vector<Shown> alerts() const;
    // From now on every alert shown is kept in m_alerts as "title: text", oldest first.
    void recordAlerts();
    QStringList alertTexts() const { return m_alerts; }

protected:
    explicit SeededStore(double waterStock);

    TempSupportDir m_dir;
    std::unique_ptr<DatabaseService> m_svc;
    QObject m_overlay;
    QStringList m_alerts;
};

// The refusal of a refund (or, with `debitNote`, a debit note) that needs an account the
// store lacks, named by its number and name (either may be empty), in the interface
// language ("en" or "ar").
QString missingAccountRefusal(const QString &language, const QString &number, const QString &name,
                              bool debitNote = false);
