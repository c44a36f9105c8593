/*
 * Writes the sales and purchases reports of a span of whole days, and builds the filter that picks
 * their documents. Both public writers lead to one template, to which they hand their row source,
 * summary type and InvoiceA4 functions. Without `parts` it reads and totals every document before
 * painting; with `parts` it first reads a count and the first page's documents, and passes the
 * full read on as a function to be called later. No state is kept between calls.
 */
#include "services/document_reports.h"

#include "documents/invoice_a4.h"
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"
#include "models/device.h"
#include "services/store_rows.h"
#include "utils/date_time.h"
#include "utils/job_token.h"
#include "utils/json.h"

namespace DocumentReports {
namespace {

// Documents without an id are left out, so the list can be shorter than `documents` and must not
// be matched to it by position.
template <typename Document> QStringList documentIds(const std::vector<Document> &documents)
{
    QStringList ids;
    ids.reserve(qsizetype(documents.size()));
    for (const Document &d : documents) {
        if (d.id)
            ids.append(*d.id);
    }
    return ids;
}

} // namespace

QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

Filter spanFilter(const QDate &first, const QDate &last, const QString &userId, const QString &accountId,
                  const char *accountColumn)
{
    std::string clause = "createdAt >= ? AND createdAt < ?";
    // The end is exclusive: for 1 to 3 March the bounds are 1 March 00:00 and 4 March 00:00, so a
    // sale at 23:59 on the 3rd is still counted. The arguments are positional, so each later
    // clause must add its own in the same order.
    Json args = Json::array({ss(DateTimes::toIso(dayStart(first))), ss(DateTimes::toIso(dayStart(last.addDays(1))))});
    if (!userId.isEmpty()) {
        clause += " AND user = ?";
        args.push_back(ss(userId));
    }
    if (!accountId.isEmpty()) {
        // A column name cannot be bound to a placeholder, so it becomes part of the SQL text: pass
        // a fixed column name of the table being read.
        clause += std::string(" AND ") + accountColumn + " = ?";
        args.push_back(ss(accountId));
    }
    return Filter(clause, args);
}

namespace {

// The report of the documents the filter picks: read whole and then written, or, published
// to `parts`, its first page written from the first documents before the rest are read.
template <typename Document, typename Line, typename Utils, typename Create, typename CreatePublished>
QString writeReport(const DocumentRows<Document, Line> &rows, const Filter &filter, const std::optional<User> &user,
                    const std::optional<Account> &account, JobToken *job, PdfParts *parts, const Create &create,
                    const CreatePublished &createPublished)
{
    Job::begin(job, JobToken::Stage::Reading);
    const auto summaryOf = [&](const std::vector<Document> &documents) {
        Utils summary;
        summary.generateData(QList<Document>(documents.begin(), documents.end()), account, user);
        summary.data.lineCounts = rows.lineCounts(documentIds(documents));
        return summary;
    };
    // The documents in the order they were made, the first page's as the whole's first: a
    // first page published is not painted again for documents read in another order.
    ListOptions inOrder;
    // The rowid settles the order of documents with an equal createdAt; without it the limited
    // read and the full read could order them differently.
    inOrder.orderBy = "createdAt, rowid";
    const auto all = [&] {
        const std::vector<Document> documents = rows.documents(filter, inOrder);
        Job::check(job);
        return summaryOf(documents);
    };
    if (!parts)
        return create(all());
    ListOptions firstPage = inOrder;
    firstPage.limit = InvoiceA4::kReportDocumentsPerPage;
    const int count = rows.count(filter);
    // `all` holds references to this call's locals and parameters, so createPublished may run it
    // only before it returns and must not keep it.
    return createPublished(count, summaryOf(rows.documents(filter, firstPage)), std::function<Utils()>(all));
}

} // namespace

// The filter alone picks the documents. `first` and `last` only reach the painter, both as 00:00
// of their day, so they should be the days the filter was built from.
QString writeSales(const StoreRows &rows, const Device &device, const Filter &filter, const QDate &first,
                   const QDate &last, const std::optional<User> &user, const std::optional<Account> &account,
                   const QString &path, JobToken *job, PdfParts *parts)
{
    return writeReport<Sell, SellItem, SalesUtils>(
        rows.sales(), filter, user, account, job, parts,
        [&](const SalesUtils &report) {
            return InvoiceA4::createSalesReport(device, dayStart(first), dayStart(last), report, path, job);
        },
        [&](int count, const SalesUtils &firstPage, const std::function<SalesUtils()> &all) {
            return InvoiceA4::createSalesReport(device, dayStart(first), dayStart(last), count, firstPage, all, path, job,
                                                parts);
        });
}

QString writePurchases(const StoreRows &rows, const Device &device, const Filter &filter,
                       const QDate &first, const QDate &last, const std::optional<User> &user,
                       const std::optional<Account> &account, const QString &path, JobToken *job, PdfParts *parts)
{
    return writeReport<Buy, BuyItem, PurchasesUtils>(
        rows.purchases(), filter, user, account, job, parts,
        [&](const PurchasesUtils &report) {
            return InvoiceA4::createPurchasesReport(device, dayStart(first), dayStart(last), report, path, job);
        },
        [&](int count, const PurchasesUtils &firstPage, const std::function<PurchasesUtils()> &all) {
            return InvoiceA4::createPurchasesReport(device, dayStart(first), dayStart(last), count, firstPage, all, path,
                                                    job, parts);
        });
}

} // namespace DocumentReports
