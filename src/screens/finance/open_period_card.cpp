/*
 * Builds a clickable card for one period and reports a left click through the callback given at
 * construction. The period is read only while the labels are built and is not kept, so the
 * callback itself has to know which period it stands for.
 */
#include "screens/finance/open_period_card.h"

#include "l10n/s.h"
#include "screens/finance/close_period_look.h"
#include "screens/finance/financial_period_parts.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using Theme::Swatch;

OpenPeriodCard::OpenPeriodCard(const FinancialPeriod &period, std::function<void()> onTap, QWidget *parent)
    : QFrame(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("openPeriodCard"));
    setCursor(Qt::PointingHandCursor);
    // The rules name the card by its object name because QLabel is itself a QFrame: a plain QFrame
    // rule would draw the border and rounded corners around the labels inside too.
    setStyleSheet(QStringLiteral("QFrame#openPeriodCard { background: white; border: 1px solid %1; border-radius: 12px; }"
                                 "QFrame#openPeriodCard:hover { border-color: %2; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)), Theme::cssColor(Theme::shade(Swatch::Blue, 300))));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(period.periodName);
    name->setObjectName(QStringLiteral("openPeriodName"));
    FinancialPeriodParts::alignLeading(name);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; border: none;"));
    auto *dates = new QLabel(FinancialPeriodParts::spanText(period));
    FinancialPeriodParts::alignLeading(dates);
    dates->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    texts->addWidget(name);
    texts->addWidget(dates);
    // The stretch factor of 1 gives the texts the spare width, which keeps the badge, the chip and
    // the arrow together at the trailing edge.
    row->addLayout(texts, 1);
    if (period.isYearEnd) {
        auto *badge = new QLabel(S::t("Year End", "نهاية السنة"));
        badge->setObjectName(QStringLiteral("openPeriodYearEnd"));
        badge->setStyleSheet(ClosePeriodLook::yearEndBadgeCss());
        row->addWidget(badge, 0, Qt::AlignVCenter);
    }
    auto *chip = new QLabel(S::t("OPEN", "مفتوح"));
    chip->setObjectName(QStringLiteral("openPeriodChip"));
    chip->setStyleSheet(QStringLiteral("QLabel { background: #D1FAE5; color: #047857; border: 1px solid #10B981;"
                                       " border-radius: 10px; padding: 2px 10px; font-size: 12px; font-weight: bold; }"));
    row->addWidget(chip, 0, Qt::AlignVCenter);
    auto *arrow = new QLabel;
    // The layout direction is read once, here, so the arrow suits the direction in force when the
    // card is made.
    arrow->setPixmap(ShellIcons::pixmap(ShellIcon::ArrowForward, Theme::shade(Swatch::Grey, 500), 20, false,
                                        QGuiApplication::layoutDirection()));
    row->addWidget(arrow);
}

void OpenPeriodCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // The position is relative to the card, so a press that is dragged off and released outside
    // does nothing. The callback is tested first because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}
