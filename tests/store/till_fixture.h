#pragma once

#include "seeded_store_fixture.h"
#include "test_support.h"

#include "models/buy.h"
#include "models/sell.h"
#include "services/database_service.h"

#include <memory>
#include <vector>

inline const QString kCustomer = QStringLiteral("125001");
inline const QString kSupplier = QStringLiteral("211001");

// A provisioned store with the seeded chart, a customer "125001" and a supplier "211001",
// water (a bottle, a box of 12) and juice (a can) whose stock of 100 each is their opening
// movement, and an administrator "admin" signed in. Its commits skip the disk's flush
// (the fault tests make thousands).
class Till
{
public:
    Till();

    DatabaseService &svc() { return *m_svc; }
    Database &db() { return m_svc->database(); }
    QString path() const { return m_dir.file(QStringLiteral("sarvo.db")); }
    QString supportDir() const { return m_dir.path(); }
    QString accountId(const QString &no) const;

    // A sold line with both names of its item and unit.
    static SellItem sold(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                         double tax);
    // 3 bottles at 10 + 1.5 and 2 cans at 4 + 0.6.
    static QList<SellItem> saleLines();
    // A sale of saleLines() of the type: "Cash" and "E-Payment" paid whole, "Dual" 20 in
    // cash and the rest electronically, "Delayed" owed by the customer.
    Sell sale(const QString &type) const;
    // A cash purchase from the supplier: 2 boxes of water at 24 + 3.6 and 6 cans at 2.
    Buy purchase() const;

private:
    struct Variation
    {
        QString id;
        QString name;
        double factor;
    };
    void addAccount(const QString &no, const QString &name, const QString &parent, const QString &type);
    void addItem(const QString &id, const QString &name, const std::vector<Variation> &variations);

    TempSupportDir m_dir;
    std::unique_ptr<DatabaseService> m_svc;
};
