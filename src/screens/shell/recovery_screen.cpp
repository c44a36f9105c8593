/*
 * Takes a recovering device through eleven table downloads and one closing step, showing progress,
 * failures and finished steps on a card. The first show event queues start(), and runStep() hands
 * the remaining table names to the sync service with a callback; onStepDone() answers after a
 * table whether the next is wanted. finish() then reloads or seeds the data, clears the pending
 * recovery and opens "/login". A failure ends the run in fail(), and retry() resumes at the failed
 * step. Progress lives in a few members that refresh() draws from, so they must be set before it
 * is called.
 */
#include "screens/shell/recovery_screen.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/shell/brand_entrance.h"
#include "screens/shell/round_logo.h"
#include "screens/shell/screen_background.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/account_helper.h"
#include "services/sync/sync_service.h"
#include "widgets/glyphs.h"
#include "widgets/progress_ring.h"
#include "widgets/shadow_card.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// One download: the table asked for and the label shown for it.
struct Step
{
    // The name exactly as recoverTables() receives it, so it is not display text.
    const char *table;
    TextPair text;
};

// A position here is the step number used throughout the class, and the order is the download
// order. The bound rejects an extra entry at compile time, but a missing one still compiles and
// leaves a null table name at the end, so kStepCount has to change together with the list.
const Step kSteps[DeviceRecoveryScreen::kStepCount] = {
    {"users", {"Users", "المستخدمين"}},
    {"items", {"Products", "المنتجات"}},
    {"categories", {"Categories", "الفئات"}},
    {"units", {"Units", "الوحدات"}},
    {"accounts", {"Accounts", "الحسابات"}},
    {"financial_periods", {"Syncing financial data", "مزامنة البيانات المالية"}},
    {"sessions", {"End Shift", "إغلاق الجلسة"}},
    {"sales", {"Sales", "مبيعات"}},
    {"purchases", {"Purchases", "مشتريات"}},
    {"bonds", {"Bonds", "السندات"}},
    {"stock_movements", {"Stock Movements", "تحركات المحزون"}},
};

// The step after the downloads: the starting data, or the reload of what came down.
constexpr int kFinalStep = DeviceRecoveryScreen::kStepCount;

} // namespace

// Builds the fixed layout once; later changes only set texts, pixmaps and visibility. The
// background tint is the primary colour at alpha 26 of 255, about 10 %.
DeviceRecoveryScreen::DeviceRecoveryScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_router(router)
    , m_titleBar(new TitleBar(QString(), false, false, false, this))
    , m_body(new ScreenBackground(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 26), this))
{
    setObjectName(QStringLiteral("recoveryScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    // Has no parent yet: setWidget() on the scroll area below takes ownership of it.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("recoveryContent"));
    m_logo = new RoundLogo(120, 0, m_content);
    m_title = new QLabel(m_content);
    m_title->setObjectName(QStringLiteral("recoveryTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = Theme::font(Theme::TextStyle::HeadlineMedium);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::primary)));
    m_subtitle = new QLabel(m_content);
    m_subtitle->setObjectName(QStringLiteral("recoverySubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 8, 24, 8);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_subtitle);
    column->addSpacing(14);
    column->addWidget(buildCard(), 0, Qt::AlignHCenter);
    column->addStretch(1);

    // A short window scrolls the column instead of growing.
    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("recoveryScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The last selector reaches m_content, which sits below the scroll area's viewport. Without it
    // the fill that a scroll area gives its widget would cover the tinted background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(m_content);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body, 1);

    // Must follow buildCard(), because it ends in refresh(), which writes to the ring, the labels
    // and the rows created there.
    retranslate();
    startAnimations();
}

// Creates the card as a child of m_content, which therefore has to exist before the call.
// Everything that depends on progress is left blank here and filled by refresh().
QWidget *DeviceRecoveryScreen::buildCard()
{
    auto *card = new ShadowCard(QMarginsF(8, 6, 8, 10), 20, 4, m_content);
    card->setObjectName(QStringLiteral("recoveryCard"));
    card->setFixedWidth(440);
    m_ring = new ProgressRing(card);
    m_ring->setObjectName(QStringLiteral("recoveryProgress"));
    m_ring->setFixedSize(120, 120);

    m_stepIcon = new QLabel(card);
    m_stepLabel = new QLabel(card);
    m_stepLabel->setObjectName(QStringLiteral("recoveryStep"));
    m_stepLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(Theme::cssColor(Theme::primaryDark)));
    m_spinner = new Spinner(Theme::primary, 16, card);
    auto *stepRow = new QHBoxLayout;
    stepRow->setSpacing(8);
    stepRow->addStretch(1);
    stepRow->addWidget(m_stepIcon);
    stepRow->addWidget(m_stepLabel);
    stepRow->addWidget(m_spinner);
    stepRow->addStretch(1);

    m_failureBox = new QFrame(card);
    m_failureBox->setObjectName(QStringLiteral("recoveryFailure"));
    // The id selector keeps the border and background on the frame; plain properties without a
    // selector would also apply to the label and button inside it.
    m_failureBox->setStyleSheet(QStringLiteral("#recoveryFailure { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Red, 50)), Theme::cssColor(Theme::shade(Swatch::Red, 200))));
    m_failureText = new QLabel(m_failureBox);
    m_failureText->setObjectName(QStringLiteral("recoveryFailureText"));
    m_failureText->setWordWrap(true);
    m_failureText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent; border: none;")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Red, 800))));
    m_retry = new QPushButton(m_failureBox);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                          " font-size: 14px; font-weight: 700; padding: 8px 22px; }"
                                          "QPushButton:hover { background: %2; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Red, 600)), Theme::cssColor(Theme::shade(Swatch::Red, 800))));
    connect(m_retry, &QPushButton::clicked, this, &DeviceRecoveryScreen::retry);
    auto *failureLayout = new QVBoxLayout(m_failureBox);
    failureLayout->setContentsMargins(14, 12, 14, 12);
    failureLayout->setSpacing(10);
    failureLayout->addWidget(m_failureText);
    failureLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_failureBox->hide();

    m_completedHeading = new QLabel(card);
    m_completedHeading->setObjectName(QStringLiteral("completedHeading"));
    m_completedHeading->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 700;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    auto *completed = new QVBoxLayout;
    completed->setSpacing(6);
    completed->addWidget(m_completedHeading);
    // The three lists grow together, so index i means step i in each of them, and refresh() relies
    // on that when it fills a row.
    for (int i = 0; i < kListedSteps; ++i) {
        auto *row = new QWidget(card);
        auto *icon = new QLabel(row);
        auto *text = new QLabel(row);
        text->setObjectName(QStringLiteral("completedStep%1").arg(i));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(icon);
        rowLayout->addWidget(text, 1);
        completed->addWidget(row);
        m_completedRows.append(row);
        m_completedIcons.append(icon);
        m_completedTexts.append(text);
    }
    m_more = new QLabel(card);
    m_more->setObjectName(QStringLiteral("moreSteps"));
    m_more->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-style: italic;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    completed->addWidget(m_more);

    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(36, 22, 36, 26);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    cardLayout->addLayout(stepRow);
    cardLayout->addWidget(m_failureBox);
    cardLayout->addLayout(completed);
    return card;
}

// The index is not checked. kFinalStep is 11, one past the last entry, so callers have to sort out
// that case before asking for a table or a label.
QString DeviceRecoveryScreen::tableOf(int step)
{
    return QString::fromLatin1(kSteps[step].table);
}

QString DeviceRecoveryScreen::labelOf(int step)
{
    return kSteps[step].text.shown();
}

// A widget can be shown more than once, for example after being hidden, so m_started lets only the
// first show begin the downloads. The zero timer leaves the start to the event loop, and with this
// screen as its context it does not fire once the screen is destroyed.
void DeviceRecoveryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, &DeviceRecoveryScreen::start);
}

void DeviceRecoveryScreen::start()
{
    runStep(0);
}

// Begins or resumes the sequence at a given step. Later tables of the same run do not come back
// through here: onStepDone() moves the display on by itself.
void DeviceRecoveryScreen::runStep(int step)
{
    if (step == kFinalStep)
        return finish();
    // A screen that is no longer shown stops between tables.
    if (!m_router.isOnTop(this))
        return;
    showStep(step);
    // The tables from this step on, each downloaded while the one before is stored.
    QStringList tables;
    // A retry at step 3 asks for "units" to "stock_movements", eight tables, and leaves the three
    // finished ones alone.
    for (int i = step; i < kStepCount; ++i)
        tables.append(tableOf(i));
    // The lambda keeps its own copy of the step and raises it after each call, which is why it is
    // mutable. The numbering holds only with one call per table, in list order: started at 3, the
    // first call reports step 3, the second step 4.
    m_app.databaseService().syncService().recoverTables(
        tables, this, [this, step](const TableDownloadResult &result) mutable { return onStepDone(step++, result); });
}

// Marks a table as under way and drops an earlier failure. The ring counts the current table too:
// step 0 gives 1/11, shown as 9, and step 10 gives 1. m_completed stays as it is, so the list of
// finished steps survives a retry.
void DeviceRecoveryScreen::showStep(int step)
{
    m_current = step;
    m_failedStep = -1;
    m_progress = qreal(step + 1) / kStepCount;
    refresh();
}

bool DeviceRecoveryScreen::onStepDone(int step, const TableDownloadResult &result)
{
    if (!result.ok) {
        fail(step, result.error, result.reason);
        return false;
    }
    // Counted and drawn before the check for the top screen, so a table that arrived is listed
    // even if the run stops here.
    m_completed = step + 1;
    refresh();
    // After step 10 there is no further table to show, so control passes to the closing step, and
    // the callback's answer is no longer needed for more downloads.
    if (step + 1 == kFinalStep) {
        finish();
        return false;
    }
    if (!m_router.isOnTop(this))
        return false;
    showStep(step + 1);
    return true;
}

// Runs even when another screen lies on top; only the route change at the end depends on that. An
// exception from the account count, the seeding or the service calls becomes a failure of
// kFinalStep, which retry() can repeat.
void DeviceRecoveryScreen::finish()
{
    DatabaseService &service = m_app.databaseService();
    try {
        // Every table answered: no account means the server holds no shop yet. The
        // count fails loudly (unlike the list, which reads a failure as "none"), so an
        // unreadable chart is never taken for an empty one and seeded over.
        if (service.rows().accounts().count() > 0)
            service.applicationStarted();
        else
            EnhancedSalesExtension::initDeviceData(service);
        // Comes last in the block, so an exception in the lines above leaves the recovery pending.
        service.syncService().finishRecovery();
    } catch (const std::exception &e) {
        return fail(kFinalStep, QString::fromUtf8(e.what()));
    }
    // Set before refresh(), which hides the spinner on it.
    m_finished = true;
    m_failedStep = -1;
    refresh();
    Q_EMIT finished();
    if (m_router.isOnTop(this))
        m_router.replace(QStringLiteral("/login"));
}

// Stores the raw parts of the message and leaves the wording to refresh(), so a language change
// can rebuild it. The reason is overwritten on every failure; when none is passed, one left by an
// earlier step cannot reappear. The signal goes out last, when failedStep() already gives the new
// value.
void DeviceRecoveryScreen::fail(int step, const QString &error, const TextPair &reason)
{
    m_failedStep = step;
    m_failure = error;
    m_failureReason = reason;
    refresh();
    Q_EMIT stepFailed(step);
}

void DeviceRecoveryScreen::retry()
{
    // Without a waiting failure the call does nothing, and since the step is cleared below, a
    // second click is ignored too.
    if (m_failedStep < 0)
        return;
    const int step = m_failedStep;
    m_failedStep = -1;
    if (step == kFinalStep) {
        // Table steps are redrawn by showStep(); the closing step does not pass through it and
        // needs its own call.
        refresh();
        finish();
    } else {
        runStep(step);
    }
}

// Rebuilds all that depends on progress or language from the members alone, so it may be called at
// any time and repeatedly.
void DeviceRecoveryScreen::refresh()
{
    const qreal dpr = devicePixelRatioF();
    m_ring->setValue(m_progress, int(m_progress * 100));
    m_stepIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Sync, Theme::primary, 18, false, Qt::LeftToRight, dpr));
    // Before the first step m_current is -1, which must not reach labelOf(). During the closing
    // step the last table's label stays.
    m_stepLabel->setText(m_current < 0 ? S::t("Initializing...", "تهيئة...") : labelOf(qMin(m_current, kStepCount - 1)));
    const bool failed = m_failedStep >= 0;
    m_spinner->setVisible(!failed && !m_finished);
    m_failureBox->setVisible(failed);
    if (failed) {
        // A given reason is shown in the active language, while the plain error text stays as it
        // was received.
        const QString why = m_failureReason.given() ? m_failureReason.shown() : m_failure;
        // The closing step has its own sentence because it has no label. The two-argument arg()
        // fills both places in one pass, so a percent sign in the error is not taken for a
        // placeholder.
        const QString text = m_failedStep == kFinalStep
                                 ? S::t("The starting data could not be created: %1", "تعذّر إنشاء البيانات الأولية: %1").arg(why)
                                 : S::t("%1 could not be downloaded: %2", "تعذّر تنزيل %1: %2").arg(labelOf(m_failedStep), why);
        m_failureText->setText(text);
    }
    m_retry->setText(S::t("Retry", "إعادة المحاولة"));

    m_completedHeading->setText(S::t("Completed Steps", "الخطوات المكتملة"));
    m_completedHeading->setVisible(m_completed > 0);
    for (int i = 0; i < kListedSteps; ++i) {
        const bool shown = i < m_completed;
        m_completedRows[i]->setVisible(shown);
        if (shown) {
            m_completedTexts[i]->setText(labelOf(i));
            m_completedIcons[i]->setPixmap(Glyphs::pixmap(Glyph::CheckCircle, Theme::shade(Swatch::Green, 600), 18, dpr));
        }
    }
    // With eight steps done, five are listed and the line reads "and 3 more..."; up to five, the
    // difference is zero or negative and the line is hidden.
    const int more = m_completed - kListedSteps;
    m_more->setVisible(more > 0);
    if (more > 0)
        m_more->setText(S::t("and ", "و ") + QString::number(more) + S::t(" more...", " أخرى..."));
}

void DeviceRecoveryScreen::retranslate()
{
    m_title->setText(S::t("Device Recovery", "استرداد الجهاز"));
    m_subtitle->setText(S::t("Syncing your device data, please wait...", "مزامنة بيانات جهازك، يرجى الانتظار..."));
    refresh();
}

void DeviceRecoveryScreen::startAnimations()
{
    BrandEntrance::play(m_body, m_content, m_logo);
}
