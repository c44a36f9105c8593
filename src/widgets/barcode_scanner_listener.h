#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QTimer;
class QWidget;

// The keyboard-wedge barcode scanner of a screen: a scanner types its code as fast
// keystrokes followed by Enter. Characters pressed less than kBufferMs apart are collected
// into one code (a later one first discards what was collected) and Enter hands the code
// over through scanned(). The listener hears the keys of its screen's window, wherever
// the focus is or none is, only while its active check holds (typically: the screen is
// on top and no dialog lies over it).
//
// What counts is when a key was pressed, as its event says (QKeyEvent::timestamp), not when
// the interface thread gets to it: keys typed while the window is busy wait in the queue
// and arrive together, or with a pause between them that was never typed. A key without a
// time of its own (a synthesized one) counts from when it is handled.
//
// Keys typed into a focused text field of the screen belong to that field; Enter there
// is reported through fieldSubmitted() after the field has had it, and so is Escape (a
// field with a list closes it). Function keys, and Escape while no text field or open list
// has the focus, go to the key handler. A single character that no other follows within
// kBufferMs is reported through singleKey(), so that letter shortcuts never eat the start
// of a code; the quiet time is only over once the interface thread has been free to
// hear a following key (a busy thread that reaches the quiet time late looks again first).
class BarcodeScannerListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBufferMs = 200;
    // A quiet time that ends more than this after it was due was not heard through: the
    // thread was busy, and keys typed meanwhile may be waiting behind it.
    static constexpr int kLateMs = 40;
    // How soon a late quiet time looks again, once the waiting keys have had their turn.
    static constexpr int kRecheckMs = 20;

    explicit BarcodeScannerListener(QWidget *screen);
    ~BarcodeScannerListener() override;

    void setActiveCheck(std::function<bool()> check) { m_activeCheck = std::move(check); }
    // Gets the key of every press of a non-character key; true when it used it.
    void setKeyHandler(std::function<bool(int key)> handler) { m_keyHandler = std::move(handler); }

    QString buffer() const { return m_buffer; }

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
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    // More than kBufferMs between the two presses.
    static bool apart(const Press &before, const Press &after);
    void startQuiet(int ms);
    void onQuiet();

    QPointer<QWidget> m_screen;
    std::function<bool()> m_activeCheck;
    std::function<bool(int)> m_keyHandler;
    QString m_buffer;
    int m_firstKey = 0;
    QElapsedTimer m_clock;
    std::optional<Press> m_last;
    qint64 m_quietDue = 0; // m_clock's ms
    QTimer *m_quiet;
};
