#include "documents/summaries/statement_utils.h"

#include <QtGlobal>

void StatementUtils::generateData(const QList<Bond> &vouchers, const Account &statementAccount, double openingBalance)
{
    segments.clear();
    account = statementAccount;
    opening = openingBalance;
    const QString id = statementAccount.id.value_or(QString());
    const bool creditor = statementAccount.type == QLatin1String("creditor");
    // Summed in whole cents, as the balances are, so that the last running balance is
    // exactly the account's balance at the span's end.
    qint64 running = qRound64(openingBalance * 100);
    for (const Bond &bond : vouchers) {
        const bool debit = bond.toAccount == id;
        const bool credit = bond.fromAccount == id;
        // Debit-positive, then turned to the normal side; a voucher from the account
        // to itself moves nothing.
        const qint64 cents = qRound64(bond.price * 100);
        const qint64 moved = (debit ? cents : 0) - (credit ? cents : 0);
        running += creditor ? -moved : moved;
        segments.append(Segment{bond, double(running) / 100, creditor ? credit : debit, debit, credit});
    }
}
