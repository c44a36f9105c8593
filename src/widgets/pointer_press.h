#pragma once

class QEvent;
class QObject;

// A press of the pointer reaches the application's event filters once for each widget it
// is handed to: the widget under the pointer, then, while none takes it, each parent in
// turn. A control that watches every press (to close what it opened when a press lands
// elsewhere) judges a press where it landed, not again on each parent.
namespace PointerPress {

// Whether `press` (a mouse press heard for `receiver`) is heard on the widget it landed on:
// no child of the receiver lies under the pointer. False for what is not a widget.
bool landedOn(const QObject *receiver, const QEvent *press);

} // namespace PointerPress
