#include "catalog_file_screens_fixture.h"

#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/settings/settings_screen.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

// Pictures of the catalog file screens in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/screens/ (or SARVO_SCREENS_DIR).
class CatalogFileScreenShots : public CatalogFileScreensTest
{
protected:
    // At the two window sizes the program must fit: name_1366.png and name_1024.png.
    void shoot(const QString &name)
    {
        for (const int width : {1366, 1024}) {
            m_window->resize(width, 768);
            QTest::qWait(900);
            m_window->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder(), name).arg(width));
        }
    }
    static QString folder()
    {
        const QString chosen = qEnvironmentVariable("SARVO_SCREENS_DIR");
        return chosen.isEmpty() ? QStringLiteral("/tmp/screens") : chosen;
    }
};

TEST_F(CatalogFileScreenShots, DISABLED_AllScreens)
{
    QDir().mkpath(folder());
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_app->setUser(std::nullopt);
        startWithFile(writeCatalog());
        eventually([&] { return !qobject_cast<ImportAuthScreen *>(m_router->top())->isLoading(); });
        shoot(QStringLiteral("import_auth_%1").arg(lang));
        auto *password = m_router->top()->findChild<QLineEdit *>(QStringLiteral("importPasswordField"));
        password->setText(QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        eventually([&] { return !qobject_cast<ImportAuthScreen *>(m_router->top())->isChecking(); });
        shoot(QStringLiteral("import_auth_wrong_%1").arg(lang));

        m_app->setUser(m_service->userHelper().findUsers()[0]);
        m_router->replace(QStringLiteral("/import-preview"));
        eventually([&] { return !qobject_cast<ImportPreviewScreen *>(m_router->top())->isLoading(); });
        shoot(QStringLiteral("import_preview_%1").arg(lang));
        find<QPushButton>(QStringLiteral("startImportButton"))->click();
        QTest::qWait(450);
        m_window->grab().save(QStringLiteral("%1/import_progress_%2.png").arg(folder(), lang));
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
