#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QTimer;
class QWidget;

// The keyboard-wedge barcode scanner of a screen: a scanner types its code as fast
// keystrokes followed by Enter. Characters less than kBufferMs apart are collected into
// one code (a later one first discards what was collected) and Enter hands the code
// over through scanned(). The listener hears the keys of its screen's window, wherever
// the focus is or none is, only while its active check holds (typically: the screen is
// on top and no dialog lies over it).
//
// Keys typed into a focused text field of the screen belong to that field; Enter there
// is reported through fieldSubmitted() after the field has had it, and so is Escape (a
// field with a list closes it). Function keys, and Escape while no text field or open list
// has the focus, go to the key handler. A single character that
// no other follows within kBufferMs is reported through singleKey(), so that letter
// shortcuts never eat the start of a code.
class BarcodeScannerListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBufferMs = 200;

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
    bool handleKey(QWidget *receiver, QKeyEvent *event);
    void onQuiet();

    QPointer<QWidget> m_screen;
    std::function<bool()> m_activeCheck;
    std::function<bool(int)> m_keyHandler;
    QString m_buffer;
    int m_firstKey = 0;
    QElapsedTimer m_sinceLast;
    QTimer *m_quiet;
};
