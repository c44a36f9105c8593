#include "window_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QWidget>

namespace {

// Whether the widget lies in the scrolled page of a scroll area below `root`'s window.
bool scrollsIntoView(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w)
            return true;
    }
    return false;
}

QString describe(const QAbstractButton *button, const QRect &inWindow, const QRect &shown)
{
    const auto box = [](const QRect &r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1 \"%2\" at %3, seen %4")
        .arg(button->objectName().isEmpty() ? QString::fromLatin1(button->metaObject()->className())
                                            : button->objectName(),
             button->text(), box(inWindow), shown.isEmpty() ? QStringLiteral("nothing") : box(shown));
}

} // namespace

QStringList primaryButtonsOutsideWindow(const QWidget *root)
{
    QStringList cut;
    if (!root)
        return cut;
    const QWidget *window = root->window();
    QList<const QAbstractButton *> buttons;
    if (const auto *self = qobject_cast<const QAbstractButton *>(root))
        buttons << self;
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        buttons << button;
    for (const QAbstractButton *button : buttons) {
        if (!button->isVisibleTo(window) || button->window() != window || scrollsIntoView(button))
            continue;
        // What is left of the button once every widget around it has cut it to its own
        // rectangle, up to the window.
        QRect shown = button->rect();
        const QWidget *w = button;
        QPoint offset;
        for (; w != window; w = w->parentWidget()) {
            offset += w->pos();
            shown = shown.intersected(w->parentWidget()->rect().translated(-offset));
        }
        const QRect inWindow = button->rect().translated(offset);
        if (button->width() <= 0 || button->height() <= 0 || shown != button->rect())
            cut << describe(button, inWindow, shown.translated(offset));
    }
    return cut;
}
