#include "widgets/dialog_open_over.h"

#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {
std::vector<OverlayDialog *> openDialogsOver(const QWidget *screen)
{
    std::vector<OverlayDialog *> open;
    for (OverlayDialog *dialog : screen->window()->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible() && !dialog->isClosed())
            open.push_back(dialog);
    }
    return open;
}

// How often a modal window that is no overlay dialog is looked at again.
constexpr int kModalRecheckMs = 250;
} // namespace

bool dialogOpenOver(const QWidget *screen)
{
    return QApplication::activeModalWidget() || !openDialogsOver(screen).empty();
}

bool scanRefusedOver(const QWidget *screen)
{
    for (const OverlayDialog *dialog : openDialogsOver(screen)) {
        if (dialog->property(kRefusesScans).toBool())
            return true;
    }
    return false;
}

void whenNoDialogOver(QWidget *screen, QObject *context, std::function<void()> then)
{
    if (!screen || !context)
        return;
    if (!dialogOpenOver(screen)) {
        then();
        return;
    }
    QPointer<QWidget> guardedScreen(screen);
    QPointer<QObject> guardedContext(context);
    // Looked at again after the closing's own work (a dialog its answer opens) has run.
    const auto again = [guardedScreen, guardedContext, then] {
        QTimer::singleShot(0, guardedContext, [guardedScreen, guardedContext, then] {
            if (guardedScreen && guardedContext)
                whenNoDialogOver(guardedScreen, guardedContext, then);
        });
    };
    const std::vector<OverlayDialog *> open = openDialogsOver(screen);
    if (open.empty()) {
        QTimer::singleShot(kModalRecheckMs, context, again);
        return;
    }
    // The last opened lies on top: it closes first.
    QObject::connect(open.back(), &OverlayDialog::closedWith, context, again, Qt::SingleShotConnection);
}
