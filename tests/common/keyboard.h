#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QtCore/qnamespace.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

class QObject;
class QWidget;
class QWindow;

// Types `text` into `target` (or, when null, wherever the keyboard sends it: the focused
// widget, else the active window) as a keyboard does, one key press and release per
// character as Qt Test sends them: an ASCII character as its own key, any other (an
// Arabic letter) as Qt::Key_unknown carrying the character, as QTest::keyClicks cannot.
// Then the key `then` when given (Qt::Key_Return ends a code a scanner types).
// The keys carry the times they were pressed, as a keyboard's do: `keyGapMs` apart (a
// scanner's pace unless told), however long the test's process is held up between them
// on a busy machine (a scanner's code stays one code); a later call starts at the clock's
// time, and at least kPauseBetweenCallsMs after the last key of the call before. Typed
// into a field or a dialog of the selling or purchase screen at a scanner's pace and
// ended by Enter, the keys are a scan; at a person's pace they are typing.
//     typeKeys(screen()->actionButtons(), QStringLiteral("111"), Qt::Key_Return);
//     typeKeys(nullptr, QStringLiteral("300"), std::nullopt, kPersonKeyMs);
constexpr int kScannerKeyMs = 5;
constexpr int kPersonKeyMs = 120;
constexpr int kPauseBetweenCallsMs = 100;
void typeKeys(QWidget *target, const QString &text, std::optional<Qt::Key> then = std::nullopt,
              int keyGapMs = kScannerKeyMs);

// The key of a character as the keyboard reports it (Qt::Key_unknown for one it has no key for).
int keyOf(QChar c);

// A key pressed at `timestamp` (ms) and released, handed to the window as the window
// system hands it: to whatever has the focus when it is handled, through the
// application's event filters. Qt Test's keys carry no time of their own.
void sendTimedKey(QWindow *window, int key, const QString &text, quint64 timestamp);

// A keyboard-wedge scanner on a thread of its own: it types each code at its moment, a
// key every `keyGapMs` and Enter, whatever the interface thread is doing. Its keys wait
// in the window's queue while the thread is busy and carry the time they were pressed.
// A code may ask the interface thread to stall (sleep) right after one of its keys, as
// a busy machine holds it up.
//     TypingScanner scanner(window.windowHandle(), stallTarget);
//     scanner.type({{0, "111"}, {1000, "222", 1}});   // 222 a second later, a stall after its first key
//     scanner.wait();
class TypingScanner
{
public:
    struct Code
    {
        int atMs;            // after type() is called
        QString code;
        int stallAfterKey = -1; // the interface thread sleeps kStallMs after this key (0: the first); -1: none
    };
    static constexpr int kStallMs = 300;

    // `context` lives on the interface thread; the stalls run there.
    TypingScanner(QWindow *window, QObject *context, int keyGapMs = 8);
    ~TypingScanner();
    // Starts typing the codes (after any typed before has ended).
    void type(std::vector<Code> codes);
    // Waits, processing events, until every code has been typed.
    bool wait(int timeoutMs = 30000);
    bool typing() const { return m_busy.load(); }

private:
    QPointer<QWindow> m_window;
    QPointer<QObject> m_context;
    int m_keyGapMs;
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic_bool m_busy{false};
};
