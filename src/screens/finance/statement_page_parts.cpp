/*
 * Holds the period arithmetic and the header shared by statement pages. A period is a half-open
 * span, with the text of its last day stored beside it because the date of the excluded end can be
 * the day after. The header is built without texts and gets them from retranslate(); its buttons
 * report a kind by index, and check() marks the one in force.
 */
#include "screens/finance/statement_page_parts.h"

#include "l10n/s.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QDateTime StatementPeriod::defaultStart(const QDateTime &now)
{
    // Going back 91 days keeps the previous year in view early in a new one: opened on 1 April
    // 2023 this gives 31 December 2022, so the start is 1 January 2022; opened on 2 April it gives
    // 1 January 2023, which is then the start.
    const QDateTime back = now.addDays(-91);
    return QDateTime(QDate(back.date().year(), 1, 1), back.time());
}

StatementPeriod StatementPeriod::openedAt(const QDateTime &now)
{
    // The end is excluded, so one millisecond is added to keep the moment of opening itself inside
    // the period.
    return {defaultStart(now), now.addMSecs(1), now.date().toString(QStringLiteral("yyyy-MM-dd"))};
}

void StatementPeriod::pick(const DateRange &range)
{
    // Picking 1 to 31 March gives 1 March 00:00 up to 1 April 00:00, which covers the whole last
    // day, while endText stays at 31 March.
    start = QDateTime(range.first, QTime(0, 0));
    end = QDateTime(range.last.addDays(1), QTime(0, 0));
    endText = range.last.toString(QStringLiteral("yyyy-MM-dd"));
}

DateRange StatementPeriod::range() const
{
    // Undoes the excluded end: 1 April 00:00 less a millisecond falls on 31 March, the day that
    // was picked.
    return DateRange{start.date(), end.addMSecs(-1).date()};
}

QString StatementPeriod::startText() const
{
    return start.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString StatementPeriod::text() const
{
    // The Arabic line keeps its dates left to right inside a right-to-left line.
    const QChar rlm(0x200F), lre(0x202A), pdf(0x202C);
    // Each lre needs its closing pdf, or the words after the date would be laid out left to right
    // too.
    return S::t(QStringLiteral("From %1 to %2").arg(startText(), endText),
                rlm + QStringLiteral("من ") + lre + startText() + pdf + QStringLiteral(" إلى ") + lre + endText + pdf);
}

DateRangePicker *pickStatementPeriod(QWidget *page, const StatementPeriod &period,
                                     const std::function<void(const DateRange &)> &chosen)
{
    auto *picker = new DateRangePicker(period.range(), page->window(), DateRangePicker::kStatementDaysBack);
    // With the page as context the connection ends with it, so the callback cannot run on a
    // destroyed page.
    QObject::connect(picker, &DateRangePicker::chosen, page, chosen);
    picker->open();
    return picker;
}

StatementPageHeader StatementPageHeader::build(QWidget *page, QVBoxLayout *layout, const QString &prefix,
                                               const QPixmap &icon, const QIcon &rangeIcon, const QPixmap &calendar,
                                               const QStringList &kindNames, int checked,
                                               const std::function<void(int)> &chosen)
{
    StatementPageHeader h;
    auto *line1 = new QHBoxLayout;
    auto *iconLabel = new QLabel(page);
    iconLabel->setPixmap(icon);
    h.title = new QLabel(page);
    h.title->setObjectName(prefix + QStringLiteral("Title"));
    h.title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    h.rangeButton = new QPushButton(page);
    h.rangeButton->setObjectName(prefix + QStringLiteral("Range"));
    h.rangeButton->setIcon(rangeIcon);
    h.refresh = new QPushButton(page);
    h.refresh->setObjectName(prefix + QStringLiteral("Refresh"));
    h.refresh->setIcon(page->style()->standardIcon(QStyle::SP_BrowserReload));
    line1->addWidget(iconLabel);
    line1->addWidget(h.title);
    line1->addStretch(1);
    line1->addWidget(h.rangeButton);
    line1->addWidget(h.refresh);
    layout->addLayout(line1);

    auto *line2 = new QHBoxLayout;
    if (!calendar.isNull()) {
        auto *mark = new QLabel(page);
        mark->setPixmap(calendar);
        line2->addWidget(mark);
    }
    h.period = new QLabel(page);
    h.period->setObjectName(prefix + QStringLiteral("Period"));
    line2->addWidget(h.period);
    line2->addStretch(1);
    for (int i = 0; i < kindNames.size(); ++i) {
        auto *b = new QPushButton(page);
        b->setObjectName(prefix + kindNames[i]);
        b->setCheckable(true);
        b->setChecked(i == checked);
        line2->addWidget(b);
        h.kindButtons.push_back(b);
        // A click toggles a checkable button and no group keeps the buttons exclusive, so clicking
        // the checked one unchecks it. The callback has to call check(), as setKindIndex() does,
        // to set the marks right.
        QObject::connect(b, &QPushButton::clicked, page, [chosen, i] { chosen(i); });
    }
    layout->addLayout(line2);
    return h;
}

void StatementPageHeader::check(int index)
{
    // setChecked() does not emit clicked, so marking a button here does not call the callback
    // again.
    for (int i = 0; i < int(kindButtons.size()); ++i)
        kindButtons[size_t(i)]->setChecked(i == index);
}

void StatementPageHeader::retranslate(const QString &titleText, const QStringList &kindTexts,
                                      const QString &periodText)
{
    title->setText(titleText);
    rangeButton->setToolTip(S::t("Choose the period", "اختيار الفترة الزمنية"));
    refresh->setToolTip(S::t("Refresh", "تحديث"));
    period->setText(periodText);
    for (int i = 0; i < int(kindButtons.size()) && i < kindTexts.size(); ++i)
        kindButtons[size_t(i)]->setText(kindTexts[i]);
}
