/*
 * Shows a general ledger as a paged document, with controls for period, kind, account class,
 * search text and movement. A control changes a member and then starts a job on the store reader:
 * loadData works out all account figures anew, while renderDocument reuses m_figures and only
 * lists, builds the sheet and renders. A finished job goes to showResult, which also saves the
 * choices in m_shown; showFailure leaves the earlier document up, and cancelLoad puts the saved
 * choices back. m_pageStack switches between content and loading panel, m_stack between document,
 * empty label and render progress.
 */
#include "screens/finance/general_ledger_page.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/finance/statement_document_view.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "utils/console.h"
#include "widgets/job_progress.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using LedgerKind = GeneralLedgerDoc::Kind;
// The kinds in the order of the header's buttons.
constexpr LedgerKind kLedgerKinds[3] = {LedgerKind::Detailed, LedgerKind::Summary, LedgerKind::Trial};

// The position is also the header button's id. A kind outside the table would give 3, one past the
// last button.
int ledgerKindIndex(LedgerKind kind)
{
    return int(std::find(std::begin(kLedgerKinds), std::end(kLedgerKinds), kind) - std::begin(kLedgerKinds));
}

// A panel with the job's progress in its middle.
QWidget *ledgerProgressPanel(QWidget *parent, const char *name, JobProgress *progress)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addStretch(1);
    layout->addWidget(progress);
    layout->addStretch(1);
    return panel;
}

// Stored as item data and passed on as the filter. retranslate sets the visible names by position,
// so both lists must keep the same order.
const char *const kLedgerClasses[6] = {"all", "assets", "liabilities", "equity", "revenue", "expenses"};

// What a run of the store reader hands back.
struct LedgerLoaded
{
    // Filled by loadData alone; a job from renderDocument leaves it empty and m_figures stays as
    // it is.
    std::vector<GeneralLedger::AccountFigures> figures;
    GeneralLedgerSheet sheet;
    QByteArray bytes;
};

} // namespace

GeneralLedgerPage::GeneralLedgerPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(StatementPeriod::openedAt(QDateTime::currentDateTime()))
    , m_pageStack(new QStackedWidget(this))
    , m_kinds(new QButtonGroup(this))
    , m_searchDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("generalLedgerPage"));
    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pageStack);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    m_header = StatementPageHeader::build(
        content, layout, QStringLiteral("ledger"), ShellIcons::pixmap(ShellIcon::ReceiptLong, blue, 24, true),
        LineIcons::icon(LineIcon::Calendar, blue), LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Theme::Swatch::Grey, 700), 18),
        {QStringLiteral("Detailed"), QStringLiteral("Summary"), QStringLiteral("Trial")}, 0,
        [this](int i) { setKind(kLedgerKinds[i]); });
    for (int i = 0; i < 3; ++i)
        m_kinds->addButton(m_header.kindButtons[size_t(i)], i);
    m_kinds->setExclusive(true);

    m_search = new QLineEdit(this);
    m_class = new QComboBox(this);
    m_moved = new QCheckBox(this);
    auto *line3 = new QHBoxLayout;
    m_search->setObjectName(QStringLiteral("ledgerSearch"));
    m_search->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Theme::Swatch::Grey, 600)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    m_class->setObjectName(QStringLiteral("ledgerClass"));
    for (const char *value : kLedgerClasses)
        m_class->addItem(QString(), QString::fromLatin1(value));
    m_moved->setObjectName(QStringLiteral("ledgerMovedOnly"));
    line3->addWidget(m_search, 3);
    line3->addWidget(m_class, 2);
    line3->addWidget(m_moved);
    layout->addLayout(line3);

    m_stack = new QStackedWidget(this);
    m_empty = new QLabel(this);
    m_renderProgress = new JobProgress(blue, this);
    m_rebuilding = ledgerProgressPanel(this, "ledgerRebuilding", m_renderProgress);
    m_pages = new StatementDocumentView(QStringLiteral("ledgerView"), this);
    m_empty->setObjectName(QStringLiteral("ledgerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_pages);
    m_stack->addWidget(m_rebuilding);
    layout->addWidget(m_stack, 1);

    // Index 0 of m_pageStack is the content and index 1 the loading panel; other methods use the
    // bare numbers, so this order must hold.
    m_pageStack->addWidget(content);
    m_loadProgress = new JobProgress(blue, this);
    m_pageStack->addWidget(ledgerProgressPanel(this, "ledgerLoading", m_loadProgress));
    for (JobProgress *progress : {m_loadProgress, m_renderProgress})
        connect(progress, &JobProgress::cancelRequested, this, &GeneralLedgerPage::cancelLoad);

    // Each change of the text restarts the 300 ms, so letters typed 100 ms apart lead to one
    // search after the last.
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(300);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { setSearchText(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
    // activated fires for the user's choice but not for setCurrentIndex, so setAccountClass can
    // move the box without being called again.
    connect(m_class, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { setAccountClass(m_class->itemData(index).toString()); });
    connect(m_moved, &QCheckBox::toggled, this, &GeneralLedgerPage::setMovementsOnly);
    connect(m_header.rangeButton, &QPushButton::clicked, this, &GeneralLedgerPage::selectDateRange);
    connect(m_header.refresh, &QPushButton::clicked, this, &GeneralLedgerPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &GeneralLedgerPage::retranslate);
    retranslate();
    // Gives cancelLoad choices to return to before the first document exists.
    m_shown = {m_period, m_kind, m_accountClass, m_searchText, m_movedOnly};
    loadData();
}

const QByteArray &GeneralLedgerPage::document() const
{
    return m_pages->document();
}

int GeneralLedgerPage::documentPages() const
{
    return m_pages->pageCount();
}

QString GeneralLedgerPage::periodText() const
{
    return m_period.text();
}

// The reader is asked by owner, this page, so the answer covers full loads and new renderings
// alike.
bool GeneralLedgerPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<GeneralLedgerPage *>(this));
}

void GeneralLedgerPage::retranslate()
{
    m_header.retranslate(S::t("General Ledger", "دفتر الأستاذ العام"),
                         {S::t("Detailed", "تفصيلي"), S::t("Summary", "الملخص"), S::t("Trial", "تجريبي")}, periodText());
    m_search->setPlaceholderText(S::t("Search accounts...", "البحث في الحسابات..."));
    const TextPair classes[6] = {
        {"All Accounts", "جميع الحسابات"}, {"Assets", "الأصول"},     {"Liabilities", "الالتزامات"},
        {"Equity", "حقوق الملكية"},       {"Revenue", "الإيرادات"}, {"Expenses", "المصروفات"}};
    // Only the item texts change; item data and the selected index stay, so the filter is
    // untouched.
    for (int i = 0; i < 6; ++i)
        m_class->setItemText(i, classes[i].shown());
    m_moved->setText(S::t("With movements only", "ذات الحركة فقط"));
    m_empty->setText(S::t("No data to display", "لا توجد بيانات للعرض"));
}

void GeneralLedgerPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Does the full work, which a new period needs because the figures are computed between its start
// and end. The earlier figures stay in m_figures until the new ones arrive.
void GeneralLedgerPage::loadData()
{
    // Every account's figures from aggregates over a copy of the chart, then the
    // document of the listing; a newer load or a closed page drops the result.
    m_chart = m_app.databaseService().accounts();
    // The job captures copies of the choices, so controls changed while it runs do not alter its
    // input.
    const QDateTime start = m_period.start, end = m_period.end;
    const QString startText = m_period.startText(), endText = m_period.endText;
    const QString search = m_searchText, accountClass = m_accountClass;
    const bool movedOnly = m_movedOnly;
    const Kind kind = m_kind;
    m_pageStack->setCurrentIndex(1);
    const auto token = std::make_shared<JobToken>();
    m_app.storeReader().run<LedgerLoaded>(
        this,
        [chart = m_chart, start, end, startText, endText, search, accountClass, movedOnly, kind,
         token](const StoreRows &rows) {
            token->begin(JobToken::Stage::Reading);
            const BalanceEngine engine = rows.balances(chart);
            LedgerLoaded out;
            out.figures = GeneralLedger::figures(engine, start, end);
            token->check();
            // Search, class and movement only narrow which accounts are listed. The figures are
            // worked out before that without these filters, which is what lets renderDocument
            // reuse them when a filter changes.
            const auto listed = GeneralLedger::listed(engine, out.figures, search, accountClass, movedOnly);
            out.sheet = rows.ledgerSheet(engine, out.figures, listed, start, end, kind == Kind::Detailed, startText,
                                         endText);
            out.bytes = GeneralLedgerDoc::render(out.sheet, kind, token.get());
            return out;
        },
        [this](LedgerLoaded loaded) {
            // Kept for renderDocument, which returns at once until m_haveFigures is set.
            m_figures = std::move(loaded.figures);
            m_haveFigures = true;
            showResult(std::move(loaded.sheet), std::move(loaded.bytes));
        },
        [this](const QString &message) { showFailure(message); }, token);
    m_loadProgress->watch(token);
    m_header.period->setText(periodText());
}

void GeneralLedgerPage::renderDocument()
{
    if (!m_haveFigures)
        return;
    const QDateTime start = m_period.start, end = m_period.end;
    const QString startText = m_period.startText(), endText = m_period.endText;
    const QString search = m_searchText, accountClass = m_accountClass;
    const bool movedOnly = m_movedOnly;
    const Kind kind = m_kind;
    // With the content showing, only the document area gives way to progress and the controls stay
    // in view; under the loading panel nothing needs switching.
    if (m_pageStack->currentIndex() == 0)
        m_stack->setCurrentWidget(m_rebuilding);
    const auto token = std::make_shared<JobToken>();
    m_app.storeReader().run<LedgerLoaded>(
        this,
        [chart = m_chart, figures = m_figures, start, end, startText, endText, search, accountClass, movedOnly, kind,
         token](const StoreRows &rows) {
            token->begin(JobToken::Stage::Reading);
            // The engine is built again from the chart that loadData last read, since the listing
            // and the sheet both need it; only the figures are carried over.
            const BalanceEngine engine = rows.balances(chart);
            LedgerLoaded out;
            const auto listed = GeneralLedger::listed(engine, figures, search, accountClass, movedOnly);
            out.sheet = rows.ledgerSheet(engine, figures, listed, start, end, kind == Kind::Detailed, startText,
                                         endText);
            out.bytes = GeneralLedgerDoc::render(out.sheet, kind, token.get());
            return out;
        },
        [this](LedgerLoaded loaded) { showResult(std::move(loaded.sheet), std::move(loaded.bytes)); },
        [this](const QString &message) { showFailure(message); }, token);
    // A load still running goes on showing its own progress.
    if (m_pageStack->currentIndex() == 0)
        m_renderProgress->watch(token);
    else
        m_loadProgress->watch(token);
}

// Ends the job and returns members and controls to m_shown. m_figures needs no restoring, since
// only a finished load replaces it.
void GeneralLedgerPage::cancelLoad()
{
    m_app.storeReader().cancel(this);
    // The choices of the document shown come back, with their controls.
    m_period = m_shown.period;
    m_kind = m_shown.kind;
    m_accountClass = m_shown.accountClass;
    m_searchText = m_shown.searchText;
    m_movedOnly = m_shown.movedOnly;
    m_searchDelay->stop();
    {
        // Without the blockers setChecked would call setMovementsOnly and start a new load, and
        // setText would start the search timer.
        const QSignalBlocker blockSearch(m_search);
        const QSignalBlocker blockClass(m_class);
        const QSignalBlocker blockMoved(m_moved);
        m_search->setText(m_searchText);
        m_class->setCurrentIndex(m_class->findData(m_accountClass));
        m_moved->setChecked(m_movedOnly);
    }
    m_header.check(ledgerKindIndex(m_kind));
    m_header.period->setText(periodText());
    showShown();
}

// Common end of a result and a cancel: stops both progress displays, whichever was running, and
// shows the document or, with no pages, the empty label.
void GeneralLedgerPage::showShown()
{
    m_loadProgress->stop();
    m_renderProgress->stop();
    m_stack->setCurrentWidget(m_pages->pageCount() > 0 ? static_cast<QWidget *>(m_pages) : m_empty);
    m_pageStack->setCurrentIndex(0);
}

void GeneralLedgerPage::showResult(GeneralLedgerSheet sheet, QByteArray bytes)
{
    m_sheet = std::move(sheet);
    // From here on a cancel returns to these choices.
    m_shown = {m_period, m_kind, m_accountClass, m_searchText, m_movedOnly};
    m_pages->setDocument(std::move(bytes));
    showShown();
}

// The failure goes to the console and the earlier document, if there is one, comes back. The
// choices stay as set, unlike after a cancel, so the refresh button tries them again.
void GeneralLedgerPage::showFailure(const QString &message)
{
    Console::line(QStringLiteral("Error loading general ledger data: ") + message);
    m_loadProgress->stop();
    m_renderProgress->stop();
    m_stack->setCurrentWidget(m_pages->document().isEmpty() ? m_empty : static_cast<QWidget *>(m_pages));
    m_pageStack->setCurrentIndex(0);
}

void GeneralLedgerPage::setPeriod(const DateRange &range)
{
    m_period.pick(range);
    loadData();
}

void GeneralLedgerPage::setKind(GeneralLedgerDoc::Kind kind)
{
    m_kind = kind;
    // Checked here too, for calls that do not come from the header's buttons.
    m_header.check(ledgerKindIndex(kind));
    renderDocument();
}

void GeneralLedgerPage::setAccountClass(const QString &accountClass)
{
    m_accountClass = accountClass;
    const int index = m_class->findData(accountClass);
    if (index >= 0 && m_class->currentIndex() != index)
        m_class->setCurrentIndex(index);
    renderDocument();
}

// Serves both the timer and direct calls. An unchanged text starts no job: a letter typed and
// erased within 300 ms costs no rendering.
void GeneralLedgerPage::setSearchText(const QString &text)
{
    m_searchDelay->stop();
    if (m_search->text() != text) {
        m_search->setText(text); // the delayed search that follows finds nothing new
        m_searchDelay->stop();
    }
    if (text == m_searchText)
        return;
    m_searchText = text;
    renderDocument();
}

void GeneralLedgerPage::setMovementsOnly(bool on)
{
    // After a click the box already has the new state. A direct call sets it with signals blocked,
    // because toggled would call this method again.
    if (m_moved->isChecked() != on) {
        const QSignalBlocker block(m_moved);
        m_moved->setChecked(on);
    }
    m_movedOnly = on;
    loadData();
}

// The period changes only when the picker calls back with a range, which then goes through
// setPeriod and a full load.
DateRangePicker *GeneralLedgerPage::selectDateRange()
{
    return pickStatementPeriod(this, m_period, [this](const DateRange &range) { setPeriod(range); });
}

