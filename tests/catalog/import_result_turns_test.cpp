// The window answers while an import's result arrives, in the real main window over the
// settings screen it was started from, on a store whose sync queue holds a million
// changes: no turn of the interface thread takes 100 ms of its own work. The device
// information page under the import counted the whole queue and built its cards again
// on that thread as the result came (the import's end notifies the application state),
// and once more for the queue's change: 190 ms on a shop's machine.
#include "catalog_file_fixture.h"
#include "main_window_fixture.h"
#include "turn_watch.h"

#include "screens/catalog/import_preview_screen.h"
#include "screens/router.h"
#include "screens/shell/device_info_page.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cstdio>

namespace {

class ImportResultTurns : public MainWindowTest
{
};

} // namespace

TEST_F(ImportResultTurns, TheResultComesWithoutATurnOverAHundredMilliseconds)
{
    constexpr int kItems = 50000;
    constexpr qint64 kQueued = 1'000'000;
    constexpr double kTurnMs = 100;
    Json tables = smallTables();
    tables["items"] = refusedItems(tables, kItems);
    const QString file = writeFile(m_dir.path(), QStringLiteral("refused.qpos"), signedCatalog(tables));
    db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                 + std::to_string(kQueued)
                 + ") INSERT INTO sync_queue (tableName, recordId, operation, syncData) "
                   "SELECT 'sales', 'r' || i, 'CREATE', '{}' FROM n");
    startProgram(QStringLiteral("en"), QSize(1366, 768));
    signIn(kAdmin, kAdminPassword);
    openFromHome(QStringLiteral("settings"), QStringLiteral("/settings"));
    auto *page = find<DeviceInfoSettings>(QStringLiteral("deviceInfoPage"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(eventually([&] { return page->isVisible() && !page->valueOf(QStringLiteral("pendingChanges")).isEmpty(); }));
    SyncService &sync = m_app->databaseService().syncService();
    const int waiting = sync.pendingChanges();
    EXPECT_GE(waiting, kQueued);
    EXPECT_EQ(page->valueOf(QStringLiteral("pendingChanges")), DeviceInfoSettings::pendingText(waiting));

    m_app->setPendingImportFile(file);
    router().push(QStringLiteral("/import-preview"));
    ImportPreviewScreen *preview = nullptr;
    ASSERT_TRUE(eventually([&] { return (preview = topAs<ImportPreviewScreen>()) && !preview->isLoading(); }, 60000));
    const QPointer<QWidget> cards = page->findChild<QWidget *>(QStringLiteral("deviceInfoCards"));
    ASSERT_TRUE(cards);
    double busiest = 0;
    {
        TurnWatch watch;
        preview->findChild<QPushButton *>(QStringLiteral("startImportButton"))->click();
        ASSERT_TRUE(eventually([&] { return preview->result().has_value(); }, 300000));
        auto *listed = preview->findChild<QAbstractItemView *>(QStringLiteral("importResultErrors"));
        ASSERT_TRUE(listed);
        ASSERT_TRUE(eventually([&] { return listed->isVisible(); }));
        QTest::qWait(300); // laid out, painted, and the queue's change told
        busiest = watch.busiestMs();
        std::printf("[ turns ] %d refused items over a queue of %lld: longest turn %.1f ms, busiest %.1f ms of the "
                    "interface thread's processor time\n",
                    kItems, kQueued, watch.longestMs(), busiest);
        EXPECT_EQ(listed->model()->index(0, 0).data().toString(),
                  QStringLiteral("Item Item 0, row 1: Tax rate must be between 0 and 100"));
    }
    EXPECT_LT(busiest, kTurnMs);
    // The page under the import followed nothing while it was not seen.
    EXPECT_TRUE(cards) << "the hidden device information page built its cards again";

    // Seen again, it tells what changed meanwhile.
    db().execute("DELETE FROM sync_queue WHERE id IN (SELECT id FROM sync_queue LIMIT 5)");
    sync.noteQueuedElsewhere();
    const int now = sync.pendingChanges();
    ASSERT_NE(now, waiting);
    QTest::qWait(50);
    EXPECT_EQ(page->valueOf(QStringLiteral("pendingChanges")), DeviceInfoSettings::pendingText(waiting));
    ASSERT_TRUE(router().pop());
    EXPECT_TRUE(eventually([&] {
        return page->isVisible() && page->valueOf(QStringLiteral("pendingChanges")) == DeviceInfoSettings::pendingText(now);
    })) << page->valueOf(QStringLiteral("pendingChanges")).toStdString();
}
