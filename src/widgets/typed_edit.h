#pragma once

#include <optional>

class QEvent;

// Whether the edit a field makes next is typed (a key, an input method's text) rather than
// pasted or put there otherwise: a refused key holds what is typed after it, a refused paste
// holds nothing (NumberEntry, CurrencyInputFormatter).
namespace TypedEdit {

// What an event of the field says of it: true from a key pressed (not a paste) or an input
// method's text, false from a key released, the focus gone, a press of the pointer or a
// context menu; none from any other event.
std::optional<bool> typingAfter(const QEvent *event);

} // namespace TypedEdit
