/*
 * Rewrites the cash and ePayment columns of stored refund rows in sales so that they agree with
 * the rows of bonds. Two checks come first and write nothing: whether the mark is there, and
 * whether the store is ready. The callback given to atomically then adds up the vouchers by their
 * note text, compares each refund with its sum, updates and queues those that differ, and sets the
 * mark last. The outcome is filled in by reference from inside the callback.
 */
#include "services/refund_splits.h"

#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/shop_state.h"
#include "services/sync/sync_service.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QHash>
#include <exception>

namespace RefundSplits {

namespace {

QString textOf(const Json &value)
{
    return value.is_string() ? qs(value.get<std::string>()) : QString();
}

double realOf(const Json &value)
{
    return value.is_number() ? value.get<double>() : 0.0;
}

} // namespace

Conversion convertStoredRows(Database &db, const ShopState &state, const AccountChart &chart,
                             const Atomically &atomically, SyncService &sync)
{
    Conversion outcome;
    try {
        // Asked before the device and the recovery, so a store already converted answers done even
        // while a recovery is pending.
        if (db.scalar("SELECT COUNT(*) FROM sync_metadata WHERE tableName = ?", Json::array({kConvertedMark}))
                .get<qint64>()
            > 0) {
            outcome.done = true;
            return outcome;
        }
        // Documents that a recovery has still to download would be left out.
        if (!state.device() || sync.recoveryPending())
            return outcome;
        atomically([&] {
            const auto idOf = [&](const char *accountNo) {
                const Account *account = chart.accountByNo(QString::fromLatin1(accountNo));
                // An unknown account, or one without an id, gives an empty id. The isEmpty tests
                // below then keep it from matching a voucher whose account is empty too.
                return account ? account->id.value_or(QString()) : QString();
            };
            const QString cashId = idOf("12101"), ePaymentId = idOf("12102");
            // What the refunds' vouchers moved into (above zero) and out of each.
            struct Moved
            {
                Money::Cents cash = 0, ePayment = 0;
            };
            QHash<QString, Moved> moved;
            auto st = db.prepare("SELECT note, fromAccount, toAccount, price FROM bonds WHERE type IN ('return', "
                                 "'credit_note')");
            while (st.step()) {
                // Vouchers with the same note share one entry, so a refund paid out in several
                // parts is added up.
                Moved &m = moved[st.text(0)];
                // Summed as cents, so that adding many prices gathers no binary fractions.
                const Money::Cents price = Money::cents(st.real(3));
                // A voucher of 50.00 out of cash makes cash -5000. One from cash to e-payment
                // changes both, -5000 and +5000.
                for (const auto &[account, sign] : {std::pair{st.text(1), -1}, std::pair{st.text(2), 1}}) {
                    if (!cashId.isEmpty() && account == cashId)
                        m.cash += sign * price;
                    else if (!ePaymentId.isEmpty() && account == ePaymentId)
                        m.ePayment += sign * price;
                }
            }

            const Json now = ss(DateTimes::toIso(DateTimes::now()));
            for (const Json &row : db.query("SELECT id, invoiceNo, type, cash, ePayment FROM sales WHERE type IN "
                                            "('Return', 'CreditNote')")) {
                const QString type = textOf(row["type"]);
                // Must equal the voucher's note letter for letter, with its one space: type Return
                // and number 17 give "Return 17".
                const QString note = (type == QLatin1String("Return") ? QStringLiteral("Return ")
                                                                       : QStringLiteral("Credit Note "))
                                     + textOf(row["invoiceNo"]);
                const Moved m = moved.value(note);
                // A row that already agrees is neither stamped nor queued. A NULL part is read as
                // 0, so it agrees with a sum of nothing and stays NULL.
                if (Money::cents(realOf(row["cash"])) == m.cash && Money::cents(realOf(row["ePayment"])) == m.ePayment)
                    continue;
                const QString id = textOf(row["id"]);
                db.execute("UPDATE sales SET cash = ?, ePayment = ?, syncStatus = 0, lastModified = ? WHERE id = ?",
                           Json::array({double(m.cash) / 100.0, double(m.ePayment) / 100.0, now, ss(id)}));
                sync.markForSync(QStringLiteral("sales"), id, QStringLiteral("UPDATE"));
                ++outcome.changed;
            }
            // Set even when no row differed, so that the next start stops at the first check.
            db.upsert("sync_metadata", Json{{"tableName", kConvertedMark}, {"lastSync", now}});
            outcome.done = true;
        });
    } catch (const std::exception &e) {
        // The callback may have counted changes, or even set done, before the exception; none of
        // that may reach the caller.
        outcome = Conversion();
        qCWarning(lcStore).noquote() << QStringLiteral("The refunds' cash and e-payment parts could not be converted: ")
                + QString::fromUtf8(e.what());
    }
    return outcome;
}

} // namespace RefundSplits
