#pragma once

class QWidget;

// Whether an overlay dialog (a child of the screen's window) or another modal window is
// open over the screen: a screen's own keys wait while one is.
bool dialogOpenOver(const QWidget *screen);
