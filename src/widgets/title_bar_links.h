#pragma once

class AppProvider;
class Navigator;
class TitleBar;

// Connects a screen's title bar to the application state and the navigation: the back
// button and a sub-screen's close button close the screen, the language switch sets
// the language, a confirmed logout signs the user out (the open shift stays open) and
// opens the start route in place of every screen, and the information row follows the
// signed-in user.
namespace TitleBarLinks {
void attach(TitleBar &bar, AppProvider &app, Navigator &router);
} // namespace TitleBarLinks
