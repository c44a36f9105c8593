#pragma once

#include "seeded_store_fixture.h"

#include <QDateTime>
#include <map>
#include <random>
#include <string>

// A store with the seeded chart and catalog, three customers, a supplier, and a random history made through the program's own
// helpers from a fixed seed: sales of every payment type (credit sales to customers),
// partial and whole returns, credit and debit notes, purchases of every payment type
// and their returns, and manual vouchers between accounts that hold no sub-accounts
// outside class "6". Each operation's vouchers are dated at a random moment of the
// months from `first`, in the order the operations were made.
class LedgerHistory : public SeededStore
{
public:
    LedgerHistory(unsigned seed, const QDate &first, int months, int operations);

    const QDateTime &first() const { return m_first; }
    // The moment after the last voucher's month.
    const QDateTime &end() const { return m_end; }
    // Operations made, by kind ("sale Cash", "return whole", "voucher", ...).
    const std::map<std::string, int> &made() const { return m_made; }
    // A random moment of the history (from the fixed seed).
    QDateTime randomMoment();

private:
    void operate(int kind);

    std::mt19937 m_random;
    QDateTime m_first;
    QDateTime m_end;
    std::map<std::string, int> m_made;
    std::vector<QString> m_sales;
    std::vector<QString> m_purchases;
};
