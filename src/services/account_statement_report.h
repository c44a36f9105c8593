#pragma once

#include "documents/summaries/statement_utils.h"
#include "models/account.h"

#include <QDate>
#include <QString>

class StoreRows;
class JobToken;
struct Device;

// The account statement of a span of whole days: the balance brought forward to the
// first day's 00:00, then the span's vouchers of the account, each under its side, with
// the running balance on the account's normal side, in whole cents. Reads through `rows`
// only, so it runs on a reader's thread.
//
// A voucher whose amount is beyond the program's bound (AmountLimit: one only a plain
// SQLite client can write) is left out, as the balance engine leaves it out of the
// balance brought forward; the engine names it in its one warning. The statement so
// never overflows.
namespace AccountStatementReport {

StatementUtils build(const StoreRows &rows, const Account &account, const QDate &first, const QDate &last);

// Builds the statement and writes its A4 document into `path`; answers the file written
// and throws on any failure. With a job: its stages (reading, pages), checked all along.
QString write(const StoreRows &rows, const Device &device, const Account &account, const QDate &first, const QDate &last,
              const QString &userName, const QString &path, JobToken *job = nullptr);

} // namespace AccountStatementReport
