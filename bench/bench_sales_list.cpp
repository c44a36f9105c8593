// The sales list and the customer list on the full-size store.
//
//   bench_sales_list [store]   times the figures below; builds the store first when the
//                              file does not exist (kept when a path is given)
//
// The store: the full-size store of the sales benchmarks (200,000 past sales of 5 lines,
// about 1,000 customers). Figures, each a load as the lists make it (the count, then the
// page with its lines when the count reaches it): the sales list's first, middle and last
// page without a search; the sales list searched for a text that matches nothing, one
// found in a few sales, one every sale holds, and two characters that match nothing (a
// text under three characters is looked up among the index's trigrams it begins); a
// customers page with a search, and with one that matches nothing.
#include "bench_support.h"

#include "screens/contacts/contacts_screen.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/sales_helper.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "widgets/document_list.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLoads = 30;

const QStringList &salesSearchColumns()
{
    static const QStringList columns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    return columns;
}

// One load of the sales list on a page: its count, then the page with its lines.
double timeSalesLoad(const SaleRows &helper, const Filter &filter, int page, int expectedTotal)
{
    const auto start = Bench::Clock::now();
    const int total = helper.count(filter);
    ListOptions options;
    options.offset = (page - 1) * DocumentList::kPageSize;
    options.limit = total > *options.offset ? DocumentList::kPageSize : 0;
    options.orderBy = "id DESC";
    const std::vector<Sell> sales = helper.find(filter, options);
    const double ms = Bench::msSince(start);
    const int expectedRows = std::max(0, std::min(DocumentList::kPageSize, total - *options.offset));
    if (total != expectedTotal || int(sales.size()) != expectedRows
        || (!sales.empty() && sales.front().items.size() != BenchStore::kLinesPerSale))
        throw std::runtime_error("the sales list read an unexpected page");
    return ms;
}

double medianSalesLoad(const SaleRows &helper, const Filter &filter, int page, int expectedTotal)
{
    std::vector<double> times;
    for (int i = 0; i < kLoads; ++i)
        times.push_back(timeSalesLoad(helper, filter, page, expectedTotal));
    return Bench::median(times);
}

double medianCustomersLoad(const AccountRows &accounts, const Filter &filter, int expectedAtLeast)
{
    std::vector<double> times;
    for (int i = 0; i < kLoads; ++i) {
        const auto start = Bench::Clock::now();
        const int total = accounts.count(filter);
        ListOptions options;
        options.limit = ContactsScreen::kPageSize;
        options.offset = 0;
        options.orderBy = "id DESC";
        const std::vector<Account> page = accounts.find(filter, options);
        times.push_back(Bench::msSince(start));
        if (total < expectedAtLeast || int(page.size()) != std::min(total, ContactsScreen::kPageSize))
            throw std::runtime_error("the customers list read an unexpected page");
    }
    return Bench::median(times);
}

int runBenchmark(const QString &path)
{
    if (!QFileInfo::exists(path))
        BenchStore::build(path);
    auto svc = DatabaseService::open(nullptr, path);
    const SaleRows sales = svc->rows().sales();
    const int total = sales.count();
    if (total < BenchStore::pastSales())
        throw std::runtime_error("the store holds fewer sales than the benchmark needs");
    const int lastPage = DocumentList::pageCount(total);

    Bench::figure(QStringLiteral("sales list first page with its count, median"),
                  medianSalesLoad(sales, Filter(), 1, total), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sales list middle page with its count, median"),
                  medianSalesLoad(sales, Filter(), lastPage / 2, total), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sales list last page with its count, median"),
                  medianSalesLoad(sales, Filter(), lastPage, total), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("sales list with a search that matches nothing, median"),
                  medianSalesLoad(sales,
                                  Filters::documentsFound(&svc->database(), "sales", QStringLiteral("no such text"), salesSearchColumns(),
                                                            std::nullopt, std::nullopt),
                                  1, 0),
                  QStringLiteral("ms"));

    // Other searches as the list makes them: an invoice number's part found in a few
    // sales, a text every sale holds (the user's name), two characters that match nothing.
    Database *store = &svc->database();
    const int rare = sales.count(Filters::documentsMatching(QStringLiteral("12345"), salesSearchColumns(),
                                                                std::nullopt, std::nullopt));
    const struct
    {
        const char *figure;
        const char *text;
        int total;
    } searches[] = {
        {"sales list with a search found in a few sales, median", "12345", rare},
        {"sales list with a search every sale matches, median", "Admin", total},
        {"sales list with a two-character search that matches nothing, median", "zq", 0},
    };
    for (const auto &search : searches) {
        const Filter filter = Filters::documentsFound(store, "sales", QString::fromLatin1(search.text),
                                                         salesSearchColumns(), std::nullopt, std::nullopt);
        Bench::figure(QString::fromLatin1(search.figure), medianSalesLoad(sales, filter, 1, search.total),
                      QStringLiteral("ms"));
    }

    const Account *customers = svc->accountByNo(QStringLiteral("125"));
    if (!customers)
        throw std::runtime_error("the store has no customers group");
    const AccountRows accounts = svc->rows().accounts();
    const int customerCount = accounts.count(ContactsScreen::buildFilter(customers->accountNo, QString()));
    std::printf("customers: %d\n", customerCount);
    Bench::figure(QStringLiteral("customers page with a search, median"),
                  medianCustomersLoad(accounts, ContactsScreen::buildFilter(customers->accountNo, QStringLiteral("Customer 1")), 1),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("customers page with a search that matches nothing, median"),
                  medianCustomersLoad(accounts, ContactsScreen::buildFilter(customers->accountNo, QStringLiteral("no such text")), 0),
                  QStringLiteral("ms"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    try {
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: bench_sales_list [store]\n");
            return 2;
        }
        QTemporaryDir tmp;
        const QString path = argc == 2 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                       : tmp.filePath(QStringLiteral("sarvo.db"));
        AppPaths::setSupportDir(QFileInfo(path).absolutePath());
        return runBenchmark(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_sales_list: %s\n", e.what());
        return 1;
    }
}
