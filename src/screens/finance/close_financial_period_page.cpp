/*
 * Leads the user from an open period through its computed balances to closing it. A stack shows
 * one of four pages: loading, chooser, computing, ready. Without a given period the page reads the
 * open ones and waits for a choice; with one it goes straight to computing, where the store reader
 * gathers the figures and validation fills m_messages. Closing is possible only while m_messages
 * is empty. The chooser and ready pages are rebuilt from the members whenever they are shown, and
 * a successful close ends with closeRequested.
 */
#include "screens/finance/close_financial_period_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/close_period_confirm_dialog.h"
#include "screens/finance/financial_period_parts.h"
#include "screens/finance/open_period_card.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/list_filters.h"
#include "services/save_failure.h"
#include "services/store_reader.h"
#include "utils/log_categories.h"
#include "widgets/button_spinner.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using Theme::Swatch;

namespace {

// The values are positions in m_stack. The constructor adds its pages in this order, and
// showChooser and showReady put their replacements back at the same position.
enum ClosePageStack { CloseStackLoading, CloseStackChooser, CloseStackComputing, CloseStackReady };

} // namespace

CloseFinancialPeriodPage::CloseFinancialPeriodPage(AppProvider &app, std::optional<FinancialPeriod> selectedPeriod,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(std::move(selectedPeriod))
    , m_stack(new QStackedWidget)
    , m_loadingText(new QLabel)
    , m_computingText(new QLabel)
{
    setObjectName(QStringLiteral("closePeriodPage"));
    // Opened with a period the page computes first, without one it reads the open periods.
    m_periodsLoading = !m_period;
    m_balancesLoading = m_period.has_value();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds a page with a spinner above a text. The labels are members, passed in from outside,
    // because retranslate sets their texts later.
    auto waiting = [&](QLabel *text, const char *name) {
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->addStretch(1);
        l->addWidget(new Spinner(Theme::primary, 36), 0, Qt::AlignHCenter);
        text->setObjectName(QString::fromLatin1(name));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        l->addWidget(text, 0, Qt::AlignHCenter);
        l->addStretch(1);
        return box;
    };
    // The two blank widgets hold the chooser and ready positions until the first real page
    // replaces them; without them the computing page would not sit at its enum position.
    m_stack->addWidget(waiting(m_loadingText, "closeLoadingText"));
    m_stack->addWidget(new QWidget);
    m_stack->addWidget(waiting(m_computingText, "closeComputingText"));
    m_stack->addWidget(new QWidget);
    layout->addWidget(m_stack);
    m_stack->setCurrentIndex(m_period ? CloseStackComputing : CloseStackLoading);
    connect(&app, &AppProvider::localeChanged, this, &CloseFinancialPeriodPage::retranslate);
    retranslate();
}

// Derived rather than stored: m_period separates the first two states from the last two, and one
// loading flag decides within each pair. Whoever changes m_period must therefore keep the matching
// flag right.
CloseFinancialPeriodPage::State CloseFinancialPeriodPage::state() const
{
    if (!m_period)
        return m_periodsLoading ? State::LoadingPeriods : State::Choosing;
    return m_balancesLoading ? State::Computing : State::Ready;
}

void CloseFinancialPeriodPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The work waits for the next turn of the event loop so that the showing can finish first,
    // which matters for loadOpenPeriods, as it reads in the calling thread. With the page as
    // context, the call is dropped if the page is destroyed before.
    QTimer::singleShot(0, this, [this] {
        if (m_period)
            computeBalances();
        else
            loadOpenPeriods();
    });
}

void CloseFinancialPeriodPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CloseFinancialPeriodPage::retranslate()
{
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    m_computingText->setText(S::t("Calculating account balances...", "جارٍ حساب أرصدة الحسابات..."));
    // The texts of these two pages are set while they are built, so a new language needs a new
    // page. Only the one on display is rebuilt; showChooser and showReady build afresh anyway when
    // the other is needed.
    if (m_chooser && m_stack->currentWidget() == m_chooser)
        showChooser();
    if (m_ready && m_stack->currentWidget() == m_ready)
        showReady();
}

// ---- choosing ----

void CloseFinancialPeriodPage::loadOpenPeriods()
{
    // Also the slot of both refresh buttons. When the read throws, the assignment does not take
    // place: m_openPeriods keeps its earlier content, and the chooser is built from that under the
    // error message.
    m_periodsLoading = true;
    m_balancesLoading = false;
    m_stack->setCurrentIndex(CloseStackLoading);
    try {
        m_openPeriods = m_app.databaseService().rows().periods().find(Filters::openPeriods());
    } catch (const std::exception &) {
        FloatingMessage::show(this, S::t("Error loading data", "خطأ في تحميل البيانات"), FloatingMessage::Kind::Error);
    }
    m_periodsLoading = false;
    showChooser();
}

// Builds the whole page first and swaps it in at the end, so the stack keeps its old page until
// the new one is complete.
void CloseFinancialPeriodPage::showChooser()
{
    auto *chooser = new QWidget;
    chooser->setObjectName(QStringLiteral("closeChooser"));
    auto *layout = new QVBoxLayout(chooser);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    if (m_openPeriods.empty()) {
        layout->addStretch(1);
        auto *picture = new QLabel;
        picture->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Swatch::Grey, 400), 72));
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        auto *text = new QLabel(S::t("No Open Periods Found", "لم يتم العثور على فترات مفتوحة"));
        text->setObjectName(QStringLiteral("closeNoOpenPeriods"));
        text->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        layout->addWidget(text, 0, Qt::AlignHCenter);
        auto *refresh = new QPushButton(S::t("Refresh", "تحديث"));
        refresh->setObjectName(QStringLiteral("closeRefresh"));
        refresh->setCursor(Qt::PointingHandCursor);
        refresh->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                              " padding: 8px 20px; font-weight: bold; }")
                                   .arg(Theme::cssColor(Theme::primary)));
        connect(refresh, &QPushButton::clicked, this, &CloseFinancialPeriodPage::loadOpenPeriods);
        layout->addWidget(refresh, 0, Qt::AlignHCenter);
        layout->addStretch(1);
    } else {
        auto *header = new QHBoxLayout;
        auto *title = new QLabel(S::t("Select Period to Close", "اختر الفترة لإغلاقها"));
        title->setObjectName(QStringLiteral("closeChooserTitle"));
        title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
        auto *refresh = new QPushButton;
        refresh->setObjectName(QStringLiteral("closeRefresh"));
        refresh->setToolTip(S::t("Refresh", "تحديث"));
        refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        refresh->setFlat(true);
        connect(refresh, &QPushButton::clicked, this, &CloseFinancialPeriodPage::loadOpenPeriods);
        header->addWidget(title, 1);
        header->addWidget(refresh);
        layout->addLayout(header);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *host = new QWidget;
        auto *list = new QVBoxLayout(host);
        list->setContentsMargins(0, 0, 6, 0);
        list->setSpacing(10);
        // Each card's callback holds its own copy of the period, since a refresh replaces
        // m_openPeriods while the old cards may still exist.
        for (const FinancialPeriod &p : m_openPeriods)
            list->addWidget(new OpenPeriodCard(p, [this, p] { choosePeriod(p); }));
        list->addStretch(1);
        scroll->setWidget(host);
        layout->addWidget(scroll, 1);
    }
    // This can run inside the click of a refresh button on the old chooser, so that page is
    // deleted later; deleting it at once would destroy the sender during its own signal. The blank
    // placeholder sends nothing and can go immediately.
    if (m_chooser) {
        m_stack->removeWidget(m_chooser);
        m_chooser->deleteLater();
    } else {
        QWidget *placeholder = m_stack->widget(CloseStackChooser);
        m_stack->removeWidget(placeholder);
        delete placeholder;
    }
    m_chooser = chooser;
    // Removing position 1 moves the ready page from 3 to 2; inserting at 1 moves it back to 3, so
    // the enum stays valid.
    m_stack->insertWidget(CloseStackChooser, m_chooser);
    m_stack->setCurrentWidget(m_chooser);
}

void CloseFinancialPeriodPage::choosePeriod(const FinancialPeriod &period)
{
    // The first choice wins: a second click before the computing page appears must not swap the
    // period under a calculation already queued.
    if (m_period)
        return;
    m_period = period;
    m_balancesLoading = true;
    // Queued, so the card's click handler returns before the calculation starts.
    QTimer::singleShot(0, this, &CloseFinancialPeriodPage::computeBalances);
    m_stack->setCurrentIndex(CloseStackComputing);
}

// ---- computing ----

void CloseFinancialPeriodPage::computeBalances()
{
    if (!m_period)
        return;
    m_balancesLoading = true;
    // Messages from an earlier run would otherwise keep the close button disabled, even after a
    // calculation that finds nothing wrong.
    m_messages.clear();
    m_stack->setCurrentIndex(CloseStackComputing);
    // The figures the close will store (every account's balance over all the vouchers up
    // to the period's end, the period's own revenue and expenses): a long read, made by the
    // store reader from a copy of the chart.
    using Figures = FinancialPeriodHelper::ClosingFigures;
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime start = m_period->startDate;
    const QDateTime end = m_period->endDate;
    // The callback owns the moved chart and copies of both dates, so it depends on neither
    // m_period nor the page while it reads. The results return through computed or computeFailed,
    // which fill the members.
    m_app.storeReader().run<Figures>(
        this,
        [chart = std::move(chart), start, end](const StoreRows &rows) {
            return FinancialPeriodHelper::closingFiguresOf(rows.balances(chart), start, end);
        },
        [this](Figures figures) { computed(figures); },
        [this](const QString &message) { computeFailed(message); });
}

// Takes over the figures and then validates the period. Validation is inside the try as well, so a
// failure there ends in computeFailed like a failed read and the ready page is shown just once.
void CloseFinancialPeriodPage::computed(const FinancialPeriodHelper::ClosingFigures &figures)
{
    try {
        m_balances = figures.balances;
        m_assets = figures.assets;
        m_liabilities = figures.liabilities;
        m_equity = figures.equity;
        m_revenue = figures.revenue;
        m_expenses = figures.expenses;
        m_netIncome = figures.netIncome;
        // Judged by the calendar month of the end date alone: an end on 31 December sets it, an
        // end on 30 June does not.
        m_yearEnd = m_period->endDate.date().month() == 12;
        // Replaces the list rather than adding to it; an empty result is what allows the close.
        m_messages = m_app.databaseService().financialPeriodHelper().validatePeriodForClosing(*m_period);
    } catch (const std::exception &e) {
        computeFailed(SaveFailure::readText(e));
        return;
    }
    m_balancesLoading = false;
    showReady();
}

// The error joins m_messages, so the rule that blocks closing on failed checks also blocks it when
// there are no usable figures. The ready page is still shown, with the error as one of its
// messages.
void CloseFinancialPeriodPage::computeFailed(const QString &message)
{
    m_balancesLoading = false;
    m_messages << S::t("Error calculating balances: ", "خطأ في حساب الأرصدة: ") + message;
    showReady();
}

std::vector<std::pair<QString, double>> CloseFinancialPeriodPage::listedBalances() const
{
    std::vector<std::pair<QString, double>> rows;
    for (const auto &[number, amount] : m_balances) {
        // Compared in cents, so a tiny remainder of floating-point sums does not list an account
        // whose balance comes to zero.
        if (BalanceEngine::toCents(amount) != 0)
            rows.emplace_back(number, amount);
    }
    // Account numbers are sorted as text, not by value: "110" comes before "12". That keeps an
    // account next to those sharing its leading digits.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return rows;
}

// ---- the period's column ----

void CloseFinancialPeriodPage::showReady()
{
    // Runs after a calculation, successful or not, and on a language change. Every section is
    // built anew from the members, so those must be up to date before the call.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("closeReady"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("closeColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    layout->addWidget(buildChecks());
    layout->addWidget(buildSummary());
    layout->addWidget(buildBalanceList());
    layout->addWidget(buildOptions());
    layout->addStretch(1);
    scroll->setWidget(column);
    // The buttons stay under the column, which scrolls.
    auto *ready = new QWidget;
    auto *readyLayout = new QVBoxLayout(ready);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    readyLayout->setSpacing(0);
    readyLayout->addWidget(scroll, 1);
    QWidget *buttons = buildButtons();
    buttons->layout()->setContentsMargins(16, 8, 16, 12);
    readyLayout->addWidget(buttons);

    // The same swap as in showChooser, with the old page again deleted later. This is the last
    // position, so no other page shifts.
    if (m_ready) {
        m_stack->removeWidget(m_ready);
        m_ready->deleteLater();
    } else {
        QWidget *placeholder = m_stack->widget(CloseStackReady);
        m_stack->removeWidget(placeholder);
        delete placeholder;
    }
    m_ready = ready;
    m_stack->insertWidget(CloseStackReady, m_ready);
    m_stack->setCurrentWidget(m_ready);
    // Comes last because the new buttons know nothing yet of m_messages, m_closing and
    // m_balancesLoading.
    updateButtons();
}

void CloseFinancialPeriodPage::updateButtons()
{
    // There are no buttons until the ready page has been built once.
    if (!m_close)
        return;
    m_cancel->setEnabled(!m_closing);
    // All three conditions must hold: no message, no close under way, and figures that are
    // complete.
    m_close->setEnabled(m_messages.isEmpty() && !m_closing && !m_balancesLoading);
    if (m_closing) {
        // The text is cleared while the spinner runs on the button; the other branch stops the
        // spinner before it restores icon and text.
        m_close->setText(QString());
        m_closeSpinner->start();
    } else {
        m_closeSpinner->stop();
        m_close->setIcon(FinancialPeriodParts::symbol(FinancialPeriodParts::StatusSymbol::Lock, Qt::white, 18));
        m_close->setText(S::t("Close Period", "إغلاق الفترة"));
    }
}

// ---- closing ----

ClosePeriodConfirmDialog *CloseFinancialPeriodPage::confirmClose()
{
    // Repeats the button's conditions, so a direct call cannot get past them; the caller receives
    // null when no dialog was opened.
    if (!m_period || !m_messages.isEmpty() || m_closing || m_balancesLoading)
        return nullptr;
    auto *dialog = new ClosePeriodConfirmDialog(m_period->periodName, m_netIncome, m_createNext, m_yearEnd,
                                                m_app.currency(), window());
    connect(dialog, &OverlayDialog::closedWith, this, [this](std::optional<bool> value) {
        // An empty value means the dialog ended without an answer, and false is a refusal; only an
        // explicit true starts the close.
        if (value && *value)
            startClose();
    });
    dialog->open();
    return dialog;
}

void CloseFinancialPeriodPage::startClose()
{
    // Checked again because the state may have changed while the dialog was open; m_closing also
    // stops a second start before finishClose has run.
    if (!m_period || m_closing || !m_messages.isEmpty())
        return;
    m_closing = true;
    updateButtons();
    // The close runs at the next turn of the event loop, once the button shows its progress.
    QTimer::singleShot(0, this, &CloseFinancialPeriodPage::finishClose);
}

// Runs the close in the calling thread, so the window does not respond until closePeriod returns
// or throws. The request carries the choices held by the page, not the figures on display.
void CloseFinancialPeriodPage::finishClose()
{
    FinancialPeriodHelper::ClosingRequest request;
    request.periodId = m_period->id.value_or(QString());
    request.createNextPeriod = m_createNext;
    request.isYearEnd = m_yearEnd;
    request.notes = m_notes;
    try {
        m_app.databaseService().financialPeriodHelper().closePeriod(request);
    } catch (const std::exception &e) {
        // Only errors that are not store failures are logged here; the user sees a message in both
        // cases.
        if (!SaveFailure::ofStore(e))
            qCWarning(lcFinance, "Error closing period: %s", e.what());
        // Must be reset before updateButtons, which would otherwise leave the spinner running and
        // both buttons disabled; after it the user can try again.
        m_closing = false;
        updateButtons();
        FloatingMessage::show(this, SaveFailure::textOr(e, S::t("Error closing period", "خطأ في إغلاق الفترة")),
                              FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        return;
    }
    // Shown on the window rather than on this page, so the message can outlast the page if the
    // receiver of closeRequested removes it.
    FloatingMessage::show(window(),
                          S::t(QStringLiteral("Financial period \"%1\" has been closed successfully"),
                               QStringLiteral("تم إغلاق الفترة المالية \"%1\" بنجاح"))
                              .arg(m_period->periodName),
                          FloatingMessage::Kind::Success);
    // Emitted last, as a receiver may dispose of the page and no member is used afterwards.
    // m_closing stays true on this path, so the same page cannot start another close.
    Q_EMIT closeRequested();
}
