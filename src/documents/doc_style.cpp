/*
 * Turns a Line into the QPen that rules and tables draw with.
 */
#include "documents/doc_style.h"

namespace Doc {

QPen Line::pen() const
{
    QPen pen(color, width);
    // QPen's default square caps lengthen each dash by half a width at both ends, which would
    // close the gaps of a {1, 1} pattern.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (!dashes.empty())
        pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    return pen;
}

} // namespace Doc
