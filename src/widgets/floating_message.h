#pragma once

#include <QFrame>

class QLabel;

// A short message floating over the bottom of a window for a few seconds: green with
// a check for a success, red with an error mark for a failure, orange for a warning.
// A new message on the same window replaces the one shown. Clicks pass through it to
// the controls beneath. Inside an overlay dialog, the dialog counts as the window.
// It stands clear of the shown widgets that carry the property keepClearOfAlerts (the
// controls a cashier reaches next, such as the selling screen's checkout bar, and the
// lists' page bars): it rises above them where it would cover them; and it never rises
// over a shown widget that carries the property keepAlertsBelow (the title bar with its
// window buttons, back arrow and language switch).
class FloatingMessage : public QFrame
{
    Q_OBJECT

public:
    enum class Kind { Success, Error, Warning };
    static constexpr int kLifetimeMs = 3500;

    // Shows the message over the window of `near` for `lifetimeMs`.
    static FloatingMessage *show(QWidget *near, const QString &text, Kind kind, int lifetimeMs = kLifetimeMs);
    // The message shown over the window of `near`, or null.
    static FloatingMessage *current(QWidget *near);

    Kind kind() const { return m_kind; }
    QString text() const;

    // Where the shown widgets inside `host` that messages and toasts keep clear of (the
    // property keepClearOfAlerts) stand, in the host's coordinates.
    static QList<QRect> keptClearAreas(const QWidget *host);
    // The highest place a message or toast may take in `host`: under every shown widget
    // there that alerts stay below (the property keepAlertsBelow), 0 without one.
    static int ceiling(const QWidget *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FloatingMessage(QWidget *host, const QString &text, Kind kind, int lifetimeMs);
    void place();

    Kind m_kind;
    QLabel *m_icon;
    QLabel *m_text;
};
