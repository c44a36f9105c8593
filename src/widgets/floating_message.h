#pragma once

#include <QFrame>

class QLabel;

namespace AlertPlaces {
class Watch;
}

// A short message floating over a window for a few seconds: green with a check for a
// success, red with an error mark for a failure, orange for a warning. A new message on
// the same window replaces the one shown. Inside an overlay dialog, the dialog counts as
// the window. It stands at the bottom trailing corner (the bottom left in Arabic), or
// where the screen or dialog names, or at the nearest place that covers nothing a user
// clicks or reads, else in the band its window gives its alerts (held while it shows), as
// AlertPlaces says, and moves when what lies under it changes; clicks pass through it.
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

private:
    FloatingMessage(QWidget *host, const QString &text, Kind kind, int lifetimeMs);
    void place();

    static constexpr int kMargin = 20;
    static constexpr int kMinWidth = 240;
    static constexpr int kMaxWidth = 400;

    Kind m_kind;
    AlertPlaces::Watch *m_watch = nullptr;
    QLabel *m_icon;
    QLabel *m_text;
};
