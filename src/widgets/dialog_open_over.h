#pragma once

#include <functional>

class QObject;
class QWidget;

// Whether an overlay dialog (a child of the screen's window) or another modal window is
// open over the screen: a screen's own keys wait while one is.
bool dialogOpenOver(const QWidget *screen);

// The property of a dialog that pays or ends the sale: a code scanned while it is open is
// refused with a notice (it could become no line of the sale it is paying), where under
// any other dialog it becomes a line once the dialog has closed.
inline constexpr const char *kRefusesScans = "refusesScans";
// Whether a dialog open over the screen refuses scans (kRefusesScans).
bool scanRefusedOver(const QWidget *screen);

// Calls `then` (on `context`) once no dialog is open over the screen: at once when none
// is, else after the open ones have closed and what their closing opened has closed too.
void whenNoDialogOver(QWidget *screen, QObject *context, std::function<void()> then);
