#include "documents/summaries/statement_utils.h"

#include "utils/money.h"

void StatementUtils::generateData(const QList<Bond> &vouchers, const Account &statementAccount, double openingBalance)
{
    segments.clear();
    account = statementAccount;
    opening = openingBalance;
    const QString id = statementAccount.id.value_or(QString());
    const bool creditor = statementAccount.type == QLatin1String("creditor");
    // Summed in whole cents by the one rounding of money, as the balances are and as the
    // amounts are printed, so that the last running balance is exactly the account's
    // balance at the span's end and each row adds up.
    qint64 running = Money::cents(openingBalance);
    for (const Bond &bond : vouchers) {
        const bool debit = bond.toAccount == id;
        const bool credit = bond.fromAccount == id;
        // Debit-positive, then turned to the normal side; a voucher from the account
        // to itself moves nothing.
        const qint64 cents = Money::cents(bond.price);
        const qint64 moved = (debit ? cents : 0) - (credit ? cents : 0);
        running += creditor ? -moved : moved;
        segments.append(Segment{bond, double(running) / 100, creditor ? credit : debit, debit, credit});
    }
}
