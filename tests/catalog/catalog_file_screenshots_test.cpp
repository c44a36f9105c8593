#include "catalog_file_screens_fixture.h"
#include "screenshots.h"

#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/settings/settings_screen.h"

#include "services/database.h"
#include "services/store_reader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <memory>

// Pictures of the catalog file screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/screens/ (or SARVO_SCREENS_DIR), each
// screen at the two window sizes the program must fit: name_1366.png and name_1024.png.
class CatalogFileScreenShots : public CatalogFileScreensTest
{
protected:
    static QString folder()
    {
        const QString chosen = qEnvironmentVariable("SARVO_SCREENS_DIR");
        return chosen.isEmpty() ? QStringLiteral("/tmp/screens") : chosen;
    }
};

TEST_F(CatalogFileScreenShots, DISABLED_AllScreens)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_app->setUser(std::nullopt);
        startWithFile(writeCatalog());
        eventually([&] { return !qobject_cast<ImportAuthScreen *>(m_router->top())->isLoading(); });
        saveScreenshot(m_window.get(), QStringLiteral("import_auth_%1").arg(lang), 900, folder(), kScreenSizes);
        auto *password = m_router->top()->findChild<QLineEdit *>(QStringLiteral("importPasswordField"));
        password->setText(QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        eventually([&] { return !qobject_cast<ImportAuthScreen *>(m_router->top())->isChecking(); });
        saveScreenshot(m_window.get(), QStringLiteral("import_auth_wrong_%1").arg(lang), 900, folder(), kScreenSizes);

        m_app->setUser(m_service->rows().users().find()[0]);
        m_router->replace(QStringLiteral("/import-preview"));
        eventually([&] { return !qobject_cast<ImportPreviewScreen *>(m_router->top())->isLoading(); });
        saveScreenshot(m_window.get(), QStringLiteral("import_preview_%1").arg(lang), 900, folder(), kScreenSizes);
        {
            // The import waits for the store another writer holds while it is shot.
            std::unique_ptr<Database> other = Database::open(m_service->database().path());
            other->exec("BEGIN IMMEDIATE");
            find<QPushButton>(QStringLiteral("startImportButton"))->click();
            eventually([&] {
                return qobject_cast<ImportPreviewScreen *>(m_router->top())->statusText()
                       == QLatin1String("Importing records...");
            });
            saveScreenshot(m_window.get(), QStringLiteral("import_progress_%1").arg(lang), 300, folder(), kScreenSizes);
            other->exec("COMMIT");
        }
        eventually([&] { return qobject_cast<ImportPreviewScreen *>(m_router->top())->result().has_value(); });
        saveScreenshot(m_window.get(), QStringLiteral("import_result_%1").arg(lang), 900, folder(), kScreenSizes);

        m_router->clearAndOpen(QStringLiteral("/home"));
        m_router->push(QStringLiteral("/settings"));
        qobject_cast<SettingsScreen *>(m_router->top())->setCurrentIndex(SettingsScreen::DataManagement);
        saveScreenshot(m_window.get(), QStringLiteral("data_management_%1").arg(lang), 900, folder(), kScreenSizes);
        find<QPushButton>(QStringLiteral("exportDataButton"))->click();
        saveScreenshot(m_window.get(), QStringLiteral("export_dialog_%1").arg(lang), 900, folder(), kScreenSizes);
        {
            // The export waits behind another long read of the store reader while it is shot.
            const auto letGo = std::make_shared<std::atomic<bool>>(false);
            const std::shared_ptr<void> ending(nullptr, [letGo](void *) { *letGo = true; });
            QObject longRead;
            m_app->storeReader().run<int>(
                &longRead,
                [letGo](const StoreRows &) {
                    while (!*letGo)
                        QThread::msleep(1);
                    return 0;
                },
                [](int) {});
            DataExportDialog::setFolderChooser([&](QWidget *) { return m_dir->path(); });
            find<QPushButton>(QStringLiteral("exportLocation"))->click();
            find<QPushButton>(QStringLiteral("exportButton"))->click();
            saveScreenshot(m_window.get(), QStringLiteral("export_running_%1").arg(lang), 300, folder(), kScreenSizes);
        }
        eventually([&] { return openOverlayDialog<DataExportDialog>() == nullptr; });
        closeOverlayDialogs();
        flushDeletes();
    }
}
