#include "services/account_statement_report.h"

#include "documents/invoice_a4.h"
#include "models/device.h"
#include "services/balance_engine.h"
#include "services/document_reports.h"
#include "services/store_rows.h"
#include "utils/amount_limit.h"
#include "utils/job_token.h"

#include <vector>

namespace AccountStatementReport {

StatementUtils build(const StoreRows &rows, const Account &account, const QDate &first, const QDate &last)
{
    const QString id = account.id.value_or(QString());
    const QDateTime from = DocumentReports::dayStart(first);
    // Made first: it names any voucher beyond the bound in its warning.
    const BalanceEngine engine = rows.balances();
    const std::optional<int> index = engine.indexOfId(id);
    // The balance brought forward: the account's own figure as at the first moment.
    const BalanceEngine::Cents opening = index ? engine.normal(*index, engine.ownAsAt(*index, from)) : 0;

    // The vouchers from the first day's 00:00 up to, not including, the 00:00 after the last day.
    const std::vector<Bond> read = rows.bonds().ofAccount(id, from, DocumentReports::dayStart(last.addDays(1)));
    // Their cents are summed in 64 bits: none beyond the bound reaches the sum (the
    // query leaves them out, and so does this).
    QList<Bond> vouchers;
    vouchers.reserve(qsizetype(read.size()));
    for (const Bond &bond : read)
        if (AmountLimit::within(bond.price))
            vouchers.append(bond);
    StatementUtils statement;
    // The account as the chart reads it now (its type decides the normal side).
    statement.generateData(vouchers, index ? engine.chart()[size_t(*index)] : account, double(opening) / 100);
    return statement;
}

QString write(const StoreRows &rows, const Device &device, const Account &account, const QDate &first, const QDate &last,
              const QString &userName, const QString &path, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Reading);
    const StatementUtils statement = build(rows, account, first, last);
    Job::check(job);
    return InvoiceA4::createAccountStatement(device, DocumentReports::dayStart(last), DocumentReports::dayStart(first),
                                             statement, userName, path, job);
}

} // namespace AccountStatementReport
