#pragma once

#include "widgets/message_look.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QPushButton;
class QVBoxLayout;

// Messages of the message strip read whole: a card over the window, standing just above
// the strip at the trailing end of what opened it, with each message's symbol, its title
// and its whole text on as many lines as it takes (a reason and what to do each on a line
// of its own), tinted by its kind, and a close mark. The strip opens it from a cut
// message's mark (or its text), or from the count of the messages its width cannot hold.
// It takes no keys: the focus stays where the clerk types. It covers what lies under it
// only while it is read; a press anywhere but on it or on the strip closes it and goes on
// to what it was aimed at, and so does its close mark.
class WholeMessagePanel : public QFrame
{
    Q_OBJECT

public:
    // The widest it stands, and how far from the window's edges and above the strip.
    static constexpr int kWidth = 520;
    static constexpr int kMargin = 8;

    // One message, and the strip's message it shows.
    struct Message
    {
        const QObject *shown = nullptr;
        QString title;
        QString text;
        MessageKind kind = MessageKind::Warning;
    };

    // Made over `window`, hidden; presses on `strip` are the strip's.
    WholeMessagePanel(QWidget *window, const QWidget *strip);

    // Shows the messages whole, over everything of the window; place() puts it.
    void open(const QList<Message> &messages);
    // Its trailing edge at `trailing` (window coordinates, in the window's direction), its
    // bottom edge `kMargin` above `stripTop`, as wide as it may be and as high as its texts.
    void place(int trailing, int stripTop);
    // The strip's messages it shows, oldest first.
    QList<const QObject *> shown() const;
    bool shows(const QObject *message) const;
    // Leaves out a message that went; closes once none is left.
    void drop(const QObject *message);
    QPushButton *closeButton() const { return m_close; }

public Q_SLOTS:
    // Hides it and forgets what it showed; closed() follows.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();

    QPointer<const QWidget> m_strip;
    QList<Message> m_messages;
    QVBoxLayout *m_rows;
    QPushButton *m_close;
    bool m_watching = false;
    int m_trailing = 0;
    int m_stripTop = 0;
};
