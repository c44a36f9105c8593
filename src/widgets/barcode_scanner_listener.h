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
// wherever the focus is or none is, and with any dialog of the screen open, only while its
// active check holds (typically: the screen is on top), and hands every code over through
// scanned(); the screen asks dialogOpenOver() whether a dialog was open.
//
// What counts is when a key was pressed, as its event says (QKeyEvent::timestamp), not when
// the interface thread gets to it: keys typed while the window is busy wait in the queue
// and arrive together, or with a pause between them that was never typed.
//
// Outside a text field and with no dialog open, characters pressed less than kBufferMs
// apart are collected into one code (a later one first discards what was collected) and
// Enter hands the code over. A key without a time of its own (a synthesized one) counts
// from when it is handled. A single character that no other follows within kBufferMs is
// reported through singleKey(), so that letter shortcuts never eat the start of a code; the
// quiet time is only over once the interface thread has been free to hear a following key
// (a busy thread that reaches the quiet time late looks again first).
//
// In a focused text field, and anywhere in an open dialog, a code is told from typing by
// the keys' own press times: kMinCodeLength or more characters each pressed at most
// kScanGapMs after the one before (a scanner's come 5-20 ms apart, a person's 40 ms or
// more), and Enter as soon after the last, are a scan, whatever the field or dialog. So a
// character typed there waits, once heard, kHoldMs for a key at a scanner's pace to follow
// it (once more, kRecheckMs, when the thread was busy, as above) and then goes in: a
// person's shows some 30-40 ms after its key. A scanner's keys are kept while they follow
// one another; one whose next key was handed over late went in meanwhile and is taken
// back when its code turns out a scan: the field gets back the text, cursor and selection
// it had before the code's first key, told to its owner as an edit. So a scan never
// changes a field and its Enter never reaches the field or confirms the dialog. Any other
// key, a press of the pointer and a person's Enter first let the held characters in, in
// the order typed; a person's Enter in a field of the screen is then the field's and is
// reported through fieldSubmitted() after the field has had it, and so is Escape (a field
// with a list closes it); in a dialog both are the dialog's. A key without a time of its
// own, or repeated by a key held down, is not judged: it goes in at once. A field whose
// property kTakesCodes is true (one that exists to take a code) keeps every key as it
// comes.
//
// Function keys, and Escape while no text field or open list has the focus, go to the
// key handler while no dialog is open.
class BarcodeScannerListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBufferMs = 200;
    // A scanner's keys: at most this far apart as pressed (a scanner's come 5-20 ms apart,
    // a person's 40 ms or more) ...
    static constexpr int kScanGapMs = 30;
    // ... and at least this many characters before Enter.
    static constexpr int kMinCodeLength = 3;
    // How long a character typed into a field or dialog waits, once heard, for a key at a
    // scanner's pace to follow it before it goes in.
    static constexpr int kHoldMs = 30;
    // A quiet time that ends more than this after it was due was not heard through: the
    // thread was busy, and keys typed meanwhile may be waiting behind it.
    static constexpr int kLateMs = 10;
    // How soon a late quiet time looks again, once the waiting keys have had their turn.
    static constexpr int kRecheckMs = 5;
    // The property of a text field that takes codes itself.
    static constexpr const char *kTakesCodes = "takesCodes";

    explicit BarcodeScannerListener(QWidget *screen);
    ~BarcodeScannerListener() override;

    void setActiveCheck(std::function<bool()> check) { m_activeCheck = std::move(check); }
    // Gets the key of every press of a non-character key; true when it used it.
    void setKeyHandler(std::function<bool(int key)> handler) { m_keyHandler = std::move(handler); }

    QString buffer() const { return m_buffer; }
    // The characters typed into a field or dialog that wait for their pace to be known.
    QString held() const;
    // How many codes had keys that went in before their code was known, and were taken
    // back (the scanner's next key was handed over late).
    int takenBack() const { return m_takenBack; }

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
    // A character typed into a field or dialog, not let in yet.
    struct HeldKey
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint64 stamp = 0;
    };
    // What a text field held before a run of keys went into it.
    struct FieldState
    {
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    // Keys into one receiver, each at a scanner's pace after the one before: those let in
    // already (and what the field held before them), and those held.
    struct Run
    {
        QPointer<QWidget> receiver;
        quint64 lastStamp = 0;
        QString letIn;
        std::optional<FieldState> before;
        std::vector<HeldKey> held;
    };
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    // A timed character or Enter typed into a text field or a dialog; true when the
    // listener keeps it.
    bool handleRunKey(QWidget *receiver, QKeyEvent *event, bool enter, bool inDialog);
    // Lets the held characters into their receiver, in the order typed; the run goes on.
    void releaseHeld();
    // Lets the held characters in and ends the run.
    void endRun();
    // Gives the receiver back what it held before the run's keys went in.
    void takeBack();
    void postFieldSubmitted();
    // More than kBufferMs between the two presses.
    static bool apart(const Press &before, const Press &after);
    void startQuiet(int ms);
    void onQuiet();
    void startHold(int ms, bool recheck = false);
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
    Run m_run;
    qint64 m_holdDue = 0; // m_clock's ms
    bool m_holdRechecked = false;
    QTimer *m_hold;
    const QEvent *m_replaying = nullptr; // the held key being let in
    int m_takenBack = 0;
};
