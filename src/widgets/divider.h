#pragma once

#include <QColor>

class QFrame;

namespace Divider {

// A thin line across a column, between the parts of a screen or of a box of figures: one
// pixel high, in `colour`, light grey when none is given.
QFrame *line(const QColor &colour = QColor());

} // namespace Divider
