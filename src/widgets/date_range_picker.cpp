/*
 * Lets the user mark a span of days by clicking its two ends on one calendar. The span lives in
 * m_start and m_end, not in the calendar's own selection: pickDay() changes the two fields, and
 * refreshSelection() redraws the marks, the text and the state of the save button from them. The
 * constructor fills the fields from the current span before its first drawing, and a language
 * change redraws without touching them. save() and clear() first close the dialog, each with its
 * own result, and then send their signal.
 */
#include "widgets/date_range_picker.h"

#include "l10n/s.h"
#include "widgets/dialog_header.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// Shared by the calendar and the span's text, so that both write days in the same names and
// digits.
QLocale rangePickerLocale()
{
    return S::of().isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : QLocale(QLocale::Arabic, QLocale::SaudiArabia);
}

QString rangePickerDayText(const QDate &day)
{
    return rangePickerLocale().toString(day, QStringLiteral("d MMM yyyy"));
}

} // namespace

// Today is read once, here, so the offered days do not shift if the dialog stays open past
// midnight. The range given to the calendar and the check in pickDay() both rest on that one
// value.
DateRangePicker::DateRangePicker(const std::optional<DateRange> &current, QWidget *parent, int daysBack)
    : OverlayDialog(parent)
    , m_today(QDate::currentDate())
    , m_daysBack(daysBack)
    , m_headerIcon(new QLabel)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_caption(new QLabel)
    , m_span(new QLabel)
    , m_calendar(new QCalendarWidget)
    , m_cancel(new QPushButton)
    , m_clear(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("dateRangePicker"));
    setCardWidthRange(340, kMaxWidth);
    card()->setMaximumHeight(kMaxHeight);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px;"
                                          " background: rgba(255, 255, 255, 40); }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    QFrame *header = DialogHeader::build(QStringLiteral("dateRangeHeader"), Theme::primary, Theme::accent, m_headerIcon,
                                         m_title, m_close, 12);

    m_caption->setStyleSheet(Theme::css(Theme::TextStyle::LabelMedium));
    m_span->setObjectName(QStringLiteral("rangeText"));
    m_span->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));

    m_calendar->setObjectName(QStringLiteral("rangeCalendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setMinimumDate(firstSelectable());
    m_calendar->setMaximumDate(lastSelectable());
    m_calendar->setMinimumHeight(260);
    QPalette calendarPalette = m_calendar->palette();
    // The inactive group gets the same colours, so the selected day does not change its look when
    // the window loses activation.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        calendarPalette.setColor(group, QPalette::Highlight, Theme::primary);
        calendarPalette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    m_calendar->setPalette(calendarPalette);
    if (auto *view = m_calendar->findChild<QAbstractItemView *>())
        view->setPalette(calendarPalette);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    // The clear button leads the row, before the footer's stretch.
    QHBoxLayout *buttons = FormParts::footer(
        m_cancel, m_save,
        {.row = {FormParts::FooterWidths::AtEnd, QMargins(), 10}, .saveDisabled = Theme::primaryLight});
    buttons->insertWidget(0, m_clear);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setMinimumHeight(m_save->minimumHeight());
    m_clear->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 10px;"
                                          " color: %2; font-size: 14px; font-weight: 600; padding: 6px 14px; }"
                                          "QPushButton:hover { background: %3; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Red, 300)),
                                    Theme::cssColor(Theme::shade(Swatch::Red, 700)),
                                    Theme::cssColor(Theme::shade(Swatch::Red, 50))));


    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 18);
    body->setSpacing(8);
    body->addWidget(m_caption);
    body->addWidget(m_span);
    body->addWidget(m_calendar, 1);
    body->addSpacing(6);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    // Only mouse clicks pick a day. selectionChanged is left unconnected, because
    // refreshSelection() moves the selection itself and that must not count as a pick.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePicker::pickDay);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_clear, &QPushButton::clicked, this, &DateRangePicker::clear);
    connect(m_save, &QPushButton::clicked, this, &DateRangePicker::save);

    // Without a span, or with an invalid first day, the dialog opens with nothing picked. A span
    // with a valid first day alone opens as if the first click had just been made: the next click
    // on that day or a later one completes it.
    if (current && current->first.isValid()) {
        m_start = current->first;
        if (current->last.isValid())
            m_end = current->last;
        m_calendar->setSelectedDate(current->last.isValid() ? current->last : current->first);
    }
    retranslate();
}

// With daysBack 7 on 10 March the first day offered is 3 March, so eight days can be picked, today
// included.
QDate DateRangePicker::firstSelectable() const { return m_today.addDays(-m_daysBack); }

QDate DateRangePicker::lastSelectable() const { return m_today; }

// Day and month without leading zeros and without the year: 3 March to 15 April gives "3/3 -
// 15/4".
QString DateRangePicker::shortText(const DateRange &range)
{
    const auto dayMonth = [](const QDate &d) { return QStringLiteral("%1/%2").arg(d.day()).arg(d.month()); };
    return dayMonth(range.first) + QStringLiteral(" - ") + dayMonth(range.last);
}

// Rewrites the texts and icons and lays the calendar out anew. It ends in refreshSelection(),
// since the span's text holds month names and placeholders in the interface's language.
void DateRangePicker::retranslate()
{
    m_title->setText(S::t("Select range", "اختر النطاق"));
    m_headerIcon->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Qt::white, 24));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 18));
    m_caption->setText(S::t("Start date - End date", "تاريخ البدء - تاريخ الانتهاء"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_clear->setText(S::t("Clear", "مسح"));
    m_save->setText(S::t("Save", "حفظ"));
    // The week's first day is set before the locale: the calendar moves its own selection
    // along only then, while a locale alone re-lays the weeks under a selection that stays
    // in its old cell, one day off.
    const QLocale locale = rangePickerLocale();
    m_calendar->setFirstDayOfWeek(locale.firstDayOfWeek());
    m_calendar->setLocale(locale);
    m_calendar->setLayoutDirection(S::layoutDirection());
    refreshSelection();
}

// The base class handles the event first. A language change then redoes the texts of the open
// dialog, and the days picked so far stay.
void DateRangePicker::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Takes the next end of the span; a day outside the offered range changes nothing. Clicks on 5, 9
// and 7 give 5 as the first day, then the span 5 to 9, then a new span starting at 7. A click on 3
// after that is before the first day and starts over at 3.
void DateRangePicker::pickDay(const QDate &day)
{
    if (!day.isValid() || day < firstSelectable() || day > lastSelectable())
        return;
    // The day equal to the first one is not before it, so a second click on the same day completes
    // a span of one day.
    if (!m_start || m_end || day < *m_start) {
        m_start = day;
        m_end.reset();
    } else {
        m_end = day;
    }
    refreshSelection();
}

// Draws the whole state anew from m_start and m_end, so it has to run after each change of either
// field.
void DateRangePicker::refreshSelection()
{
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat()); // forget earlier marks
    QTextCharFormat inside;
    inside.setBackground(Theme::primaryLight);
    QTextCharFormat edge;
    edge.setBackground(Theme::primary);
    edge.setForeground(Qt::white);
    edge.setFontWeight(QFont::Bold);
    if (m_start) {
        // With only the first day picked the loop runs once and marks that day as an edge. For 5
        // to 9 it marks 5 and 9 as edges and 6, 7 and 8 as inside.
        const QDate last = m_end.value_or(*m_start);
        for (QDate d = *m_start; d <= last; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, d == *m_start || d == last ? edge : inside);
        // The calendar draws its own selected day over these marks: it stays on an end.
        m_calendar->setSelectedDate(last);
    }
    const QString startText = m_start ? rangePickerDayText(*m_start) : S::t("Start date", "تاريخ البدء");
    const QString endText = m_end ? rangePickerDayText(*m_end) : S::t("End date", "تاريخ الانتهاء");
    m_span->setText(startText + QStringLiteral("  –  ") + endText);
    // One day is enough to save; save() fills in the missing end.
    m_save->setEnabled(m_start.has_value());
}

// Does nothing without a first day, or once the dialog is closed, so chosen() is sent at most
// once.
void DateRangePicker::save()
{
    if (!m_start || isClosed())
        return;
    // Both ends are included: with only 5 March picked the range is 5 March to 5 March.
    const DateRange range{*m_start, m_end.value_or(*m_start)};
    done(True);
    Q_EMIT chosen(range);
}

void DateRangePicker::clear()
{
    if (isClosed())
        return;
    // Closes with False, where the cancel button and the close mark give NoValue: the result alone
    // tells removing the span from leaving it as it is.
    done(False);
    Q_EMIT cleared();
}
