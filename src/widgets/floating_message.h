#pragma once

#include "widgets/message_strip.h"

// A screen's own short message (a save done, a refusal, a failure), shown for a few
// seconds in the message strip of its window (MessageStrip): green with a check for a
// success, red with an error mark for a failure, orange for a warning. A dialog's message
// shows there too, beside the dialog, and stays its time when the dialog closes. A new
// message over the same window takes the place of the one shown.
class FloatingMessage : public StripMessage
{
    Q_OBJECT

public:
    using Kind = MessageKind;
    static constexpr int kLifetimeMs = 3500;
    // The lifetime of a message that stays until it is closed or a newer one takes its
    // place: why a save failed, which the person must have read.
    static constexpr int kUntilClosed = 0;

    // Shows the message in the strip of `near`'s window for `lifetimeMs`.
    static FloatingMessage *show(const QWidget *near, const QString &text, Kind kind, int lifetimeMs = kLifetimeMs);
    // The message shown in the strip of `near`'s window, or null.
    static FloatingMessage *current(const QWidget *near);

private:
    FloatingMessage(const QString &text, Kind kind, int lifetimeMs);
};
