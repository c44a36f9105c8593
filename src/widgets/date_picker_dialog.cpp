/*
 * Builds a card with a month calendar, a line of text naming the chosen day and a footer of two
 * buttons. The calendar holds the choice; there is no second copy of it, and the text is rewritten
 * from it. Clicks, keyboard moves and language changes all go through selectDay(), which checks
 * the range and brings calendar and text into line. confirm() closes the dialog and then reports
 * the day, while the cancel button and the close mark end it with NoValue and report nothing.
 */
#include "widgets/date_picker_dialog.h"

#include "l10n/s.h"
#include "widgets/dialog_header.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One locale serves both the calendar and the day text, so month names and digits agree between
// them.
QLocale datePickerLocale()
{
    return S::of().isEnglish() ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : QLocale(QLocale::Arabic, QLocale::SaudiArabia);
}
} // namespace

DatePickerDialog::DatePickerDialog(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent)
    : OverlayDialog(parent)
    , m_headerIcon(new QLabel)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_day(new QLabel)
    , m_calendar(new QCalendarWidget)
    , m_cancel(new QPushButton)
    , m_ok(new QPushButton)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    setCardWidthRange(340, 420);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px;"
                                          " background: rgba(255, 255, 255, 40); }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    QFrame *header = DialogHeader::build(QStringLiteral("datePickerHeader"), Theme::primary, Theme::accent, m_headerIcon,
                                         m_title, m_close, 12);

    m_day->setObjectName(QStringLiteral("pickedDayText"));
    m_day->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));

    m_calendar->setObjectName(QStringLiteral("dayCalendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range is set before any day is selected, as the calendar keeps its selection within it.
    m_calendar->setDateRange(first, last);
    m_calendar->setMinimumHeight(260);
    QPalette calendarPalette = m_calendar->palette();
    // Both groups are coloured so that the chosen day looks the same when the window is not the
    // active one.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        calendarPalette.setColor(group, QPalette::Highlight, Theme::primary);
        calendarPalette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    m_calendar->setPalette(calendarPalette);
    // The calendar's inner view keeps the platform's highlight unless it is given its own.
    if (auto *view = m_calendar->findChild<QAbstractItemView *>())
        view->setPalette(calendarPalette);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok->setObjectName(QStringLiteral("okButton"));
    QHBoxLayout *buttons = FormParts::footer(
        m_cancel, m_ok, {.row = {FormParts::FooterWidths::AtEnd, QMargins(), 10}, .saveDisabled = Theme::primaryLight});
    m_ok->setObjectName(QStringLiteral("okButton"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 18);
    body->setSpacing(8);
    body->addWidget(m_day);
    body->addWidget(m_calendar, 1);
    body->addSpacing(6);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePickerDialog::selectDay);
    // Sent by a double click or the Enter key: the day is taken over first, so that confirm()
    // reports this one.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &day) {
        selectDay(day);
        confirm();
    });
    // Catches the changes that come without a click, such as moving through the days with the
    // arrow keys.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { selectDay(m_calendar->selectedDate()); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_ok, &QPushButton::clicked, this, &DatePickerDialog::confirm);

    retranslate();
    m_calendar->setSelectedDate(initial);
    // The day is read back from the calendar instead of using initial, so the text names the day
    // the calendar really holds.
    selectDay(m_calendar->selectedDate());
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

// Can be called again while the dialog is open: the chosen day stays, and the closing selectDay()
// rewrites its text in the new locale.
void DatePickerDialog::retranslate()
{
    m_title->setText(S::t("Select date", "اختر التاريخ"));
    m_headerIcon->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Qt::white, 24));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 18));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_ok->setText(S::t("OK", "موافق"));
    // The week's first day before the locale: only then does the calendar move its
    // selection along with the re-laid weeks.
    const QLocale locale = datePickerLocale();
    m_calendar->setFirstDayOfWeek(locale.firstDayOfWeek());
    m_calendar->setLocale(locale);
    m_calendar->setLayoutDirection(S::layoutDirection());
    selectDay(m_calendar->selectedDate());
}

// Takes a day from the first to the last one, both included. Any other day, or an invalid one,
// leaves calendar and text as they were.
void DatePickerDialog::selectDay(const QDate &day)
{
    if (!day.isValid() || day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return;
    // setSelectedDate() sends selectionChanged, which calls this method again with the same day.
    // The comparison ends that round: on the second entry the days are equal and only the text is
    // written.
    if (m_calendar->selectedDate() != day)
        m_calendar->setSelectedDate(day);
    m_day->setText(datePickerLocale().toString(day, QStringLiteral("d MMM yyyy")));
}

void DatePickerDialog::confirm()
{
    // A double click followed by another confirmation must not report twice: once the dialog is
    // closed, nothing more is sent.
    if (isClosed())
        return;
    // The day is copied before done(), so what picked() carries does not depend on the calendar
    // after the closing.
    const QDate day = m_calendar->selectedDate();
    done(True);
    Q_EMIT picked(day);
}
