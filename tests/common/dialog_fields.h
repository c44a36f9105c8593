#pragma once

#include <QStringList>

class OverlayDialog;
class QWidget;

// What a dialog holds that a key could change: the text of every text field in it and the
// day of every calendar, each named by its object name, in order.
QStringList dialogFieldTexts(const QWidget *dialog);

// Waits until the topmost open overlay dialog shows its card; that dialog, or null when
// none does within the wait.
OverlayDialog *shownTopDialog();
