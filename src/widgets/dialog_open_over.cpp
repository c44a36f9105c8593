#include "widgets/dialog_open_over.h"

#include "widgets/overlay_dialog.h"

#include <QApplication>

bool dialogOpenOver(const QWidget *screen)
{
    if (QApplication::activeModalWidget())
        return true;
    for (const OverlayDialog *dialog : screen->window()->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible() && !dialog->isClosed())
            return true;
    }
    return false;
}
