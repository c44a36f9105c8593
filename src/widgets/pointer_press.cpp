#include "widgets/pointer_press.h"

#include <QMouseEvent>
#include <QWidget>

namespace PointerPress {

bool landedOn(const QObject *receiver, const QEvent *press)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    if (!widget)
        return false;
    // The position is the receiver's own: a parent hears it where its child lies.
    return !widget->childAt(static_cast<const QMouseEvent *>(press)->position().toPoint());
}

} // namespace PointerPress
