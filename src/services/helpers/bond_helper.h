#pragma once

#include "models/bond.h"
#include "services/helpers/filter.h"

#include <QDateTime>
#include <optional>
#include <vector>

class Database;
class AccountChart;
class Atomically;
class DatabaseListener;
class DeviceHelper;
class DocumentCounters;

// The repository of table `bonds`. createBond is the only writer of vouchers and
// the only operation that moves account balances.
class BondHelper
{
public:
    BondHelper(Database &db, DatabaseListener &listener, AccountChart &chart, DocumentCounters &counters,
               const Atomically &atomically, DeviceHelper &devices)
        : m_db(db), m_listener(listener), m_chart(chart), m_counters(counters), m_atomically(atomically),
          m_devices(devices)
    {
    }

    std::optional<Bond> findBond(const QString &id) const;
    // Stores the voucher, moves the credited account's chain and then the debited
    // account's chain, advances the voucher counter and announces the voucher, all
    // as one transaction (a savepoint inside a caller's transaction). On any failure
    // nothing of it is stored, the cached accounts and device are re-read and the
    // error reaches the caller. Before anything is written it refuses, as the voucher
    // screen does, by throwing std::invalid_argument with the reason in the interface
    // language (validate()).
    // The voucher is given back as stored (not read again); a date that would not read
    // back from its row is refused by RecordFormatError before anything is written.
    std::optional<Bond> createBond(const Bond &bond);
    // The same for a document, inside the document's transaction and without a
    // savepoint of its own: a failure rolls the whole document back.
    Bond createDocumentBond(const Bond &bond);
    // One voucher of a document, numbered by the voucher counter, dated and signed as the
    // document: inside the document's transaction (createDocumentBond), or as a voucher
    // of its own (createBond). An amount that rounds to no cent posts nothing.
    void postVoucher(const QString &fromId, const QString &fromName, const QString &toId, const QString &toName,
                     double amount, const QString &type, const QString &note, const QDateTime &createdAt,
                     const QString &user, const QString &userName);
    template <typename Document>
    void postVoucher(const QString &fromId, const QString &fromName, const QString &toId, const QString &toName,
                     double amount, const QString &type, const QString &note, const Document &document)
    {
        postVoucher(fromId, fromName, toId, toName, amount, type, note, document.createdAt, document.user,
                    document.userName);
    }

    // Why the voucher cannot be stored, or empty: an amount that is not a finite number,
    // above AmountLimit or not above 0; an account that is not in the chart; the same
    // account on both sides.
    QString validate(const Bond &bond) const;
    // The number the next voucher takes (DocumentCounters::getCurrentBondNo); throws as
    // it does.
    QString nextSerialNo() const;

private:
    // Stores the voucher, moves both chains, advances the counter and announces it.
    Bond write(const Bond &bond);

    Database &m_db;
    DatabaseListener &m_listener;
    AccountChart &m_chart;
    DocumentCounters &m_counters;
    const Atomically &m_atomically;
    DeviceHelper &m_devices;
};
