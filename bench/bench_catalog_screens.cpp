// The catalog screens on a store of 50,000 items with two unit variations each: a page
// of the products list with its count (all items, and a search that matches nothing),
// and saving an item with five unit variations through the item form.
#include "bench_support.h"
#include "models/unit.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/catalog/item_form.h"
#include "screens/catalog/products_screen.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

constexpr int kItems = 50000;
constexpr int kRuns = 30;

double timePage(ItemHelper &items, Database &db, const QString &search)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        const Filter filter = ProductsScreen::filterFor(search, &db);
        ListOptions options;
        options.limit = ProductsScreen::kPageSize;
        options.offset = (i % 5) * ProductsScreen::kPageSize;
        options.orderBy = "id DESC";
        const auto start = Bench::Clock::now();
        const auto page = items.findItems(filter, options);
        // As the list does: a page that is not full tells the total itself.
        const int known = CatalogListScreen::totalFromPage(*options.offset, int(page.size()), ProductsScreen::kPageSize);
        const int total = known >= 0 ? known : items.countItems(filter);
        runs.push_back(Bench::msSince(start));
        if (total < 0 || page.size() > 12)
            return -1;
    }
    return Bench::median(runs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DateTimes::cacheLocalTimeZone();
    QApplication application(argc, argv);
    QTemporaryDir dir;
    AppPaths::setSupportDir(dir.path());
    auto settings = LocalShared::getInstance(dir.path());
    auto service = DatabaseService::open(settings.get(), dir.filePath(QStringLiteral("bench.db")));
    Database &db = service->database();
    db.transaction([&] {
        db.insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Company"}, {"shopName", "Shop"},
                                 {"currentSell", "000000000"}, {"currentBuy", "000000000"},
                                 {"currentBond", "000000000"}, {"taxPerc", 15.0}, {"contacts", ""}});
        Bench::insertCatalogItems(db, kItems, 2);
    });
    service->reloadDeviceRow();
    User admin;
    admin.id = QStringLiteral("admin1");
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.roles = User::permissionKeys();
    db.insert("users", admin.toMap());
    service->setUser(admin);
    AppProvider app;
    app.init(*service, *settings);

    ItemHelper &items = service->itemHelper();
    Bench::figure(QStringLiteral("products page of 12 items with their units and the count"), timePage(items, db, QString()),
                  QStringLiteral("ms"));
    Bench::figure(QStringLiteral("products page and count, a search matching nothing"),
                  timePage(items, db, QStringLiteral("no such item")), QStringLiteral("ms"));

    Category category;
    category.name = QStringLiteral("Bench");
    category.type = QStringLiteral("sellAndPurchase");
    category = *service->categoryHelper().createCategory(category);
    Unit unit;
    unit.name = QStringLiteral("Piece");
    unit = *service->unitHelper().createUnit(unit);

    std::vector<double> saves;
    for (int run = 0; run < kRuns; ++run) {
        auto *form = new ItemForm(app, std::nullopt, nullptr);
        form->loadData();
        form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("bench item %1").arg(run));
        form->selectCategory(category);
        for (int v = 1; v < 5; ++v) {
            form->addVariation();
            form->setVariationUnit(v, unit);
        }
        const auto start = Bench::Clock::now();
        form->save();
        saves.push_back(Bench::msSince(start));
        if (!form->storedItem() || form->storedItem()->name != QStringLiteral("bench item %1").arg(run)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Bench::figure(QStringLiteral("saving an item with 5 unit variations"), Bench::median(saves), QStringLiteral("ms"));
    return 0;
}
