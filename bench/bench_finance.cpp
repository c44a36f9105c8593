// The finance screens on the full-size store.
//
//   bench_finance [store]   times the figures below; builds the store first when the
//                           file does not exist (kept when a path is given)
//
// The store: the full-size store of the sales benchmarks (2,000 accounts, 200,000 sales
// with their vouchers) plus 200,000 manual vouchers between the cash box and the
// customers, one every 150 seconds from 1 June 2024: 400,000 vouchers in all. Figures:
// the chart of accounts tree built and drawn; the voucher list's first page with its
// count, a page in the middle, and a search that matches nothing, as the list reads
// them; a voucher saved from the entry screen; an employee (three accounts) saved from
// the employee form.
#include "bench_support.h"

#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/finance/accounts_tree_page.h"
#include "screens/finance/bond_screen.h"
#include "screens/finance/bonds_screen.h"
#include "screens/finance/employee_form.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/list_filters.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/document_list.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

constexpr int kTreeOpenings = 15;
constexpr int kListLoads = 30;
constexpr int kSavedVouchers = 60;
constexpr int kSavedEmployees = 20;

// One load of the voucher list as the list makes it: the count, then the page when the
// count reaches it.
double timeListLoad(const BondRows &helper, const Filter &filter, int page, int expectedRows)
{
    const auto start = Bench::Clock::now();
    const int total = helper.count(filter);
    ListOptions options;
    options.offset = (page - 1) * DocumentList::kPageSize;
    options.limit = total > *options.offset ? DocumentList::kPageSize : 0;
    options.orderBy = "id DESC";
    const std::vector<Bond> rows = helper.find(filter, options);
    const double ms = Bench::msSince(start);
    if (int(rows.size()) != expectedRows)
        throw std::runtime_error("the voucher list read an unexpected page");
    return ms;
}

double medianListLoad(const BondRows &helper, const Filter &filter, int page, int expectedRows)
{
    std::vector<double> times;
    for (int i = 0; i < kListLoads; ++i)
        times.push_back(timeListLoad(helper, filter, page, expectedRows));
    return Bench::median(times);
}

int runBenchmark(const QString &path)
{
    if (!QFileInfo::exists(path))
        BenchStore::build(path);
    auto svc = DatabaseService::open(nullptr, path);
    BenchStore::addManualVouchers(*svc);
    svc->setUser(BenchStore::cashier(svc->database(), false));
    auto settings = LocalShared::getInstance(QFileInfo(path).absolutePath());
    AppProvider app;
    app.init(*svc, *settings);
    app.setLocale(QStringLiteral("en"));
    if (svc->accounts().size() < size_t(BenchStore::accounts()))
        throw std::runtime_error("the store lacks its accounts");

    QWidget window;
    window.resize(1280, 800);
    window.show();

    // The tree: built from the cached chart and drawn.
    std::vector<double> trees;
    for (int round = 0; round < kTreeOpenings; ++round) {
        const auto start = Bench::Clock::now();
        auto *page = new AccountsTreePage(app, &window);
        page->resize(1000, 700);
        page->show();
        page->grab();
        trees.push_back(Bench::msSince(start));
        if (page->rootRows().size() != 6)
            throw std::runtime_error("the tree lacks its roots");
        delete page;
    }
    Bench::figure(QStringLiteral("accounts tree of 2,000 accounts shown, median"), Bench::median(trees), QStringLiteral("ms"));

    const BondRows bonds = svc->rows().bonds();
    Bench::figure(QStringLiteral("voucher list first page with its count, median"),
                  medianListLoad(bonds, Filter(), 1, DocumentList::kPageSize), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("voucher list page in the middle with its count, median"),
                  medianListLoad(bonds, Filter(),
                                 (BenchStore::pastSales() + BenchStore::manualVouchers()) / DocumentList::kPageSize / 2,
                                 DocumentList::kPageSize),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("voucher list search that matches nothing, median"),
                  medianListLoad(bonds,
                                 Filters::documentsFound(&svc->database(), "bonds", QStringLiteral("no such text"),
                                                           BondsScreen::searchColumnsFor(QStringLiteral("no such text")),
                                                           std::nullopt, std::nullopt),
                                 1, 0),
                  QStringLiteral("ms"));

    // Vouchers saved from the entry screen: both sides chosen, an amount typed, "Save".
    Router router;
    auto *entry = new BondScreen(app, router, &window);
    entry->resize(1280, 760);
    entry->show();
    QCoreApplication::processEvents();
    const Account cash = *svc->accountByNo(QStringLiteral("12101"));
    std::vector<Account> customers;
    for (const Account &a : svc->accounts())
        if (a.parentNo == QStringLiteral("125"))
            customers.push_back(a);
    const int before = bonds.count();
    std::vector<double> saves;
    for (int round = 0; round < kSavedVouchers; ++round) {
        entry->fromPicker()->setSelected(customers[size_t(round) % customers.size()]);
        entry->toPicker()->setSelected(cash);
        entry->amountField()->setText(QStringLiteral("1,250.00"));
        const auto start = Bench::Clock::now();
        const std::optional<Bond> stored = entry->create(BondScreen::Mode::Save);
        saves.push_back(Bench::msSince(start));
        if (!stored || entry->fromPicker()->selected())
            throw std::runtime_error("the voucher was not stored");
        QCoreApplication::processEvents();
    }
    if (bonds.count() != before + kSavedVouchers)
        throw std::runtime_error("not every voucher was stored");
    Bench::figure(QStringLiteral("voucher saved from the entry screen, median"), Bench::median(saves), QStringLiteral("ms"));
    delete entry;

    // Employees saved from the form: three accounts each.
    std::vector<double> employees;
    for (int round = 0; round < kSavedEmployees; ++round) {
        auto *form = new EmployeeForm(app, std::nullopt, &window);
        form->open();
        form->nameField()->setText(QStringLiteral("Employee %1").arg(round));
        form->idCardField()->setText(QStringLiteral("ID%1").arg(round));
        form->salaryField()->setText(QStringLiteral("4,000.00"));
        form->advanceLimitField()->setText(QStringLiteral("500.00"));
        const auto start = Bench::Clock::now();
        form->save();
        employees.push_back(Bench::msSince(start));
        if (!form->isClosed())
            throw std::runtime_error("the employee was not stored");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    Bench::figure(QStringLiteral("employee (three accounts) saved from the form, median"), Bench::median(employees),
                  QStringLiteral("ms"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::apply(application);
    try {
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: bench_finance [store]\n");
            return 2;
        }
        QTemporaryDir tmp;
        const QString path = argc == 2 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                       : tmp.filePath(QStringLiteral("sarvo.db"));
        AppPaths::setSupportDir(QFileInfo(path).absolutePath());
        return runBenchmark(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_finance: %s\n", e.what());
        return 1;
    }
}
