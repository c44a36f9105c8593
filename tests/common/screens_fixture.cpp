/*
 * Sets up and takes down a complete program for screen tests: a temporary store, settings,
 * service, app state, router and a window holding the router's host. open() calls openState()
 * first, because the screens are registered with the app state it creates. A derived fixture
 * changes what is offered by overriding registerScreens. TearDown undoes this in reverse, widgets
 * before the store they work on. The releaseStore functions do that last part for any owner of the
 * same objects.
 */
#include "screens_fixture.h"

#include "screenshots.h"

#include "app/retranslate.h"
#include "l10n/language.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "screens/settings/settings_screens.h"
#include "screens/shell/shell_screens.h"
#include "services/helpers/user_helper.h"
#include "widgets/message_strip.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

void ScreensTest::SetUp()
{
    startInterfaceInEnglish();
}

void ScreensTest::open(bool withDevice)
{
    openState(withDevice);
    m_router = std::make_unique<Router>();
    // The router is also reachable as a global instance, which TearDown has to clear before this
    // one is destroyed.
    Router::setInstance(m_router.get());
    // The user is looked up at each check, so signing in someone else later takes effect at once;
    // with nobody signed in everything is refused.
    m_router->setPermissionCheck([this](const QString &key) {
        const auto &user = m_app->user();
        return user && user->roles.contains(key);
    });
    registerScreens();

    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("testWindow"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_router->host(), 1);
    // The strip the program's window keeps for its messages, under the screens; the
    // screens have 1280 x 800 above it until a test sizes the window as a shop's screen.
    layout->addWidget(new MessageStrip);
    // The strip's height is added to the window so that the screens keep their full 800.
    m_window->resize(1280, 800 + MessageStrip::kHeight);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

void ScreensTest::openState(bool withDevice)
{
    m_dir = std::make_unique<TempSupportDir>();
    const QString path = m_dir->file(QStringLiteral("sarvo.db"));
    // The device row goes into the file before the service opens it, so the service starts on a
    // store that already has its device. Without it a test sees a store not yet set up.
    if (withDevice)
        openMigratedStore(path)->insert("device", deviceRow());
    // Must come before openService, which passes these settings on.
    m_settings = LocalShared::getInstance(m_dir->path());
    m_service = openService(path);
    m_app = std::make_unique<AppProvider>();
    m_app->init(*m_service, *m_settings);
    m_app->setLocale(QStringLiteral("en"));
    // The locale alone doesn't renew texts already made, hence the second call, as in setLanguage.
    Retranslate::all();
}

Json ScreensTest::deviceRow() const
{
    return Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Company"}, {"shopName", "Shop"},
                {"currentSell", "000000001"}, {"currentBuy", "000000001"}, {"currentBond", "000000001"},
                {"taxNo", "300000000000003"}, {"taxPerc", 15.0}, {"contacts", ""}};
}

std::unique_ptr<DatabaseService> ScreensTest::openService(const QString &path)
{
    return DatabaseService::open(m_settings.get(), path);
}

void ScreensTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerSettingsScreens(*m_router, *m_app);
}

void ScreensTest::TearDown()
{
    closeOverlayDialogs();
    // Closes windows that a test left open, except the fixture's own, which is destroyed below.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window.get() && widget->isVisible())
            widget->close();
    }
    // The router is null if open() never ran, and a test may have installed another instance,
    // which is left alone.
    if (m_router && Router::instance() == m_router.get())
        Router::setInstance(nullptr);
    m_window.reset(); // takes the router's host and the screens with it
    m_router.reset();
    // Deferred deletes are run while the app state and service still exist, since the widgets may
    // refer to them.
    flushDeletes();
    releaseStore(m_app, m_service, m_settings, m_dir);
}

User ScreensTest::addUser(const QString &name, const QString &username, const QString &password, const QStringList &roles)
{
    User user;
    user.name = name;
    user.username = username;
    user.password = password;
    user.roles = roles;
    // The test sets up its store as its owner, whoever is signed in on screen.
    const std::optional<User> signedIn = m_service->user();
    m_service->setUser(std::nullopt);
    auto created = m_service->userHelper().createUser(user);
    // Restored before the result is checked, so a failed creation leaves the sign-in as it was.
    m_service->setUser(signedIn);
    EXPECT_TRUE(created.has_value());
    return created.value_or(user);
}

QStringList ScreensTest::keys(int count)
{
    // Asking for more keys than there are gives them all.
    return User::permissionKeys().mid(0, count);
}

void ScreensTest::shootAtScreenSizes(const QString &name, int waitMs)
{
    shootAtScreenSizes(m_window.get(), name, waitMs);
}

void ScreensTest::shootAtScreenSizes(QWidget *widget, const QString &name, int waitMs)
{
    saveScreenshot(widget, name, waitMs, screenshotFolder(), kScreenSizes);
}

void ScreensTest::setLanguage(const QString &code)
{
    m_app->setLocale(code);
    Retranslate::all();
}

void releaseStore(std::unique_ptr<AppProvider> &app, std::unique_ptr<DatabaseService> &service,
                  std::unique_ptr<LocalShared> &settings)
{
    // The app state was initialised with references to the service and settings, and the service
    // was opened with a pointer to the settings, so each goes before what it uses.
    app.reset();
    service.reset();
    settings.reset();
    // Language and layout direction belong to the whole process; a test that ended in Arabic would
    // otherwise pass them on to the next one.
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void releaseStore(std::unique_ptr<AppProvider> &app, std::unique_ptr<DatabaseService> &service,
                  std::unique_ptr<LocalShared> &settings, std::unique_ptr<TempSupportDir> &dir)
{
    releaseStore(app, service, settings);
    // The folder holds the database file, so it goes only once the service has let go of it.
    dir.reset();
}

void ScreensTest::addWaterAndJuice(double stock)
{
    Database &db = m_service->database();
    const auto addItem = [&db, stock](const QString &id, const QString &name, const QString &nameEn,
                                      const QString &unit) {
        Item item;
        item.id = id;
        item.name = name;
        item.nameEn = nameEn;
        item.type = QStringLiteral("item");
        item.unit = unit;
        item.taxPerc = 15;
        // Stock is set on the item, not per unit: 100 of water means 100 bottles, its unit of
        // factor 1, or 8 boxes of 12 and 4 bottles.
        item.qty = stock;
        db.insert("items", item.toMap());
    };
    const auto addUnit = [&db](const QString &id, const QString &item, const QString &name, double factor) {
        ItemUnit unit;
        unit.id = id;
        unit.item = item;
        // The unit id and serial number are derived from the arguments, so "u-box" gets "unit-Box"
        // and "serial-u-box".
        unit.unitId = QStringLiteral("unit-") + name;
        unit.name = name;
        unit.nameEn = name;
        unit.serialNo = QStringLiteral("serial-") + id;
        unit.qty = factor;
        db.insert("item_units", unit.toMap());
    };
    addItem(QStringLiteral("water"), QStringLiteral("مياه"), QStringLiteral("Water"), QStringLiteral("u-bottle"));
    addUnit(QStringLiteral("u-bottle"), QStringLiteral("water"), QStringLiteral("Bottle"), 1);
    addUnit(QStringLiteral("u-box"), QStringLiteral("water"), QStringLiteral("Box"), 12);
    addItem(QStringLiteral("juice"), QStringLiteral("عصير"), QStringLiteral("Juice"), QStringLiteral("u-can"));
    addUnit(QStringLiteral("u-can"), QStringLiteral("juice"), QStringLiteral("Can"), 1);
}
