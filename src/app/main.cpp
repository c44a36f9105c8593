#include "app/program.h"
#include "app/quit_on_signal.h"
#include "app/start_up.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/notification_service.h"
#include "services/store_opening.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "utils/log_categories.h"
#include "widgets/theme.h"

#include "l10n/language.h"
#include "l10n/s.h"

#include <QLockFile>
#include <csignal>

int main(int argc, char *argv[])
{
    // A write past the file size the system allows this process fails (the store
    // reports it, loses nothing and copies its log back) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    DateTimes::cacheLocalTimeZone();
    SarvoApplication application(argc, argv);
    // Before the data folder is locked: from then on a termination request closes the
    // store and releases the lock.
    QuitOnSignal quitOnSignal;
    QApplication::setApplicationName(QStringLiteral("Sarvo Kassor"));
    QApplication::setOrganizationName(QStringLiteral("Sarvo"));
    QApplication::setDesktopFileName(QString::fromLatin1(NotificationService::applicationId));

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString initialRoute = StartUp::initialRoute(arguments);

    NotificationService notifications;
    notifications.initialize();

    // Declared first, released last: after the store is closed.
    std::unique_ptr<QLockFile> instanceLock;
    std::unique_ptr<LocalShared> settings;
    std::unique_ptr<DatabaseService> database;
    AppProvider app;
    settings = LocalShared::getInstance();
    // What the start says, it says in the shop's language.
    Language::setCurrent(AppProvider::languageFor(settings->getString(QStringLiteral("locale"))));
    // One instance per data folder: a second one would write the same store.
    try {
        instanceLock = StartUp::lockDataFolder(AppPaths::supportDir());
    } catch (const std::exception &e) {
        StartUp::tellStartFailure(QString::fromUtf8(e.what()), false); // the folder it cannot write, in its words
        return 1;
    }
    if (!instanceLock) {
        StartUp::tellStartFailure(StartUp::alreadyRunningText(), false, false);
        return 1;
    }
    // Before the store opens: every warning of its opening (conversions, mended
    // balances) is in the log, and so is a store that cannot be opened.
    StartUp::installErrorLog(AppPaths::supportFile(QStringLiteral("app_log.txt")));
    const QString store = AppPaths::supportFile(QStringLiteral("sarvo.db"));
    database = StartUp::openStore([&settings] { return DatabaseService::open(settings.get()); }, store,
                                  [](const QString &reason, bool held) { return StartUp::tellStartFailure(reason, held); });
    if (!database)
        return 1;
    try {
        app.init(*database, *settings);
    } catch (const std::exception &e) {
        // SQLite's words, and any other failure's, go to the log; the box says the program's.
        qCWarning(lcShell, "The start failed: %s", e.what());
        StartUp::tellStartFailure(StoreOpening::failure(e, store).text, false);
        return 1;
    }
    if (const QString file = StartUp::pendingImportFile(arguments); !file.isEmpty())
        app.setPendingImportFile(file);

    Theme::apply(application);
    Program program(app, &notifications);
    program.start(initialRoute);
    return application.exec();
}
