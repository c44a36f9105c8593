/*
 * Polls a running job and shows its state in a small panel. watch() takes the token and starts a
 * 100 ms timer, each tick runs refresh(), and refresh() turns the token's progress into label text
 * and a bar position. stop() drops the token and hides the panel, and follow() picks between the
 * two for an owner that just passes its current token. The cancel button only emits a signal: the
 * panel goes on watching until stop() is called.
 */
#include "widgets/job_progress.h"

#include "l10n/s.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Groups the digits the English way whatever the interface language, so 12345 reads "12,345". The
// locale is built once, on the first call.
QString count(qint64 value)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(value);
}
} // namespace

JobProgress::JobProgress(const QColor &accent, QWidget *parent)
    : QFrame(parent)
    , m_spinner(new Spinner(accent, 26, this))
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("jobProgress"));
    setMinimumHeight(56);
    // The id selector keeps the border to the panel itself: QLabel is a QFrame too, and a plain
    // QFrame rule would frame the label as well.
    setStyleSheet(QStringLiteral("QFrame#jobProgress { background: white; border: 1px solid %1; border-radius: 12px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_label->setObjectName(QStringLiteral("jobProgressText"));
    m_label->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; color: %1; border: none; background: transparent;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_bar->setObjectName(QStringLiteral("jobProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                        " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)), Theme::cssColor(accent)));
    m_cancel->setObjectName(QStringLiteral("jobCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumHeight(38);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; font-size: 14px; font-weight: 700;"
                                           " border: 1px solid %1; border-radius: 10px; padding: 4px 18px; }"
                                           " QPushButton:hover { background: %2; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700)),
                                     Theme::cssColor(Theme::shade(Swatch::Red, 50))));
    connect(m_cancel, &QPushButton::clicked, this, &JobProgress::cancelRequested);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_label);
    texts->addWidget(m_bar);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    layout->setSpacing(14);
    layout->addWidget(m_spinner, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    layout->addWidget(m_cancel, 0, Qt::AlignVCenter);

    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &JobProgress::refresh);
    // Needs the label and the button in place. No token is held yet, so the label gets the text of
    // a default progress.
    retranslate();
    hide();
}

void JobProgress::watch(JobTokenPtr token)
{
    m_token = std::move(token);
    // Read once before showing, or the panel would carry the previous text until the first tick.
    refresh();
    m_timer->start();
    show();
}

void JobProgress::stop()
{
    m_timer->stop();
    m_token.reset();
    hide();
}

// Meant to be called repeatedly. While one token is watched another is not taken over: a null
// token, or stop(), has to come in between.
void JobProgress::follow(const JobTokenPtr &token)
{
    if (!token)
        stop();
    else if (!isWatching())
        watch(token);
}

QString JobProgress::describe(const JobToken::Progress &progress)
{
    // With 300 of 1200 lines done this gives "Laying out the lines: 300 of 1,200". A total of zero
    // leaves the bare heading, and a count past the total is shown as the total.
    const auto counted = [&progress](const char *english, const char *arabic) {
        QString text = S::t(english, arabic);
        if (progress.total > 0)
            text += QStringLiteral(": ") + S::t(QStringLiteral("%1 of %2"), QStringLiteral("%1 من %2"))
                                               .arg(count(std::min(progress.done, progress.total)), count(progress.total));
        return text;
    };
    switch (progress.stage) {
    // Falls out to the last return, which also answers for a value outside the enumeration.
    case JobToken::Stage::Starting:
        break;
    case JobToken::Stage::Reading:
        return S::t("Reading the documents ...", "جارٍ قراءة المستندات...");
    case JobToken::Stage::Analysing:
        return progress.total > 0 ? counted("Analysing the items", "تحليل الأصناف")
                                  : S::t("Analysing the items ...", "جارٍ تحليل الأصناف...");
    case JobToken::Stage::Lines:
        return counted("Laying out the lines", "ترتيب الأسطر");
    case JobToken::Stage::Pages:
        return counted("Writing the pages", "كتابة الصفحات");
    }
    return S::t("Preparing ...", "جارٍ التحضير...");
}

QString JobProgress::text() const
{
    return m_label->text();
}

void JobProgress::refresh()
{
    if (!m_token)
        return;
    const JobToken::Progress progress = m_token->progress();
    m_label->setText(describe(progress));
    // Both branches set the range, since a job may pass from an unknown total to a known one and
    // back between stages.
    if (progress.total > 0) {
        m_bar->setRange(0, 1000);
        // In thousandths, so large totals still fit the bar's int: 300 of 1200 gives 300000 / 1200
        // = 250. Multiplying comes first, because 300 / 1200 in whole numbers is already 0.
        m_bar->setValue(int(1000 * std::min(progress.done, progress.total) / progress.total));
    } else {
        m_bar->setRange(0, 0); // moves to and fro
    }
}

void JobProgress::retranslate()
{
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    // A job under way keeps its current stage and counts, only in the new language.
    if (m_token)
        refresh();
    else
        m_label->setText(describe({}));
}

void JobProgress::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}
