/*
 * Wires one title bar to the shared state and the navigation through lambdas, which hold the
 * application state and the router by reference, so both must outlive the bar.
 */
#include "widgets/title_bar_links.h"

#include "providers/app_provider.h"
#include "widgets/navigator.h"
#include "widgets/title_bar.h"

namespace TitleBarLinks {

void attach(TitleBar &bar, AppProvider &app, Navigator &router)
{
    TitleBar *b = &bar;
    auto showUser = [b, &app] {
        const auto &user = app.user();
        b->setUserName(user ? std::optional<QString>(user->name) : std::nullopt);
    };
    // The signal tells only of later changes, so the present user is shown once by hand.
    showUser();
    QObject::connect(&app, &AppProvider::changed, b, showUser);
    QObject::connect(b, &TitleBar::backRequested, b, [b, &router] {
        // The bottom screen has nothing to go back to: closing it closes the window.
        if (!router.pop())
            b->window()->close();
    });
    QObject::connect(b, &TitleBar::languageToggleRequested, b, [&app](const QString &code) { app.setLocale(code); });
    QObject::connect(b, &TitleBar::logoutConfirmed, b, [&app, &router] {
        // The user is cleared before the start route opens, so that screen is created with nobody
        // signed in.
        app.setUser(std::nullopt);
        router.clearAndOpen(QStringLiteral("/"));
    });
}

} // namespace TitleBarLinks
