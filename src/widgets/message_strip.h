#pragma once

#include "widgets/message_look.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>

class AlertStack;
class QLabel;
class QPushButton;
class WholeMessagePanel;

// One message of the strip, on one line: its symbol on a small rounded square, its title
// in bold where it has one, its text, and a close mark at its trailing end, tinted by its
// kind. A text longer than the room the strip gives it ends in an ellipsis, with a mark
// beside the close mark that opens it whole over the window (so does a click on the cut
// text: wholeRequested()); the whole of it is also the message's tool tip.
class StripMessage : public QFrame
{
    Q_OBJECT

public:
    StripMessage(const QString &title, const QString &text, MessageKind kind, QWidget *parent = nullptr);

    MessageKind kind() const { return m_kind; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }
    QPushButton *closeButton() const { return m_close; }
    // The mark that opens a cut text whole; shown only while the text is cut.
    QPushButton *wholeButton() const { return m_whole; }
    // The width that shows its title and text whole.
    int wholeWidth() const;
    // The text as it is shown (cut to its room, with an ellipsis).
    QString shownText() const;
    bool isCut() const;

Q_SIGNALS:
    // The close mark was clicked.
    void closeClicked();
    // The whole text was asked for (its mark, or a click on the cut text).
    void wholeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;


private:
    void fitText();

    MessageKind m_kind;
    QString m_title;
    QString m_text;
    QLabel *m_symbol;
    QLabel *m_titleLabel;
    QLabel *m_textLabel;
    QPushButton *m_whole;
    QPushButton *m_close;
};

// The strip along the bottom edge of the program's window that holds its toasts and
// messages, as desktop programs keep a status bar: the window keeps it in its layout at
// all times, empty when nothing is said, so that a message coming or going moves, resizes
// or covers nothing of a screen or a dialog (the overlay dialogs cover the window above
// it). Messages stand side by side from its trailing end (the right in English, the left
// in Arabic) in the order they came, the newest at that end, each whole; those its width
// cannot hold beside the newer ones, the oldest first, are counted at the leading end
// ("+2", their texts in its tool tip; a click opens them whole) and come back into view as
// newer ones go. The newest always shows, its text cut to the room if it must be, with a
// mark that opens it whole (WholeMessagePanel). A message goes when its close mark is
// clicked, or when its time is up: a cut one kMoreTimeMs later, and one being read (opened
// whole) once it no longer is.
class MessageStrip : public QFrame
{
    Q_OBJECT

public:
    // What the strip takes of the window's height.
    static constexpr int kHeight = 32;
    // The least room the newest message is cut to, beside the count of older ones.
    static constexpr int kLeastWidth = 160;
    // How much longer than its time a cut message stays.
    static constexpr int kMoreTimeMs = 4000;

    explicit MessageStrip(QWidget *parent = nullptr);

    // The strip of `near`'s window. A window that keeps none (a screen shown on its own)
    // is given one that holds its messages without showing them, unless `make` is false.
    static MessageStrip *of(const QWidget *near, bool make = true);
    // The height `window` keeps for its strip along its bottom edge; 0 when it keeps none.
    static int keptBy(const QWidget *window);

    // Shows the alerts of `stack` as they come and go (a title and a text, an error or a
    // warning), for as long as the strip lives; an alert's close mark takes it off the stack.
    void showAlertsOf(AlertStack &stack);
    // The message of an alert that is up, or null.
    StripMessage *alert(const QString &id) const { return m_alerts.value(id); }

    // Adds the message as the newest; the strip owns it.
    void add(StripMessage *message);
    // Takes the message away (it is deleted later).
    void remove(StripMessage *message);
    // The message's time is up: it goes now, a cut one kMoreTimeMs later, one being read
    // once it no longer is.
    void expire(StripMessage *message);
    // Opens the messages whole over the window, above the strip at the trailing end of
    // `from` (a message or the count); asked again for the same ones, closes them.
    void openWhole(const QList<StripMessage *> &messages, const QWidget *from);
    // The messages opened whole, while they are.
    WholeMessagePanel *wholePanel() const;
    // The messages up, oldest first.
    QList<StripMessage *> messages() const;
    // Those in view, oldest first.
    QList<StripMessage *> inView() const;
    // How many of the oldest the width cannot hold.
    int countedOut() const { return m_countedOut; }
    QLabel *countLabel() const { return m_count; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    // The counted messages, oldest first.
    QList<StripMessage *> counted() const;
    bool isRead(const StripMessage *message) const;
    // Takes away the messages whose time is up once they are no longer read.
    void releaseExpired();
    void placeWhole();

    QList<QPointer<StripMessage>> m_messages;
    QList<QPointer<StripMessage>> m_expired;
    QPointer<WholeMessagePanel> m_whole;
    QPointer<const QWidget> m_wholeFrom;
    QHash<QString, QPointer<StripMessage>> m_alerts;
    QPointer<AlertStack> m_stack;
    QLabel *m_count;
    int m_countedOut = 0;
};
