/*
 * Finds the dialogs open over a screen and holds back one callback until none is left. A wait goes
 * round a loop: watchTopDialog hooks onto one window, wake unhooks and puts the check off to a
 * later turn of the event loop, and lookAgain either hooks onto the next window or runs the
 * callback.
 */
#include "widgets/dialog_open_over.h"

#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QEvent>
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

NoDialogWait::NoDialogWait(QWidget *screen, std::function<void()> then)
    : QObject(screen)
    , m_screen(screen)
    , m_then(std::move(then))
{
}

void NoDialogWait::request()
{
    // Stays true until lookAgain finds nothing open, also between wake and that check.
    if (m_waiting)
        return;
    if (!dialogOpenOver(m_screen)) {
        m_then();
        return;
    }
    m_waiting = true;
    watchTopDialog();
}

void NoDialogWait::watchTopDialog()
{
    const auto woken = [this] { wake(); };
    // Both callers have just seen dialogOpenOver return true, so without a modal window the list
    // below has a last element.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        m_watched = modal;
    } else {
        // The last opened lies on top: it closes first.
        OverlayDialog *top = openDialogsOver(m_screen).back();
        m_watched = top;
        m_watches << connect(top, &OverlayDialog::closedWith, this, woken);
    }
    m_watched->installEventFilter(this);
    m_watches << connect(m_watched, &QObject::destroyed, this, woken);
}

bool NoDialogWait::eventFilter(QObject *watched, QEvent *event)
{
    // An overlay dialog that closes is hidden before it says how (closedWith, looked at
    // then); one hidden without closing (its opener gone) says nothing.
    if (watched == m_watched && event->type() == QEvent::Hide) {
        const auto *overlay = qobject_cast<const OverlayDialog *>(watched);
        if (!overlay || !overlay->isClosed())
            wake();
    }
    return QObject::eventFilter(watched, event);
}

void NoDialogWait::wake()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    // Otherwise the same dialog's destruction after its closing would wake this a second time.
    for (const QMetaObject::Connection &watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    QTimer::singleShot(0, this, &NoDialogWait::lookAgain);
}

void NoDialogWait::lookAgain()
{
    if (dialogOpenOver(m_screen)) {
        watchTopDialog();
        return;
    }
    // Cleared first, so that a request made from within the callback can start a new wait.
    m_waiting = false;
    m_then();
}
