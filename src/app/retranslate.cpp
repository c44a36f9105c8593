/*
 * Switches the layout direction first, then has each widget that declares retranslate() refresh
 * its own texts.
 */
#include "app/retranslate.h"

#include "l10n/s.h"

#include <QApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

namespace Retranslate {

void all()
{
    QApplication::setLayoutDirection(S::layoutDirection());
    // A retranslate() call may delete widgets still waiting in the list; their QPointer then turns
    // null and the loop skips them.
    QList<QPointer<QWidget>> widgets;
    for (QWidget *widget : QApplication::allWidgets())
        widgets.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
        if (!widget)
            continue;
        const QMetaObject *meta = widget->metaObject();
        if (meta->indexOfMethod("retranslate()") >= 0)
            QMetaObject::invokeMethod(widget.data(), "retranslate", Qt::DirectConnection);
    }
}

} // namespace Retranslate
