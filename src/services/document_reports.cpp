#include "services/document_reports.h"

#include "documents/invoice_a4.h"
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"
#include "models/device.h"
#include "services/database_service.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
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

QString writeSales(Database &db, DatabaseService &service, const Device &device, const Filter &filter, const QDate &first,
                   const QDate &last, const std::optional<User> &user, const std::optional<Account> &account,
                   const QString &path, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Reading);
    const SalesHelper helper(db, service);
    const auto documents = helper.findSaleDocuments(filter);
    Job::check(job);
    SalesUtils summary;
    summary.generateData(QList<Sell>(documents.begin(), documents.end()), account, user);
    summary.data.lineCounts = helper.countSaleLines(documentIds(documents));
    return InvoiceA4::createSalesReport(device, dayStart(first), dayStart(last), summary, path, job);
}

QString writePurchases(Database &db, DatabaseService &service, const Device &device, const Filter &filter,
                       const QDate &first, const QDate &last, const std::optional<User> &user,
                       const std::optional<Account> &account, const QString &path, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Reading);
    const PurchaseHelper helper(db, service);
    const auto documents = helper.findPurchaseDocuments(filter);
    Job::check(job);
    PurchasesUtils summary;
    summary.generateData(QList<Buy>(documents.begin(), documents.end()), account, user);
    summary.data.lineCounts = helper.countPurchaseLines(documentIds(documents));
    return InvoiceA4::createPurchasesReport(device, dayStart(first), dayStart(last), summary, path, job);
}

} // namespace DocumentReports
