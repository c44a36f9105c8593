/*
 * Lets the user choose a start and a finish day and tells the owning page whether they form a
 * valid period. The two optional days and two flags, one for a form already checked and one for a
 * refused span, are the whole state, and refresh() derives the fields' text, colours and messages
 * from them. A picked day goes through setStart() or setEnd(), which redraw and then emit
 * changed(). The page calls check() before it uses the days.
 */
#include "screens/reports/report_period_card.h"

#include "l10n/s.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

ReportPeriodCard::ReportPeriodCard(TextPair title, QWidget *parent)
    : QFrame(parent)
    , m_titleText(title)
    , m_title(new QLabel)
    , m_startLabel(new QLabel)
    , m_endLabel(new QLabel)
    , m_startField(new QPushButton)
    , m_endField(new QPushButton)
    , m_startMessage(new QLabel)
    , m_endMessage(new QLabel)
    , m_spanMessage(new QLabel)
    , m_arrow(new QLabel)
{
    // The style sheet selects the card by this name, so the rounded border is not drawn around the
    // labels and buttons inside it.
    setObjectName(QStringLiteral("reportPeriodCard"));
    setStyleSheet(QStringLiteral("QFrame#reportPeriodCard { background: white; border-radius: 14px; border: 1px solid %1; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1; border: none;")
                               .arg(Theme::cssColor(Theme::primaryDark)));
    const QString labelCss = QStringLiteral("font-size: 14px; color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700)));
    const QString messageCss = QStringLiteral("font-size: 13px; color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700)));
    for (QLabel *label : {m_startLabel, m_endLabel})
        label->setStyleSheet(labelCss);
    for (QLabel *label : {m_startMessage, m_endMessage, m_spanMessage}) {
        label->setStyleSheet(messageCss);
        label->setWordWrap(true);
        label->hide();
    }
    m_startField->setObjectName(QStringLiteral("reportStart"));
    m_endField->setObjectName(QStringLiteral("reportEnd"));
    m_startMessage->setObjectName(QStringLiteral("reportStartMessage"));
    m_endMessage->setObjectName(QStringLiteral("reportEndMessage"));
    m_spanMessage->setObjectName(QStringLiteral("reportSpanMessage"));
    for (QPushButton *field : {m_startField, m_endField}) {
        field->setMinimumHeight(48);
        field->setCursor(Qt::PointingHandCursor);
    }
    connect(m_startField, &QPushButton::clicked, this, [this] { pickDay(true); });
    connect(m_endField, &QPushButton::clicked, this, [this] { pickDay(false); });

    m_arrow->setStyleSheet(QStringLiteral("font-size: 22px; border: none; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->addWidget(m_startLabel, 0, 0);
    grid->addWidget(m_endLabel, 0, 2);
    grid->addWidget(m_startField, 1, 0);
    grid->addWidget(m_arrow, 1, 1);
    grid->addWidget(m_endField, 1, 2);
    grid->addWidget(m_startMessage, 2, 0);
    grid->addWidget(m_endMessage, 2, 2);
    // Both field columns stretch equally while the arrow's column keeps its own width, so the
    // fields stay the same size and each message stays under its field.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addLayout(grid);
    layout->addWidget(m_spanMessage);
    // Comes last, as it writes texts into widgets that must exist by then.
    retranslate();
}

QString ReportPeriodCard::startError() const
{
    // isHidden() tells whether the message itself was hidden, so the answer is right even while
    // the card or its page is not on screen; isVisible() would be false then.
    return m_startMessage->isHidden() ? QString() : m_startMessage->text();
}

QString ReportPeriodCard::endError() const
{
    return m_endMessage->isHidden() ? QString() : m_endMessage->text();
}

QString ReportPeriodCard::spanError() const
{
    return m_spanMessage->isHidden() ? QString() : m_spanMessage->text();
}

void ReportPeriodCard::setStart(const std::optional<QDate> &day)
{
    m_start = day;
    // The refusal belonged to the old pair of days, so it goes until the next check(). m_checked
    // stays set, so a day cleared after a check shows its "required" message at once.
    m_spanRefused = false;
    refresh();
    Q_EMIT changed();
}

void ReportPeriodCard::setEnd(const std::optional<QDate> &day)
{
    m_end = day;
    m_spanRefused = false;
    refresh();
    Q_EMIT changed();
}

bool ReportPeriodCard::check()
{
    m_checked = true;
    // The days are compared only when both are set. A start of 2025-03-10 with an end of
    // 2025-03-05 is refused, and the same day twice passes. With one day missing there is no span
    // refusal, but check() still answers false and that field's message shows.
    m_spanRefused = m_start && m_end && *m_start > *m_end;
    refresh();
    return m_start && m_end && !m_spanRefused;
}

void ReportPeriodCard::pickDay(bool forStart)
{
    const QDate today = QDate::currentDate();
    const std::optional<QDate> current = forStart ? m_start : m_end;
    // Opens on the day already chosen, or today if there is none, and takes days from kDaysBack
    // ago up to today. open() returns at once, so the choice arrives later through picked().
    auto *dialog = new DatePickerDialog(current.value_or(today), today.addDays(-kDaysBack), today, window());
    QPointer<ReportPeriodCard> self(this);
    connect(dialog, &DatePickerDialog::picked, this, [self, forStart](const QDate &day) {
        if (!self)
            return;
        if (forStart)
            self->setStart(day);
        else
            self->setEnd(day);
    });
    dialog->open();
}

void ReportPeriodCard::retranslate()
{
    m_title->setText(m_titleText.shown());
    m_startLabel->setText(S::t("Start Time", "وقت البدء"));
    m_endLabel->setText(S::t("Finish Time", "وقت الانتهاء"));
    refresh();
}

void ReportPeriodCard::refresh()
{
    const QString required = S::t("Field is required", "الحقل مطلوب");
    m_startMessage->setText(required);
    m_endMessage->setText(required);
    // A new form stays free of complaints: an empty field is reported only after the first
    // check().
    m_startMessage->setVisible(m_checked && !m_start);
    m_endMessage->setVisible(m_checked && !m_end);
    m_spanMessage->setText(S::t("The start date must be on or before the end date",
                                "يجب أن يكون تاريخ البدء قبل تاريخ الانتهاء أو مساوياً له"));
    m_spanMessage->setVisible(m_spanRefused);

    const QString green = Theme::cssColor(Theme::shade(Swatch::Green, 700));
    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 500));
    const QString pick = S::t("Choose a day", "اختر يوماً");
    for (auto [field, day] : {std::pair{m_startField, m_start}, std::pair{m_endField, m_end}}) {
        // The C locale writes Latin digits in either interface language.
        field->setText(day ? QLocale::c().toString(*day, QStringLiteral("yyyy-MM-dd")) : pick);
        field->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 14px; font-size: 16px; color: %1;"
                                            " background: %2; border: 1px solid %1; border-radius: 10px; }")
                                 .arg(day ? green : grey, Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    }

    // From the start to the finish, whichever side the start is on.
    m_arrow->setText(QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("←") : QStringLiteral("→"));
}
