#pragma once

#include <QString>

class Database;
class AlertStack;

// Warns on screen when an item whose stock reminder is on has fallen to or below
// its low-stock threshold.
class StockAlertHelper
{
public:
    StockAlertHelper(Database &db, AlertStack &alerts)
        : m_db(db), m_alerts(alerts)
    {
    }

    // Shows the low-stock warning of an item when its stock is at or below its
    // threshold. Never throws: failures are printed to the console.
    void checkItemStockLevel(const QString &itemId);
    // Builds and shows the warning in the active interface language.
    void showLowStockAlert(const QString &name, qint64 threshold, double quantity);

private:
    Database &m_db;
    AlertStack &m_alerts;
};
