/*
 * Clicks on the native window handle, so the target supplies only the position; the window must
 * already have been created.
 */
#include "pointer.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

void clickThroughWindow(QWidget *target, std::optional<QPoint> at)
{
    QWidget *window = target->window();
    const QPoint point = target->mapTo(window, at.value_or(target->rect().center()));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
}
