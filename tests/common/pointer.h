#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// A left click on `target` (at its centre, or at `at` in its coordinates) as the pointer
// makes it: through the target's window, to whatever lies there on top, a list over the
// target or a layer over the whole window included. QTest::mouseClick on a widget hands
// the click to that widget whatever covers it.
void clickThroughWindow(QWidget *target, std::optional<QPoint> at = std::nullopt);
