// The selling screen on the benchmark store (50,000 items, 100,000 unit variations, 20
// categories): the item search's query with its units, a scanned code to its line shown
// in a tab of 50 lines, and the grid of a 1,000-item category filled. Real widgets on
// the offscreen platform.
#include "bench_support.h"
#include "l10n/language.h"
#include "providers/app_provider.h"
#include "providers/sell_tabs_provider.h"
#include "screens/router.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/categorized_layout.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/sell_screen.h"
#include "screens/selling/sell_screens.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Puts the whole catalog, the 20 categories c0 to c19 and the one device row into an empty store
// within a single transaction, so thousands of inserts share one commit instead of paying for one
// each. The ids are fixed, so it is meant to run once per store.
void fill(Database &db)
{
    db.transaction([&] {
        Bench::insertCatalogItems(db, 50000, 2);
        // Prepared once and run again for each category; only the three bound values change
        // between runs.
        auto category = db.prepare("INSERT INTO categories (id, name, nameEn, type, image, syncStatus, lastModified) "
                                   "VALUES (?, ?, ?, 'sellAndPurchase', NULL, 0, '2025-01-01T10:00:00.000')");
        for (int c = 0; c < 20; ++c) {
            const std::string id = "c" + std::to_string(c);
            category.bind(1, std::string_view(id)).bind(2, std::string_view("تصنيف " + std::to_string(c)))
                .bind(3, std::string_view("Category " + std::to_string(c)));
            category.run();
        }
        db.exec("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, taxNo, "
                "taxPerc, contacts) VALUES ('dev1', 'uuid-1', 'Company', 'Shop', '000000001', '000000001', "
                "'000000001', '300000000000003', 15.0, '')");
    });
}

// Plays a scanner by sending one key press per digit and then Return. sendEvent delivers at once,
// so the events can live on the stack and the target has handled every key by the time this
// returns. The code must be digits only, because the key is counted up from Key_0: '7' gives Key_0
// + 7, which is Key_7.
void typeCode(QWidget *target, const QString &code)
{
    for (const QChar c : code) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &enter);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DateTimes::cacheLocalTimeZone();
    QApplication app(argc, argv);
    Theme::apply(app);
    Language::setCurrent(QStringLiteral("en"));
    QTemporaryDir tmp;
    AppPaths::setSupportDir(tmp.path());
    const QString path = tmp.filePath(QStringLiteral("sarvo.db"));
    {
        // The model lives only in this block, so it is destroyed before the service opens the same
        // path below.
        DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
        model.init(path);
        const auto start = Bench::Clock::now();
        fill(*model.database());
        std::fprintf(stderr, "store filled in %.0f ms\n", Bench::msSince(start));
    }
    // Settings and service are declared before the provider that is initialised from them, so they
    // are destroyed after it.
    auto settings = LocalShared::getInstance(tmp.path());
    auto service = DatabaseService::open(settings.get(), path);
    AppProvider provider;
    provider.init(*service, *settings);
    User cashier;
    cashier.id = QStringLiteral("u1");
    cashier.name = QStringLiteral("Cashier");
    cashier.roles = {QStringLiteral("sell"), QStringLiteral("sellEdit")};
    provider.setUser(cashier);

    {
        // Done ahead of the searches so that its cost is reported apart and does not land in the
        // first timed run.
        const auto start = Bench::Clock::now();
        service->itemHelper().ensureSearchIndex();
        std::fprintf(stderr, "search index made in %.0f ms\n", Bench::msSince(start));
    }
    // 1. The item search's query with its units, for texts matching much, little and nothing.
    const QStringList texts = {QStringLiteral("صنف 4242"), QStringLiteral("Item"), QStringLiteral("تصنيف"),
                               QStringLiteral("zzz-nothing"), QStringLiteral("1"), QStringLiteral("%"),
                               QStringLiteral("zq")};
    double worst = 0;
    for (const QString &text : texts) {
        std::vector<double> runs;
        size_t found = 0;
        for (int i = 0; i < 21; ++i) {
            const auto start = Bench::Clock::now();
            found = service->rows().items().search(QStringLiteral("item"), text, ListOrder::OldestFirst, 100).size();
            runs.push_back(Bench::msSince(start));
        }
        const double m = Bench::median(runs);
        // The width counts bytes, not letters: "صنف 4242" has 8 characters but 11 bytes in UTF-8,
        // so it gets one space of padding.
        std::fprintf(stderr, "search %-12s %3zu found in %.2f ms\n", text.toUtf8().constData(), found, m);
        // The figure keeps the largest of the medians, so one slow run of a text does not decide
        // it.
        worst = std::max(worst, m);
    }
    // The 7 and the 21 are written out by hand and must follow the list of texts and the loop
    // count.
    Bench::figure(QStringLiteral("item search query with units (slowest of 7 texts, median of 21)"), worst,
                  QStringLiteral("ms"));

    // The selling screen in a window.
    SellTabsProvider tabs;
    Router router;
    // The registered router is a local of main, which is why the pointer is cleared again before
    // returning.
    Router::setInstance(&router);
    router.setPermissionCheck([](const QString &) { return true; });
    registerSellScreens(router, provider, tabs);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.host());
    window.resize(1280, 800);
    window.show();
    router.push(QStringLiteral("/sell"));
    auto *screen = qobject_cast<SellScreen *>(router.top());
    // Lets the screen's pending events run until a tab is active, giving up after 50 rounds.
    for (int i = 0; i < 50 && !tabs.activeTab(); ++i)
        QApplication::processEvents();
    QWidget *target = screen->actionButtons();

    // 2. A scanned code to its line shown, in a tab of 50 lines.
    for (int i = 0; i < 50; ++i)
        screen->handleBarcodeScanned(QString::number(6000000000000LL + (1000 + i) * 10));
    // Clears what the 50 added lines left queued, so that the first timed scan does not pay for
    // it.
    QApplication::processEvents();
    std::vector<double> scans;
    for (int i = 0; i < 21; ++i) {
        // Runs from 6000000200001 to 6000000200201 in steps of 10, clear of the 6000000010000 to
        // 6000000010490 already in the tab, so no scan repeats a code.
        const QString code = QString::number(6000000000000LL + (20000 + i) * 10 + 1);
        const auto start = Bench::Clock::now();
        typeCode(target, code);
        // Unlike update(), repaint() paints before it returns, which brings the drawing into the
        // measured time.
        window.repaint();
        scans.push_back(Bench::msSince(start));
        // Back to 50 lines.
        screen->removeItem(0);
        QApplication::processEvents();
    }
    // One line is removed after each scan, so a count other than 50 shows that the scans did not
    // each add one line.
    std::fprintf(stderr, "tab holds %lld lines\n", static_cast<long long>(tabs.activeTab()->itemCount()));
    Bench::figure(QStringLiteral("scanned code to its line shown, tab of 50 lines (median of 21)"), Bench::median(scans),
                  QStringLiteral("ms"));

    // 3. The grid of a 1,000-item category filled.
    provider.setIsCategorized(true);
    QApplication::processEvents();
    CategorizedLayout *grid = screen->categorizedLayout();
    std::vector<double> fills;
    for (int i = 0; i < 11; ++i) {
        const std::vector<Category> categories = screen->categories();
        // Alternates between indexes 1 and 2, so each pass selects a different category from the
        // one before.
        const Category chosen = categories[size_t(1 + i % 2)];
        const auto start = Bench::Clock::now();
        screen->onCategorySelected(chosen);
        // An intermediate reading on the same clock: the value stored below covers both loading
        // and painting.
        const double loaded = Bench::msSince(start);
        window.repaint();
        fills.push_back(Bench::msSince(start));
        std::fprintf(stderr, "grid: loaded %.1f ms, shown %.1f ms\n", loaded, fills.back());
        // A grid not filled to its limit is only reported; its time still counts in the median.
        if (grid->shownItems().size() != CategorizedLayout::kItemLimit)
            std::fprintf(stderr, "grid shows %zu items\n", grid->shownItems().size());
    }
    Bench::figure(QStringLiteral("grid of a 1,000-item category filled (median of 11)"), Bench::median(fills),
                  QStringLiteral("ms"));
    Router::setInstance(nullptr);
    return 0;
}
