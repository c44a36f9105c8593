#pragma once

#include "main_window_fixture.h"

#include <QStringList>

// The whole program as its start builds it, over the seeded store, in a window filling
// a screen of a shop's size (offscreen), signed in as the seeded administrator; the
// back-office tests drive it as its owner, buyer and accountant do.
class BackOfficeTest : public MainWindowTest
{
protected:
    // Opens a route over the home screen as its card does, and waits for it on top.
    void open(const QString &route);

    // Fails the test (without stopping it) unless each named button is shown whole in the
    // window as it is, without scrolling: a screen's primary buttons stay in view while its
    // content scrolls.
    void expectInView(const QString &where, const QStringList &buttonNames) const;
};
