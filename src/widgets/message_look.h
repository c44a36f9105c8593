#pragma once

#include <QColor>

class QLabel;

// What a message tells: a success (green, a check), an error (red, an error mark) or a
// warning (orange, a warning mark).
enum class MessageKind { Success, Error, Warning };

// How a message of its kind is drawn, in the message strip and read whole.
namespace MessageLook {

// The kind's colour in the given shade of its palette (50 its ground, 300 its border, 700
// its text, 800 its title).
QColor tint(MessageKind kind, int shade);
// Its symbol on a small rounded square, 20 px.
QLabel *symbol(MessageKind kind, qreal devicePixelRatio);

} // namespace MessageLook
