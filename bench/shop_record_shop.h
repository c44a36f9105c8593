#pragma once

#include "shop_record.h"

#include "models/item.h"
#include "models/sell.h"
#include "models/user.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

class DatabaseService;

namespace ShopRecord {

// One shop's history as it is made: the store's service, the draws, the clock the
// documents are stamped with, what the catalog and the chart hold, and the log.
class Shop
{
public:
    Shop(DatabaseService &svc, int shop, quint32 seed, bool small, History &history);

    // The catalog, the customers and suppliers, the signed-in administrator.
    void setUp();
    // One day's documents.
    void day(const QDate &date, int index);
    // The steps of a few days only.
    void closeShift();
    void typeStock();
    void closePeriod();

    // Documents (shop_record_documents.cpp).
    void sell();
    void returnSale();
    void notePrices();
    void buy();
    void returnPurchase();
    void voucher();

private:
    // The clock: 08:00 of the day, each step a few minutes later.
    void setDay(const QDate &date);
    void tick();
    void stored(const QString &kind, const QString &text);
    void refused(const QString &what, const QString &reason);
    // The alerts shown since the last call, joined; cleared.
    QString takeAlerts();
    // What a helper's store gives, none when it throws; `said` gets the alerts it showed,
    // or what it threw.
    template <typename Store> auto attempt(QString &said, Store &&store) -> decltype(store())
    {
        try {
            auto stored = store();
            said = takeAlerts();
            return stored;
        } catch (const std::exception &e) {
            takeAlerts();
            said = QString::fromUtf8(e.what());
            return {};
        }
    }

    // Catalog and accounts (shop_record_history.cpp).
    void addUnitsAndCategories();
    void addGoods(int count);
    void addServicesAndAddOns();
    Account addAccount(const QString &parentNo, const QString &name, double creditLimit, double opening,
                       const QString &taxNo);
    const Account &chartAccount(const QString &accountNo) const;

    // A stored sale of the history with something still kept, drawn; none when none has.
    std::optional<Sell> keptSale();
    QString dayText() const;

    DatabaseService &m_svc;
    int m_shop;
    Draw m_draw;
    bool m_small;
    History &m_history;
    QDateTime m_now;
    User m_user;
    std::vector<QString> m_units; // ids of the units of measure: piece, pack, carton, quarter
    std::vector<QString> m_categories;
    std::vector<Item> m_goods;
    std::vector<Item> m_services;
    std::vector<Item> m_addOns;
    std::vector<Account> m_customers;
    std::vector<Account> m_suppliers;
    Account m_expense; // an expense account the payment vouchers pay
    std::vector<QString> m_sales;     // ids of the sales stored
    std::vector<QString> m_purchases; // ids of the purchases stored
    // Turns of each kind of step, for the payment types and kinds each takes in turn.
    int m_saleTurn = 0;
    int m_returnTurn = 0;
    int m_noteTurn = 0;
    int m_buyTurn = 0;
    int m_purchaseReturnTurn = 0;
    int m_voucherTurn = 0;
    QStringList m_alerts;
    QObject m_overlay; // the alerts' overlay, and the context of what keeps them
};

} // namespace ShopRecord
