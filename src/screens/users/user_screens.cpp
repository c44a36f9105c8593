/*
 * Connects the user screens and the expiry monitor to the program. The route factories and the
 * monitor's handlers run later and hold plain pointers, so the router, the provider and the
 * monitor must outlive them. The alerts handler is set before the start is queued, so no alert of
 * that run finds it missing.
 */
#include "screens/users/user_screens.h"

#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/users/expiry_alerts_dialog.h"
#include "screens/users/points_of_sales_screen.h"
#include "screens/users/users_screen.h"
#include "services/expiry_alert_service.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void registerUserScreens(Router &router, AppProvider &app)
{
    Router *r = &router;
    AppProvider *a = &app;
    router.setScreenFactory(QStringLiteral("/users"), [r, a] { return new UsersScreen(*a, *r); });
    router.setScreenFactory(QStringLiteral("/pointsOfSales"), [r, a] { return new PointsOfSalesScreen(*a, *r); });
}

void attachExpiryMonitor(QWidget &home, AppProvider &app, ExpiryAlertService &monitor)
{
    QPointer<QWidget> screen(&home);
    AppProvider *a = &app;
    ExpiryAlertService *m = &monitor;
    monitor.setAlertsHandler([m, a](const std::vector<ExpiryAlert> &alerts) {
        // Asked when the alerts arrive, so the dialog opens over the screen monitored at that
        // moment; with none, the alerts are dropped.
        auto *shown = qobject_cast<QWidget *>(m->context());
        if (!shown)
            return;
        auto *dialog = new ExpiryAlertsDialog(alerts, shown->window());
        QObject::connect(dialog, &OverlayDialog::closedWith, a, [a](std::optional<bool> value) {
            if (!value || !*value)
                return;
            // The user is read when the dialog closes, not when it opened.
            const auto &user = a->user();
            if (user && user->hasPermission(QStringLiteral("inventoryManage")) && Router::instance())
                Router::instance()->push(QStringLiteral("/products"));
        });
        dialog->open();
    });
    // After the screen's first frame.
    QTimer::singleShot(0, &home, [screen, m] {
        if (screen)
            m->startMonitoring(screen.data());
    });
    // The dying widget is only compared by address, never used.
    QObject::connect(&home, &QObject::destroyed, m, [m](QObject *gone) {
        // A newer home screen may already have taken the monitor over.
        if (!m->context() || m->context() == gone)
            m->stopMonitoring();
    });
}
