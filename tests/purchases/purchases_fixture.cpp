/*
 * Builds on the seeded store: adds a supplier account and a signed-in clerk, then offers helpers
 * that make lines and purchases in their names. A purchase finds its supplier by the account
 * number the constructor stored, so the two must stay the same.
 */
#include "purchases_fixture.h"

#include "models/account.h"
#include "models/user.h"
#include "services/helpers/purchase_helper.h"

PurchaseStore::PurchaseStore()
    : SeededStore(10)
{
    addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"),
               QStringLiteral("creditor"));

    User clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("Clerk");
    clerk.username = QStringLiteral("clerk");
    clerk.roles = {QStringLiteral("buy")};
    db().insert("users", clerk.toMap());
    m_svc->setUser(clerk);
    // Must stay last: it drops whatever the setup queued, so a test finds just its own entries in
    // the queue.
    db().execute("DELETE FROM sync_queue");
}

PurchaseHelper &PurchaseStore::purchases()
{
    return m_svc->purchaseHelper();
}

BuyItem PurchaseStore::line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                            double tax)
{
    return seededLine<BuyItem>(item, unit, unitName, qty, price, tax);
}

Buy PurchaseStore::purchase(const QString &type, const QList<BuyItem> &lines) const
{
    const Account *supplier = m_svc->accountByNo(QStringLiteral("211001"));
    return paidPurchase(type, lines, supplier ? supplier->id.value_or(QString()) : QString(), QStringLiteral("clerk"),
                        QStringLiteral("Clerk"));
}

void PurchaseStore::breakVouchers()
{
    // Aborts inserts alone; vouchers already stored can still be read, changed or deleted.
    db().exec("CREATE TRIGGER no_vouchers BEFORE INSERT ON bonds BEGIN SELECT RAISE(ABORT, 'vouchers refused'); END");
}
