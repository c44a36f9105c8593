#include "screens/finance/income_statement_page.h"

#include "providers/app_provider.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/statement_page_stack.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/income_statement.h"
#include "services/store_reader.h"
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

QString incomePageDate(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

struct IncomeStatementLoad
{
    IncomeStatementSheet sheet;
    QByteArray bytes;
};

} // namespace

IncomeStatementPage::IncomeStatementPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(new QLabel)
    , m_rangeButton(new QPushButton)
    , m_refresh(new QPushButton)
{
    setObjectName(QStringLiteral("incomeStatementPage"));
    const QDateTime now = QDateTime::currentDateTime();
    m_start = AccountsBalancesPage::defaultStart(now);
    m_end = now.addMSecs(1);
    m_endText = incomePageDate(now.date());

    auto *header = new QWidget;
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    auto *calendar = new QLabel(header);
    calendar->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Theme::Swatch::Blue, 700), 22));
    m_period->setObjectName(QStringLiteral("incomePeriod"));
    m_period->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    m_rangeButton->setObjectName(QStringLiteral("incomeRange"));
    m_rangeButton->setIcon(FinanceIcons::icon(FinanceIcon::Filter, Theme::shade(Theme::Swatch::Blue, 700)));
    m_refresh->setObjectName(QStringLiteral("incomeRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    line->addWidget(calendar);
    line->addWidget(m_period);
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

bool IncomeStatementPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<IncomeStatementPage *>(this));
}

QString IncomeStatementPage::periodText() const
{
    // A right-to-left line whatever the interface's direction, each date embedded left to right.
    const QChar rlm(0x200F), lre(0x202A), pdf(0x202C);
    return rlm + QStringLiteral("من ") + lre + incomePageDate(m_start.date()) + pdf + QStringLiteral(" إلى ") + lre
           + m_endText + pdf;
}

void IncomeStatementPage::retranslate()
{
    m_rangeButton->setToolTip(QStringLiteral("اختيار الفترة الزمنية"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_period->setText(periodText());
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
    m_period->setText(periodText());
    // The job gets copies: the chart, the period and its texts.
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime from = m_start;
    const QDateTime to = m_end;
    const QString startText = incomePageDate(m_start.date());
    const QString endText = m_endText;
    m_stack->setBusy(true);
    m_app.storeReader().run<IncomeStatementLoad>(
        this,
        [chart = std::move(chart), from, to, startText, endText](Database &db) {
            const BalanceEngine engine(db, chart);
            IncomeStatementLoad load;
            load.sheet = IncomeStatement::sheet(IncomeStatement::figures(engine, from, to), startText, endText);
            load.bytes = IncomeStatementDoc::render(load.sheet);
            return load;
        },
        [this](IncomeStatementLoad load) {
            m_sheet = std::move(load.sheet);
            m_stack->setBusy(false);
            m_stack->setDocument(std::move(load.bytes));
        },
        [this](const QString &message) {
            qWarning().noquote() << "Error loading income statement data: " + message;
            m_stack->setBusy(false);
        });
}

void IncomeStatementPage::setPeriod(const DateRange &range)
{
    m_start = QDateTime(range.first, QTime(0, 0));
    m_end = QDateTime(range.last.addDays(1), QTime(0, 0));
    m_endText = incomePageDate(range.last);
    loadData();
}

DateRangePicker *IncomeStatementPage::selectDateRange()
{
    auto *picker = new DateRangePicker(DateRange{m_start.date(), m_end.addMSecs(-1).date()}, window());
    connect(picker, &DateRangePicker::chosen, this, &IncomeStatementPage::setPeriod);
    picker->open();
    return picker;
}
