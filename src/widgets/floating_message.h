#pragma once

#include <QFrame>

class QLabel;

// A short message floating over the bottom of a window for a few seconds: green with
// a check for a success, red with an error mark for a failure, orange for a warning.
// A new message on the same window replaces the one shown. Clicks pass through it to
// the controls beneath. Inside an overlay dialog, the dialog counts as the window.
// It stands clear of a page's fixed controls and bars and under its title bar, as
// AlertPlaces says.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FloatingMessage(QWidget *host, const QString &text, Kind kind, int lifetimeMs);
    void place();

    Kind m_kind;
    QLabel *m_icon;
    QLabel *m_text;
};
