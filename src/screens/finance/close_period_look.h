#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;

// The look the parts of the period-closing page share.
namespace ClosePeriodLook {

inline const QColor kGreen(0x059669);
inline const QColor kRed(0xDC2626);

// The purple badge of a year-end period.
QString yearEndBadgeCss();
QLabel *sectionTitle(const QString &text, const char *name);
// A white card with a grey border, styled by its object name.
QFrame *card(const char *name);

} // namespace ClosePeriodLook
