#include "models/quantity.h"

#include "l10n/s.h"

#include <QLocale>

#include <cmath>

namespace Quantity {

bool fits(double qty)
{
    if (!std::isfinite(qty))
        return false;
    const double thousandths = qty * 1000.0;
    // Ten units in the last place of the figure, and a tiny absolute margin near 0: a
    // fourth decimal is 0.1 thousandths away or more.
    return std::abs(thousandths - std::round(thousandths)) <= 1e-9 + std::abs(thousandths) * 1e-14;
}

QString refusal(const QString &name, double qty)
{
    // The shortest form shows the decimals too many (0.0001, 1.2345).
    const QString shown = QString::number(qty, 'g', QLocale::FloatingPointShortest);
    return S::t(QStringLiteral("The quantity of %1 (%2) can have at most 3 decimals").arg(name, shown),
                QStringLiteral("لا يمكن أن تزيد كمية %1 (%2) على 3 منازل عشرية")
                    .arg(name, QChar(0x2066) + shown + QChar(0x2069)));
}

} // namespace Quantity
