#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QTimer;
class QWidget;

// The keyboard-wedge barcode scanner of a screen: a scanner types its code as fast
// keystrokes followed by Enter. The listener hears the keys of its screen's window,
// wherever the focus is or none is, only while its active check holds (typically: the
// screen is on top and no dialog lies over it), and hands every code over through
// scanned().
//
// What counts is when a key was pressed, as its event says (QKeyEvent::timestamp), not when
// the interface thread gets to it: keys typed while the window is busy wait in the queue
// and arrive together, or with a pause between them that was never typed.
//
// Outside a text field, characters pressed less than kBufferMs apart are collected into
// one code (a later one first discards what was collected) and Enter hands the code over.
// A key without a time of its own (a synthesized one) counts from when it is handled. A
// single character that no other follows within kBufferMs is reported through
// singleKey(), so that letter shortcuts never eat the start of a code; the quiet time is
// only over once the interface thread has been free to hear a following key (a busy
// thread that reaches the quiet time late looks again first).
//
// In a focused text field a code is told from typing by its pace: kMinCodeLength or more
// characters each pressed at most kScanGapMs after the one before, and Enter as soon after
// the last, are a scan, whatever the field. So a character typed into a field is held back
// until the pace is known: it goes into the field once the next key comes later than
// kScanGapMs, or none has come for kHoldMs (kBurstHoldMs after keys at a scanner's pace;
// later when the thread was busy, as above),
// and a scan's characters never reach the field at all: it keeps its text, and nothing
// that follows a change of its text runs. Any other key, a press of the pointer and a
// person's Enter first let the held characters in, in the order typed; Enter there is
// then the field's and is reported through fieldSubmitted() after the field has had it,
// and so is Escape (a field with a list closes it). A key without a time of its own is
// not judged: it goes to the field at once. A field whose property kTakesCodes is true
// (one that exists to take a code) keeps every key as it comes.
//
// Function keys, and Escape while no text field or open list has the focus, go to the
// key handler.
class BarcodeScannerListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBufferMs = 200;
    // A scanner's keys in a field: at most this far apart (a scanner's keys arrived at most
    // 63 ms apart under a load of 23; a fast typist's are rarely under 80 ms apart) ...
    static constexpr int kScanGapMs = 72;
    // ... and at least this many characters before Enter.
    static constexpr int kMinCodeLength = 3;
    // How long a character typed into a field waits for a following key before it goes in;
    // once two or more came at a scanner's pace (a person's rarely do), the keys wait longer
    // for the rest of the code, which a busy machine may hand over late.
    static constexpr int kHoldMs = 100;
    static constexpr int kBurstHoldMs = 500;
    // A quiet time that ends more than this after it was due was not heard through: the
    // thread was busy, and keys typed meanwhile may be waiting behind it.
    static constexpr int kLateMs = 40;
    // How soon a late quiet time looks again, once the waiting keys have had their turn.
    static constexpr int kRecheckMs = 20;
    // The property of a text field that takes codes itself.
    static constexpr const char *kTakesCodes = "takesCodes";

    explicit BarcodeScannerListener(QWidget *screen);
    ~BarcodeScannerListener() override;

    void setActiveCheck(std::function<bool()> check) { m_activeCheck = std::move(check); }
    // Gets the key of every press of a non-character key; true when it used it.
    void setKeyHandler(std::function<bool(int key)> handler) { m_keyHandler = std::move(handler); }

    QString buffer() const { return m_buffer; }
    // The characters typed into a field that wait for their pace to be known.
    QString held() const;

Q_SIGNALS:
    void scanned(const QString &code);
    void singleKey(int key, const QString &text);
    void fieldSubmitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // When a key was pressed: its own time when it carries one, and when it was handled.
    struct Press
    {
        quint64 stamp = 0; // the event's timestamp (ms), 0 when it has none
        qint64 handled = 0; // m_clock's ms
    };
    // A character typed into a field, not let in yet.
    struct HeldKey
    {
        QPointer<QWidget> field;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint64 stamp = 0;
    };
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    // A timed character or Enter typed into a text field; true when the listener keeps it.
    bool handleFieldKey(QWidget *field, QKeyEvent *event, bool enter);
    // Lets the held characters into their field, in the order typed.
    void releaseHeld();
    void postFieldSubmitted();
    // More than kBufferMs between the two presses.
    static bool apart(const Press &before, const Press &after);
    void startQuiet(int ms);
    void onQuiet();
    void startHold(int ms);
    void onHold();

    QPointer<QWidget> m_screen;
    std::function<bool()> m_activeCheck;
    std::function<bool(int)> m_keyHandler;
    QString m_buffer;
    int m_firstKey = 0;
    QElapsedTimer m_clock;
    std::optional<Press> m_last;
    qint64 m_quietDue = 0; // m_clock's ms
    QTimer *m_quiet;
    std::vector<HeldKey> m_held;
    qint64 m_holdDue = 0; // m_clock's ms
    QTimer *m_hold;
    const QEvent *m_replaying = nullptr; // the held key being let in
};
