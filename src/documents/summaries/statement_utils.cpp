#include "documents/summaries/statement_utils.h"

void StatementUtils::generateData(const QList<Bond> &vouchers, const Account &statementAccount)
{
    segments.clear();
    account = statementAccount;
    const QString id = statementAccount.id.value_or(QString());
    const bool creditor = statementAccount.type == QLatin1String("creditor");
    double running = 0;
    for (const Bond &bond : vouchers) {
        const bool increase = (creditor ? bond.fromAccount : bond.toAccount) == id;
        running += increase ? bond.price : -bond.price;
        segments.append(Segment{bond, running, increase});
    }
}
