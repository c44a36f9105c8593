#include "catalog_file_screens_fixture.h"

#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/settings/settings_screen.h"

#include <QDir>
#include <QPushButton>

// Pictures of the catalog file screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/screens/.
class CatalogFileScreenShots : public CatalogFileScreensTest
{
protected:
    void shoot(const QString &name)
    {
        QTest::qWait(900);
        m_window->grab().save(QStringLiteral("/tmp/screens/%1.png").arg(name));
    }
};

TEST_F(CatalogFileScreenShots, DISABLED_AllScreens)
{
    QDir().mkpath(QStringLiteral("/tmp/screens"));
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_app->setUser(std::nullopt);
        startWithFile(writeCatalog());
        eventually([&] { return !qobject_cast<ImportAuthScreen *>(m_router->top())->isLoading(); });
        shoot(QStringLiteral("import_auth_%1").arg(lang));

        m_app->setUser(m_service->userHelper().findUsers()[0]);
        m_router->replace(QStringLiteral("/import-preview"));
        eventually([&] { return !qobject_cast<ImportPreviewScreen *>(m_router->top())->isLoading(); });
        shoot(QStringLiteral("import_preview_%1").arg(lang));
        find<QPushButton>(QStringLiteral("startImportButton"))->click();
        QTest::qWait(450);
        m_window->grab().save(QStringLiteral("/tmp/screens/import_progress_%1.png").arg(lang));
        eventually([&] { return qobject_cast<ImportPreviewScreen *>(m_router->top())->result().has_value(); });
        shoot(QStringLiteral("import_result_%1").arg(lang));

        m_router->clearAndOpen(QStringLiteral("/home"));
        m_router->push(QStringLiteral("/settings"));
        qobject_cast<SettingsScreen *>(m_router->top())->setCurrentIndex(SettingsScreen::DataManagement);
        shoot(QStringLiteral("data_management_%1").arg(lang));
        find<QPushButton>(QStringLiteral("exportDataButton"))->click();
        shoot(QStringLiteral("export_dialog_%1").arg(lang));
        closeOverlayDialogs();
        flushDeletes();
    }
}
