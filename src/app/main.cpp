#include "app/program.h"
#include "app/quit_on_signal.h"
#include "app/start_up.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/notification_service.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "utils/log_categories.h"
#include "widgets/theme.h"

#include "l10n/language.h"
#include "l10n/s.h"

#include <QLockFile>
#include <QMessageBox>
#include <csignal>

namespace {
int failStartUp(const QString &message)
{
    qCCritical(lcShell).noquote() << message;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sarvo Kassor"), message);
    // Laid out as the language it speaks reads (the window's direction is not set yet).
    box.setLayoutDirection(S::layoutDirection());
    box.exec();
    return 1;
}
} // namespace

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
    try {
        settings = LocalShared::getInstance();
        // What the start says, it says in the shop's language.
        Language::setCurrent(AppProvider::languageFor(settings->getString(QStringLiteral("locale"))));
        // One instance per data folder: a second one would write the same store.
        instanceLock = StartUp::lockDataFolder(AppPaths::supportDir());
        if (!instanceLock)
            return failStartUp(S::t("The program is already running", "البرنامج يعمل بالفعل"));
        // Before the store opens: every warning of its opening (conversions, mended
        // balances) is in the log, and so is a store that cannot be opened.
        StartUp::installErrorLog(AppPaths::supportFile(QStringLiteral("app_log.txt")));
        database = DatabaseService::open(settings.get());
        app.init(*database, *settings);
    } catch (const std::exception &e) {
        return failStartUp(S::t("Sarvo Kassor cannot start: %1", "لا يمكن تشغيل Sarvo Kassor: %1")
                               .arg(QString::fromUtf8(e.what())));
    }
    if (const QString file = StartUp::pendingImportFile(arguments); !file.isEmpty())
        app.setPendingImportFile(file);

    Theme::apply(application);
    Program program(app, &notifications);
    program.start(initialRoute);
    return application.exec();
}
