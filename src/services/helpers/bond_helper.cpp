#include "services/helpers/bond_helper.h"

#include "l10n/s.h"
#include "models/fields.h"
#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "services/row_writers.h"
#include "utils/amount_limit.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <cmath>
#include <stdexcept>

std::optional<Bond> BondHelper::findBond(const QString &id) const
{
    if (auto row = m_db.queryOne("SELECT * FROM bonds WHERE id=?", Json::array({ss(id)})))
        return Bond::fromMap(*row);
    return std::nullopt;
}

void BondHelper::postVoucher(const QString &fromId, const QString &fromName, const QString &toId,
                             const QString &toName, double amount, const QString &type, const QString &note,
                             const QDateTime &createdAt, const QString &user, const QString &userName)
{
    // Nothing to move: a voucher of less than half a cent would be refused.
    if (!(DocumentSupport::cents(amount) > 0))
        return;
    Bond bond;
    bond.serialNo = m_counters.getCurrentBondNo();
    bond.fromAccount = fromId;
    bond.fromName = fromName;
    bond.toAccount = toId;
    bond.toName = toName;
    bond.price = amount;
    bond.type = type;
    bond.note = note;
    bond.createdAt = createdAt;
    bond.user = user;
    bond.userName = userName;
    // Inside the document's transaction the voucher needs no savepoint of its own.
    if (m_db.inTransaction())
        createDocumentBond(bond);
    else
        createBond(bond);
}

QString BondHelper::validate(const Bond &bond) const
{
    // A NaN would be stored as NULL and an infinity would stay in every balance above it.
    if (!std::isfinite(bond.price))
        return S::t("Amounts must be finite numbers", "يجب أن تكون المبالغ أرقاماً محددة");
    if (!AmountLimit::within(bond.price))
        return DocumentSupport::amountLimitText();
    if (!(bond.price > 0))
        return S::t("The amount must be greater than zero", "يجب أن يكون المبلغ أكبر من الصفر");
    // An account outside the chart would take one side of the voucher alone: the
    // roots of the chart would no longer add up.
    if (!m_chart.accountById(bond.fromAccount) || !m_chart.accountById(bond.toAccount))
        return S::t("The voucher's account is not in the chart of accounts", "حساب السند غير موجود في دليل الحسابات");
    if (bond.fromAccount == bond.toAccount)
        return S::t("Cannot transfer to the same account", "لا يمكن التحويل إلى نفس الحساب");
    return QString();
}

Bond BondHelper::write(const Bond &bond)
{
    Bond record = bond;
    if (!record.id)
        record.id = BsonId::generate();
    stampRecord(record);
    // The voucher as its row reads back: a date that would not read back is refused
    // before anything is written.
    Bond stored = record;
    const auto createdAt = RowWriters::storedDate(record.createdAt);
    if (!createdAt)
        throw RecordFormatError("field \"createdAt\": not a date");
    stored.createdAt = *createdAt;
    stored.lastModified = RowWriters::storedDate(record.lastModified).value_or(record.lastModified);
    RowWriters::insertBond(m_db, record);
    m_chart.balanceFrom(stored.fromAccount, stored.price);
    m_chart.balanceTo(stored.toAccount, stored.price);
    m_counters.increaseBond();
    DatabaseListener::fire(m_listener.onBondCreated, stored);
    return stored;
}

Bond BondHelper::createDocumentBond(const Bond &bond)
{
    if (const QString refusal = validate(bond); !refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    return write(bond);
}

std::optional<Bond> BondHelper::createBond(const Bond &bond)
{
    if (const QString refusal = validate(bond); !refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    std::optional<Bond> stored;
    const bool nested = m_db.inTransaction();
    try {
        m_atomically([&] { stored = write(bond); });
    } catch (...) {
        // When only this voucher's savepoint is rolled back the caller's transaction
        // may go on: the caches drop what they took from the voucher (an outermost
        // transaction reloads them itself).
        if (nested) {
            try {
                m_chart.reload();
                m_devices.reloadCachedDevice();
            } catch (...) {
                // The voucher's own error is the one the caller needs.
            }
        }
        throw;
    }
    return stored;
}

QString BondHelper::nextSerialNo() const
{
    return m_counters.getCurrentBondNo();
}
