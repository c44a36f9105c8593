#pragma once

#include "models/account.h"
#include "models/user.h"
#include "services/helpers/filter.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class StoreRows;
class JobToken;
class PdfParts;
struct Device;

// The sales and purchases reports of a span of whole days: the documents they read and
// the A4 files they write, for the report pages and anyone else who asks by arguments.
// The account statement, the inventory report and the shift summary are made the same
// way by their own services (AccountStatementReport, InventoryReport, ShiftReport).
namespace DocumentReports {

// The day's first moment (00:00): where a span of whole days starts, and where the span
// ends (the first moment after its last day).
QDateTime dayStart(const QDate &day);

// The documents from the first day's 00:00 up to, not including, the 00:00 after the
// last day, of the user and of the account (in `accountColumn`) when given.
Filter spanFilter(const QDate &first, const QDate &last, const QString &userId = QString(),
                  const QString &accountId = QString(), const char *accountColumn = "customer");

// The report of the span's sale documents of the user and customer when given, written
// into `path`; answers the file written and throws on any failure. Reads through `rows`
// only, so it runs on a reader's thread. With a job: its stages (reading, pages), checked all along.
// Published to `parts`, its first page is written from the first documents and their
// count before the others are read, and every run of pages goes there once painted.
QString writeSales(const StoreRows &rows, const Device &device, const Filter &filter, const QDate &first,
                   const QDate &last, const std::optional<User> &user, const std::optional<Account> &account,
                   const QString &path, JobToken *job = nullptr, PdfParts *parts = nullptr);

// The same for the span's purchase documents of the user and supplier when given.
QString writePurchases(const StoreRows &rows, const Device &device, const Filter &filter,
                       const QDate &first, const QDate &last, const std::optional<User> &user,
                       const std::optional<Account> &account, const QString &path, JobToken *job = nullptr,
                       PdfParts *parts = nullptr);

} // namespace DocumentReports
