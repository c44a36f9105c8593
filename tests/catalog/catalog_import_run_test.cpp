// The catalog import as it runs: on its own thread, refusing writes meanwhile, awaited by
// the store's closing, without callbacks, and over a large file.
#include "catalog_import_steps.h"
#include "catalog_file_fixture.h"
#include "l10n/language.h"
#include "models/category.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/helpers/category_helper.h"
#include "services/import_run.h"
#include "services/sync/sync_service.h"
#include "utils/app_paths.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <atomic>
#include <chrono>
#include <thread>

#include <algorithm>
#include <functional>
#include <map>
#include <array>
#include <set>
#include <tuple>

namespace {

using namespace ImportSteps;

// The import on a thread of its own, through a connection of its own, stores and queues
// what the import on the calling thread does, under every rule (a second import of the
// same file, so that duplicates meet each rule), reports its steps in their order and its
// rows up to the whole, and tells the sync service that the queue changed.
TEST(CatalogImport, AnImportOnItsOwnThreadWritesWhatOneHereWrites)
{
    for (const ConflictResolution rule : {ConflictResolution::skip, ConflictResolution::replace, ConflictResolution::keepBoth}) {
        SCOPED_TRACE(static_cast<int>(rule));
        CatalogFileStore here;
        CatalogFileStore threaded;
        Json tables = smallTables();
        tables["items"][1]["units"][0]["serialNo"] = "111"; // a barcode refused on the second import
        const QString hereFile = fileOf(here, tables);
        const QString threadedFile = fileOf(threaded, tables);
        ASSERT_TRUE(here.import(ConflictResolution::skip, hereFile).isSuccess);
        ASSERT_TRUE(threaded.import(ConflictResolution::skip, threadedFile).isSuccess);
        here.clearQueue();
        threaded.clearQueue();

        const ImportResult expected = here.import(rule, hereFile);
        int queueSignals = 0;
        QObject::connect(&threaded.svc->syncService(), &SyncService::queueChanged, [&] { ++queueSignals; });
        std::optional<ImportResult> result;
        std::vector<std::pair<ImportStep, double>> shares;
        QObject context;
        ImportService(*threaded.svc)
            .startImport(rule, threadedFile, &context, [&](const ImportResult &r) { result = r; },
                         [&](ImportStep step, double share) { shares.emplace_back(step, share); });
        ASSERT_TRUE(eventually([&] { return result.has_value(); }, 20000));
        EXPECT_EQ(*result, expected);
        for (const char *table : {"units", "categories", "items", "item_units"})
            EXPECT_EQ(threaded.rows(table), here.rows(table)) << table;
        EXPECT_EQ(queueKinds(threaded), queueKinds(here));
        ASSERT_FALSE(shares.empty());
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_EQ(shares.back(), std::make_pair(ImportStep::importing, 1.0));
        EXPECT_TRUE(eventually([&] { return queueSignals > 0; }));
    }
}

// While an import on its own thread holds the store, a write of the interface's
// connection is refused at once, saying that an import is running (its error and an
// alert, in the interface language), rather than after seconds of waiting with "database
// is locked"; once the import has delivered, the same write is stored.
TEST(CatalogImport, AWriteDuringAnImportIsRefusedAtOnceSayingWhy)
{
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        CatalogFileStore s;
        QObject overlay;
        s.svc->alertStack().setOverlay(&overlay);
        const QString store = s.db().path();
        std::atomic<bool> holding{false};
        std::atomic<bool> release{false};
        // Let go on every way out: closing the store waits for the import.
        const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool> *)> letGo(&release,
                                                                                   [](std::atomic<bool> *r) { *r = true; });
        bool delivered = false;
        QObject context;
        // An import's work as far as the store sees it: one transaction of its own
        // connection, held until the test lets it go.
        new ImportRun(
            *s.svc,
            [&](ImportProgress &) {
                try {
                    const auto own = Database::open(store);
                    own->transaction([&] {
                        own->exec("CREATE TABLE held_by_import (x INTEGER)");
                        holding = true;
                        while (!release)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    });
                } catch (const std::exception &e) {
                    ADD_FAILURE() << e.what();
                    holding = true;
                }
                return ImportResult();
            },
            ImportRun::OnItsOwnThread, &context, [&](const ImportResult &) { delivered = true; }, {});
        ASSERT_TRUE(eventually([&] { return holding.load(); }, 20000));

        Category category;
        category.name = QStringLiteral("Snacks");
        std::string refusal;
        try {
            s.svc->categoryHelper().createCategory(category);
        } catch (const DatabaseError &e) {
            refusal = e.what();
        }
        const QString why = Language::isArabic()
                                ? QStringLiteral("استيراد الكتالوج يكتب في قاعدة البيانات الآن: أعد المحاولة بعد انتهائه")
                                : QStringLiteral("A catalog import is writing to the store: try again once it has finished");
        EXPECT_EQ(refusal, why.toStdString());
        const QStringList shown = s.svc->alertStack().ids();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(s.svc->alertStack().message(shown[0]).message.toStdString(), why.toStdString());
        EXPECT_TRUE(s.svc->alertStack().isError(shown[0]));

        release = true;
        ASSERT_TRUE(eventually([&] { return delivered; }, 20000));
        EXPECT_TRUE(s.svc->categoryHelper().createCategory(category));
        EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'held_by_import'"), 1);
        s.svc->alertStack().setOverlay(nullptr);
    }
    Language::setCurrent(saved);
}

// Closing the store waits for an import that runs: it is stored whole, never in part.
TEST(CatalogImport, ClosingTheStoreWaitsForARunningImport)
{
    auto s = std::make_unique<CatalogFileStore>();
    Json tables = smallTables();
    const Json tea = tables["items"][1];
    for (int i = 0; i < 2000; ++i) {
        Json item = tea;
        item["id"] = "many" + std::to_string(i);
        item["name"] = "Many " + std::to_string(i);
        item["units"][0]["id"] = "manyUnit" + std::to_string(i);
        item["units"][0]["serialNo"] = std::to_string(700000 + i);
        item["unit"] = item["units"][0]["id"];
        tables["items"].push_back(item);
    }
    const QString file = fileOf(*s, tables);
    const QString store = s->db().path();
    bool delivered = false;
    QObject context;
    ImportService(*s->svc).startImport(ConflictResolution::skip, file, &context,
                                       [&](const ImportResult &) { delivered = true; });
    s->svc.reset();
    EXPECT_FALSE(delivered);
    const auto reopened = DatabaseService::open(nullptr, store);
    EXPECT_EQ(reopened->database().scalar("SELECT COUNT(*) FROM items"), 2003);
    EXPECT_EQ(reopened->database().scalar("SELECT COUNT(*) FROM item_units"), 2003);
    EXPECT_EQ(reopened->database().scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'items'"), 2003);
}

// The import's callbacks may be left out: without the progress (or without either) the
// import runs to its end and stores the file, and nothing throws.
TEST(CatalogImport, AnImportWithoutCallbacksRunsToItsEnd)
{
    for (const bool withDone : {true, false}) {
        SCOPED_TRACE(withDone);
        CatalogFileStore s;
        const QString file = fileOf(s, smallTables());
        std::optional<ImportResult> result;
        QObject context;
        std::function<void(const ImportResult &)> done;
        if (withDone)
            done = [&](const ImportResult &r) { result = r; };
        ImportService(*s.svc).startImport(ConflictResolution::skip, file, &context, done);
        ASSERT_TRUE(ImportRun::running(*s.svc));
        ASSERT_TRUE(eventually([&] { return ImportRun::running(*s.svc) == nullptr; }, 20000));
        if (withDone) {
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, ImportResult::success(1, 3, 3, 2, 0, {}));
        }
        EXPECT_EQ(s.rows("items"), 3);
        EXPECT_EQ(s.rows("item_units"), 3);
    }
}

// A large import leaves the items' search index aside while it writes and makes it
// afresh after: every imported item is found, and items written later are followed again.
TEST(CatalogImport, ALargeImportLeavesTheSearchIndexWhole)
{
    CatalogFileStore s;
    Json tables = smallTables();
    const Json tea = tables["items"][1];
    for (int i = 0; i < 1200; ++i) {
        Json item = tea;
        item["id"] = "bulk" + std::to_string(i);
        item["name"] = "Bulk item " + std::to_string(i);
        item["units"] = Json::array();
        item["unit"] = "";
        tables["items"].push_back(item);
    }
    const ImportResult r = s.import(ConflictResolution::skip, fileOf(s, tables, QStringLiteral("big.qpos")));
    ASSERT_TRUE(r.isSuccess) << r.message.value_or(QString()).toStdString();
    ASSERT_EQ(s.rows("items"), 1203);

    auto found = [&](const char *text) {
        return s.db().scalar("SELECT COUNT(*) FROM items_search WHERE items_search MATCH ?",
                             Json::array({std::string("\"") + text + "\""})).get<qint64>();
    };
    EXPECT_EQ(found("Bulk item 1199"), 1);
    EXPECT_EQ(found("Bulk item"), 1200);
    EXPECT_EQ(found("Water"), 1);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM items_search"), 1203);
    EXPECT_TRUE(s.db().queryOne("SELECT 1 FROM sqlite_master WHERE name = 'items_search_insert'"));
    s.db().execute("UPDATE items SET name = 'Renamed later' WHERE name = 'Bulk item 7'");
    EXPECT_EQ(found("Renamed later"), 1);
    EXPECT_EQ(found("Bulk item 7"), 110); // 7, 70-79, 700-799 and the other 7x
}

} // namespace
