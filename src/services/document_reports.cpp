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
    Json args = Json::array({ss(DateTimes::toIso(dayStart(first))), ss(DateTimes::toIso(dayStart(last.addDays(1))))});
    if (!userId.isEmpty()) {
        clause += " AND user = ?";
        args.push_back(ss(userId));
    }
    if (!accountId.isEmpty()) {
        clause += std::string(" AND ") + accountColumn + " = ?";
        args.push_back(ss(accountId));
    }
    return Filter(clause, args);
}

QString writeSales(const StoreRows &rows, const Device &device, const Filter &filter, const QDate &first,
                   const QDate &last, const std::optional<User> &user, const std::optional<Account> &account,
                   const QString &path, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Reading);
    const SaleRows sales = rows.sales();
    const auto documents = sales.documents(filter);
    Job::check(job);
    SalesUtils summary;
    summary.generateData(QList<Sell>(documents.begin(), documents.end()), account, user);
    summary.data.lineCounts = sales.lineCounts(documentIds(documents));
    return InvoiceA4::createSalesReport(device, dayStart(first), dayStart(last), summary, path, job);
}

QString writePurchases(const StoreRows &rows, const Device &device, const Filter &filter,
                       const QDate &first, const QDate &last, const std::optional<User> &user,
                       const std::optional<Account> &account, const QString &path, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Reading);
    const PurchaseRows purchases = rows.purchases();
    const auto documents = purchases.documents(filter);
    Job::check(job);
    PurchasesUtils summary;
    summary.generateData(QList<Buy>(documents.begin(), documents.end()), account, user);
    summary.data.lineCounts = purchases.lineCounts(documentIds(documents));
    return InvoiceA4::createPurchasesReport(device, dayStart(first), dayStart(last), summary, path, job);
}

} // namespace DocumentReports
