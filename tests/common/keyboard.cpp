#include "keyboard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The clock the typed keys' times are read from, away from 0 ("no time of its own").
quint64 clockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return quint64(1000000 + clock.elapsed());
}

// Where Qt Test sends a key given no widget.
QWidget *keyboardTarget(QWidget *target)
{
    if (target)
        return target;
    if (QWidget *grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget *focused = QApplication::focusWidget())
        return focused;
    return QApplication::activeWindow();
}

// One key pressed at `stamp` and released, as Qt Test sends it (a shortcut first).
void clickKey(QWidget *target, int key, const QString &text, quint64 stamp)
{
    QWidget *widget = keyboardTarget(target);
    if (!widget) {
        ADD_FAILURE() << "no widget takes the keyboard";
        return;
    }
    if (!qt_sendShortcutOverrideEvent(widget, stamp, key, Qt::NoModifier, text)) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        press.setTimestamp(stamp);
        QSpontaneKeyEvent::setSpontaneous(&press);
        qApp->notify(widget, &press);
    }
    widget = keyboardTarget(target);
    if (!widget)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(widget, &release);
}
} // namespace

void typeKeys(QWidget *target, const QString &text, std::optional<Qt::Key> then, int keyGapMs)
{
    const quint64 gap = quint64(std::max(keyGapMs, 1));
    static quint64 last = 0;
    // A call is a new act of typing: its first key comes a pause after the last key of the
    // call before (whose keys, typed at a person's pace, may be stamped ahead of the clock).
    quint64 stamp = std::max(clockMs(), last == 0 ? 0 : last + kPauseBetweenCallsMs);
    const auto next = [&] {
        const quint64 now = stamp;
        last = stamp;
        stamp += gap;
        return now;
    };
    for (const QChar c : text)
        clickKey(target, keyOf(c), QString(c), next());
    if (then) {
        // The text Qt Test gives these keys.
        QString thenText;
        if (*then == Qt::Key_Return || *then == Qt::Key_Enter)
            thenText = QStringLiteral("\r");
        else if (*then == Qt::Key_Tab)
            thenText = QStringLiteral("\t");
        else if (*then == Qt::Key_Escape)
            thenText = QString(QChar(0x1b));
        clickKey(target, *then, thenText, next());
    }
}

int keyOf(QChar c)
{
    if (c.unicode() >= 128)
        return Qt::Key_unknown;
    // Qt's keys of letters are their capitals, of digits and signs their own code.
    return c.toUpper().unicode();
}

void sendTimedKey(QWindow *window, int key, const QString &text, quint64 timestamp)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(timestamp);
        QCoreApplication::sendEvent(window, &event);
    }
}

namespace {
// Key events posted from another thread, delivered in order by the interface thread.
void postTimedKey(QWindow *window, int key, const QString &text, quint64 timestamp)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        auto *event = new QKeyEvent(type, key, Qt::NoModifier, text);
        event->setTimestamp(timestamp);
        QCoreApplication::postEvent(window, event);
    }
}
} // namespace

TypingScanner::TypingScanner(QWindow *window, QObject *context, int keyGapMs)
    : m_window(window), m_context(context), m_keyGapMs(keyGapMs)
{
    m_clock.start();
}

TypingScanner::~TypingScanner()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TypingScanner::type(std::vector<Code> codes)
{
    if (m_thread.joinable())
        m_thread.join();
    m_busy = true;
    QWindow *window = m_window;
    QObject *context = m_context;
    // A time far from 0, which would read as "no time of its own".
    const auto now = [this] { return quint64(1000000 + m_clock.elapsed()); };
    const int gap = m_keyGapMs;
    m_thread = std::thread([this, window, context, codes = std::move(codes), now, gap] {
        const auto start = std::chrono::steady_clock::now();
        for (const Code &c : codes) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(c.atMs));
            const QString keys = c.code + QLatin1Char('\r');
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const bool enter = i == keys.size() - 1;
                postTimedKey(window, enter ? int(Qt::Key_Return) : keyOf(keys[i]), enter ? QStringLiteral("\r") : QString(keys[i]),
                             now());
                if (i == c.stallAfterKey) {
                    QMetaObject::invokeMethod(context, [] { QThread::msleep(kStallMs); }, Qt::QueuedConnection);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(gap));
            }
        }
        m_busy = false;
    });
}

bool TypingScanner::wait(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (m_busy.load() && waited.elapsed() < timeoutMs)
        QTest::qWait(10);
    if (m_busy.load())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    // The last keys posted are handled.
    QCoreApplication::processEvents();
    return true;
}
