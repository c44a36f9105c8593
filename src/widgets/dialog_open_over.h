#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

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

// A screen's one wait for the dialogs open over it to close. request() runs `then` at once
// when none is open, else once the open ones have closed and what their closing opened has
// closed too; asked again while it waits, it adds no second wait, so however many codes are
// held under a dialog, one `then` takes them all. It is woken by the dialog on top closing
// (an overlay dialog's closedWith, another window's hiding) or going, never by a timer.
class NoDialogWait : public QObject
{
public:
    NoDialogWait(QWidget *screen, std::function<void()> then);

    void request();
    bool isWaiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchTopDialog();
    // Looks again once the closing's own work (a dialog its answer opens) has run.
    void wake();
    void lookAgain();

    QWidget *m_screen;
    std::function<void()> m_then;
    QPointer<QWidget> m_watched;
    QList<QMetaObject::Connection> m_watches;
    bool m_waiting = false;
};
