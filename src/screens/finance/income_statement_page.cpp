/*
 * Shows one income statement document for a period and remakes it on request. The constructor, the
 * refresh button and a newly picked range all end in loadData, which hands the store reader a job
 * over copied inputs and takes back a sheet with its rendered bytes. The sheet stays in m_sheet,
 * while the bytes go to m_stack, which answers document() and documentPages(). m_period must hold
 * the new range before loadData starts, because the inputs are copied at that moment.
 */
#include "screens/finance/income_statement_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/statement_page_stack.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/income_statement.h"
#include "services/store_reader.h"
#include "utils/console.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// What one job hands back: the sheet and the bytes rendered from it travel together, so the page
// replaces both in one handler.
struct IncomeStatementLoad
{
    IncomeStatementSheet sheet;
    QByteArray bytes;
};

} // namespace

// retranslate and loadData both use m_stack, so they run last, once the stack exists. The label
// and the buttons start without a parent and are taken over by the header through its layout.
IncomeStatementPage::IncomeStatementPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(StatementPeriod::openedAt(QDateTime::currentDateTime()))
    , m_periodLabel(new QLabel)
    , m_rangeButton(new QPushButton)
    , m_refresh(new QPushButton)
{
    setObjectName(QStringLiteral("incomeStatementPage"));
    auto *header = new QWidget;
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    auto *calendar = new QLabel(header);
    calendar->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Theme::Swatch::Blue, 700), 22));
    m_periodLabel->setObjectName(QStringLiteral("incomePeriod"));
    m_periodLabel->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    m_rangeButton->setObjectName(QStringLiteral("incomeRange"));
    m_rangeButton->setIcon(FinanceIcons::icon(FinanceIcon::Filter, Theme::shade(Theme::Swatch::Blue, 700)));
    m_refresh->setObjectName(QStringLiteral("incomeRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    line->addWidget(calendar);
    line->addWidget(m_periodLabel);
    line->addStretch(1);
    line->addWidget(m_rangeButton);
    line->addWidget(m_refresh);

    m_stack = new StatementPageStack(header, QStringLiteral("income"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_stack);

    connect(m_rangeButton, &QPushButton::clicked, this, &IncomeStatementPage::selectDateRange);
    connect(m_refresh, &QPushButton::clicked, this, &IncomeStatementPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &IncomeStatementPage::retranslate);
    retranslate();
    loadData();
}

const QByteArray &IncomeStatementPage::document() const
{
    return m_stack->document();
}

int IncomeStatementPage::documentPages() const
{
    return m_stack->pageCount();
}

// Asks the store reader about this page instead of keeping a flag here. The cast is needed because
// the method is const while busy() is given a non-const page.
bool IncomeStatementPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<IncomeStatementPage *>(this));
}

QString IncomeStatementPage::periodText() const
{
    return m_period.text();
}

// Reached from the constructor, the localeChanged signal and the LanguageChange event; it sets
// texts and starts no load of its own.
void IncomeStatementPage::retranslate()
{
    m_rangeButton->setToolTip(S::t("Choose the period", "اختيار الفترة الزمنية"));
    m_refresh->setToolTip(S::t("Refresh", "تحديث"));
    m_periodLabel->setText(periodText());
    m_stack->retranslate();
}

void IncomeStatementPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void IncomeStatementPage::loadData()
{
    m_periodLabel->setText(periodText());
    // The job gets copies: the chart, the period and its texts.
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime from = m_period.start;
    const QDateTime to = m_period.end;
    const QString startText = m_period.startText();
    const QString endText = m_period.endText;
    m_stack->setBusy(true);
    // The job captures values and not the page, so a period picked meanwhile cannot alter a job
    // already started. Only the two handlers after it touch the page.
    m_app.storeReader().run<IncomeStatementLoad>(
        this,
        [chart = std::move(chart), from, to, startText, endText](const StoreRows &rows) {
            const BalanceEngine engine = rows.balances(chart);
            IncomeStatementLoad load;
            load.sheet = IncomeStatement::sheet(IncomeStatement::figures(engine, from, to), startText, endText);
            // Rendered from the sheet just built, so the document and sheet() carry the same
            // figures.
            load.bytes = IncomeStatementDoc::render(load.sheet);
            return load;
        },
        [this](IncomeStatementLoad load) {
            m_sheet = std::move(load.sheet);
            m_stack->setBusy(false);
            m_stack->setDocument(std::move(load.bytes));
        },
        [this](const QString &message) {
            // A failure replaces neither m_sheet nor the stack's document, but the busy state must
            // still be ended here.
            Console::line(QStringLiteral("Error loading income statement data: ") + message);
            m_stack->setBusy(false);
        });
}

void IncomeStatementPage::setPeriod(const DateRange &range)
{
    m_period.pick(range);
    loadData();
}

DateRangePicker *IncomeStatementPage::selectDateRange()
{
    return pickStatementPeriod(this, m_period, [this](const DateRange &range) { setPeriod(range); });
}
