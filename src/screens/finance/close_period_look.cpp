/*
 * Builds the style strings, section titles and framed cards from which the sections of the closing
 * page are put together, giving each title and card the object name its caller passes.
 */
#include "screens/finance/close_period_look.h"

#include "screens/finance/financial_period_parts.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QLabel>

using Theme::Swatch;

namespace ClosePeriodLook {

QString yearEndBadgeCss()
{
    return QStringLiteral("QLabel { background: #F3E8FF; color: #7E22CE; border: 1px solid #C084FC; border-radius: 10px;"
                          " padding: 2px 10px; font-size: 12px; font-weight: bold; }");
}

QLabel *sectionTitle(const QString &text, const char *name)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    FinancialPeriodParts::alignLeading(label);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    return label;
}

// The name is used twice, as object name and in the style's selector. Renaming the returned frame
// later would therefore lose its look; the selector also keeps the border off frames inside it.
QFrame *card(const char *name)
{
    auto *frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                             .arg(QString::fromLatin1(name), Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    return frame;
}

} // namespace ClosePeriodLook
