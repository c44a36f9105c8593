#pragma once

#include "seeded_store_fixture.h"

#include <QDateTime>
#include <QString>
#include <map>

// A store with the seeded chart whose books hold a random history, made with a fixed
// seed through the program's own document helpers and voucher writer: sales of every
// payment type ("Delayed" ones to customers "12501" to "12504"), partial and whole
// returns, credit and debit notes, purchases of every payment type (suppliers "21101"
// and "21102") and their returns, and manual vouchers between accounts without
// sub-accounts outside class "6".
//
// The documents are dated in order over [first, last): the helpers stamp returns and
// notes with the current time, so every voucher a document wrote is dated afterwards
// with that document's moment (the documents themselves keep their stamps). The stored
// balances are the voucher writer's own. Once written, every document's lines are
// checked to add up to its header, total and tax (a failure fails the test using it).
class RandomHistoryStore : public SeededStore
{
public:
    RandomHistoryStore(quint32 seed, const QDateTime &first, const QDateTime &last, int documents = 160);

    // How many vouchers of each type the history wrote.
    const std::map<QString, int> &voucherTypes() const { return m_types; }

private:
    void build(quint32 seed, const QDateTime &first, const QDateTime &last, int documents);

    std::map<QString, int> m_types;
};
