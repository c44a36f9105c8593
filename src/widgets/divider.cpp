/*
 * Makes the line as a new frame without a parent, with grey shade 300 standing in for an invalid
 * colour.
 */
#include "widgets/divider.h"

#include "widgets/theme.h"

#include <QFrame>

namespace Divider {

QFrame *line(const QColor &colour)
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;")
                            .arg(Theme::cssColor(colour.isValid() ? colour : Theme::shade(Theme::Swatch::Grey, 300))));
    return line;
}

} // namespace Divider
