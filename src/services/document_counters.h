#pragma once

#include "models/device.h"

#include <QString>

class Database;
class ShopState;

// The numbers of the next sale, purchase and voucher, kept in the device record.
class DocumentCounters
{
public:
    DocumentCounters(Database &db, ShopState &state) : m_db(db), m_state(state) {}

    // Next document numbers as nine digits (after 999999999 comes 000000001); never
    // a number already stored in the document's table. Throw std::runtime_error
    // without a device record or with a counter that is not a decimal number.
    QString getCurrentSellNo() const;
    QString getCurrentBuyNo() const;
    QString getCurrentBondNo() const;
    // Store the next number as the device's current one, and the cached device record
    // takes it (the row is not read again).
    void increaseSell();
    void increaseBuy();
    void increaseBond();

private:
    QString nextNumber(const QString &current, const char *table, const char *column) const;
    void advance(const char *column, QString Device::*field, const char *table, const char *tableColumn);

    Database &m_db;
    ShopState &m_state;
};
