/*
 * Builds a small running application for each provisioning test and takes it apart again. SetUp
 * only puts the process-wide theme, language and layout direction in a known state; a test then
 * calls open, which stacks temporary folder, settings, store service, application state, router
 * and window, where the later parts work on references or pointers to the earlier ones. The
 * helpers reach through m_service and m_app, so they need open to have run. TearDown releases the
 * stack from the window down to the folder and restores the language.
 */
#include "provisioning_fixture.h"

#include "app/theme.h"
#include "l10n/language.h"
#include "screens/shell_screens.h"
#include "screens/sync_screens.h"
#include "services/sync/sync_service.h"
#include "widgets/retranslate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

void ProvisioningTest::SetUp()
{
    Theme::apply(*qApp);
    // TearDown closes windows, and without this Qt could take the last one closing as a request to
    // quit the process that still has tests to run.
    QApplication::setQuitOnLastWindowClosed(false);
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void ProvisioningServerTest::SetUp()
{
    ProvisioningTest::SetUp();
    const QString missing = SyncServerProcess::unavailableReason();
    // A skip or a failed assertion here keeps the test body from running, but GoogleTest still
    // calls TearDown, which therefore has to cope with members that were never filled.
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_TRUE(m_server.start()) << m_server.errorOutput().toStdString();
}

void ProvisioningTest::open(const QUrl &server, bool withDevice)
{
    m_dir = std::make_unique<TempSupportDir>();
    const QString path = m_dir->file(QStringLiteral("sarvo.db"));
    if (withDevice) {
        // The row goes in before DatabaseService opens the same path, so the service starts over a
        // store that already has its device.
        openMigratedStore(path)->insert(
            "device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Company"}, {"shopName", "Shop"},
                           {"currentSell", "000000001"}, {"currentBuy", "000000001"}, {"currentBond", "000000001"},
                           {"taxNo", "300000000000003"}, {"taxPerc", 15.0}, {"contacts", ""}, {"closeEvery", 3},
                           {"lastClosing", "2025-03-05T00:00:00.000"}, {"createdAt", "2024-01-01T00:00:00.000"},
                           {"syncStatus", 1}, {"lastModified", "2024-01-01T00:00:00.000"}});
    }
    m_settings = LocalShared::getInstance(m_dir->path());
    m_service = DatabaseService::open(m_settings.get(), path, [server](Database &db, DatabaseService &service) {
        auto sync = std::make_unique<SyncService>(db, service, server);
        sync->setPushInterval(100);
        return sync;
    });
    m_app = std::make_unique<AppProvider>();
    m_app->init(*m_service, *m_settings);
    m_app->setLocale(QStringLiteral("en"));
    Retranslate::all();

    m_router = std::make_unique<Router>();
    Router::setInstance(m_router.get());
    // The user is read at the moment of the check, so a later sign-in counts at once; with nobody
    // signed in the answer is no.
    m_router->setPermissionCheck([this](const QString &key) {
        const auto &user = m_app->user();
        return user && user->roles.contains(key);
    });
    QObject::connect(m_router.get(), &Router::routeChanged, m_router.get(),
                     [this](const QString &route) { m_routes.append(route); });
    m_pages = {};
    // Runs before the shell's options take m_pages, so that pages entered here reach the settings
    // screen.
    registerSyncScreens(*m_router, *m_app, m_pages);
    ShellScreenOptions options;
    options.settingsPages = m_pages;
    registerShellScreens(*m_router, *m_app, options);

    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("testWindow"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_router->host());
    m_window->resize(1280, 800);
    m_window->show();
    // A failed assertion returns from open alone; the calling test goes on unless it checks for
    // the failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

Json ProvisioningTest::devicePayload(const char *uuid)
{
    return Json{{"_id", "dev9"},
                {"uuid", uuid},
                {"company", {{"name", "Sarvo Trading Co."}}},
                {"shopName", "متجر سرفو"},
                {"shopNameEn", "Sarvo Shop"},
                {"currentSell", "000000010"},
                {"currentBuy", "000000000"},
                {"currentBond", "000000000"},
                {"taxPerc", 15},
                {"regNo", "1010101010"},
                {"taxNo", "300000000000003"},
                {"address", "الرياض"},
                {"addressEn", "Riyadh"},
                {"contacts", Json::array({"+966 50 000 0000", "info@sarvo.example"})},
                {"closeEvery", 12},
                {"lastClosing", "2025-03-05T00:00:00.000"},
                {"createdAt", "2024-01-01T00:00:00.000"}};
}

void ProvisioningTest::receiveDevice()
{
    ASSERT_TRUE(sync().handleDeviceRecovery(devicePayload()));
    ASSERT_TRUE(sync().recoveryPending());
}

void ProvisioningTest::setLanguage(const QString &code)
{
    m_app->setLocale(code);
    Retranslate::all();
}

SyncService &ProvisioningTest::sync() const
{
    return m_service->syncService();
}

qint64 ProvisioningTest::rows(const char *table) const
{
    return m_service->database().scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
}

void ProvisioningTest::TearDown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window.get() && widget->isVisible())
            widget->close();
    }
    // The global pointer is cleared while the router still exists, and only if it is this test's
    // own.
    if (m_router && Router::instance() == m_router.get())
        Router::setInstance(nullptr);
    m_window.reset();
    m_router.reset();
    // Objects handed to deleteLater go now, while the application state and the store they may
    // refer to are still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    m_app.reset();
    m_service.reset();
    m_settings.reset();
    m_dir.reset();
    m_server.stop();
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
