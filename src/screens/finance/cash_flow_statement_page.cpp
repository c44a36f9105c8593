#include "screens/finance/cash_flow_statement_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/statement_page_stack.h"
#include "services/cash_flow.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString cashFlowPageDate(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

constexpr CashFlowDoc::Kind kCashFlowKinds[3] = {CashFlowDoc::Kind::Statement, CashFlowDoc::Kind::Detailed,
                                                 CashFlowDoc::Kind::Analysis};

// A drop of water, the page's symbol.
QPixmap cashFlowDrop(const QColor &color, int size)
{
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 24.0;
    QPainterPath drop;
    drop.moveTo(12 * s, 2.5 * s);
    drop.cubicTo(12 * s, 2.5 * s, 5 * s, 10.5 * s, 5 * s, 14.5 * s);
    drop.cubicTo(5 * s, 18.4 * s, 8.1 * s, 21.5 * s, 12 * s, 21.5 * s);
    drop.cubicTo(15.9 * s, 21.5 * s, 19 * s, 18.4 * s, 19 * s, 14.5 * s);
    drop.cubicTo(19 * s, 10.5 * s, 12 * s, 2.5 * s, 12 * s, 2.5 * s);
    p.fillPath(drop, color);
    return pixmap;
}

struct CashFlowLoad
{
    CashFlowSheet sheet;
    CashFlowDoc::Kind kind;
    QByteArray bytes;
};

} // namespace

CashFlowStatementPage::CashFlowStatementPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_title(new QLabel)
    , m_rangeButton(new QPushButton)
    , m_refresh(new QPushButton)
    , m_period(new QLabel)
{
    setObjectName(QStringLiteral("cashFlowPage"));
    const QDateTime now = QDateTime::currentDateTime();
    m_start = AccountsBalancesPage::defaultStart(now);
    m_end = now.addMSecs(1);
    m_endText = cashFlowPageDate(now.date());

    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);
    auto *header = new QWidget;
    auto *lines = new QVBoxLayout(header);
    lines->setContentsMargins(0, 0, 0, 0);
    auto *line1 = new QHBoxLayout;
    auto *drop = new QLabel(header);
    drop->setPixmap(cashFlowDrop(blue, 24));
    m_title->setObjectName(QStringLiteral("cashFlowTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_rangeButton->setObjectName(QStringLiteral("cashFlowRange"));
    m_rangeButton->setIcon(FinanceIcons::icon(FinanceIcon::Filter, blue));
    m_refresh->setObjectName(QStringLiteral("cashFlowRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    line1->addWidget(drop);
    line1->addWidget(m_title);
    line1->addStretch(1);
    line1->addWidget(m_rangeButton);
    line1->addWidget(m_refresh);
    lines->addLayout(line1);

    auto *line2 = new QHBoxLayout;
    auto *calendar = new QLabel(header);
    calendar->setPixmap(LineIcons::pixmap(LineIcon::Calendar, blue, 20));
    m_period->setObjectName(QStringLiteral("cashFlowPeriod"));
    line2->addWidget(calendar);
    line2->addWidget(m_period);
    line2->addStretch(1);
    const char *names[3] = {"cashFlowStatement", "cashFlowDetailed", "cashFlowAnalysis"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(header);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setCheckable(true);
        b->setChecked(kCashFlowKinds[i] == m_kind);
        line2->addWidget(b);
        m_kindButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, kind = kCashFlowKinds[i]] { setKind(kind); });
    }
    lines->addLayout(line2);

    m_stack = new StatementPageStack(header, QStringLiteral("cashFlow"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_stack);

    connect(m_rangeButton, &QPushButton::clicked, this, &CashFlowStatementPage::selectDateRange);
    connect(m_refresh, &QPushButton::clicked, this, &CashFlowStatementPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &CashFlowStatementPage::retranslate);
    retranslate();
    loadData();
}

const QByteArray &CashFlowStatementPage::document() const
{
    return m_stack->document();
}

int CashFlowStatementPage::documentPages() const
{
    return m_stack->pageCount();
}

bool CashFlowStatementPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<CashFlowStatementPage *>(this));
}

QString CashFlowStatementPage::periodText() const
{
    const QChar rlm(0x200F), lre(0x202A), pdf(0x202C);
    return rlm + QStringLiteral("من ") + lre + cashFlowPageDate(m_start.date()) + pdf + QStringLiteral(" إلى ") + lre
           + m_endText + pdf;
}

void CashFlowStatementPage::retranslate()
{
    m_title->setText(QStringLiteral("قائمة التدفقات النقدية"));
    m_rangeButton->setToolTip(QStringLiteral("اختيار الفترة الزمنية"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_period->setText(periodText());
    m_kindButtons[0]->setText(S::t("List", "قائمة"));
    m_kindButtons[1]->setText(S::t("Detailed", "تفصيلي"));
    m_kindButtons[2]->setText(S::t("Analysis", "تحليل"));
    m_stack->retranslate();
}

void CashFlowStatementPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CashFlowStatementPage::loadData()
{
    m_period->setText(periodText());
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime from = m_start;
    const QDateTime to = m_end;
    const QString startText = cashFlowPageDate(m_start.date());
    const QString endText = m_endText;
    const Kind kind = m_kind;
    m_loadPending = true;
    m_stack->setBusy(true);
    m_app.storeReader().run<CashFlowLoad>(
        this,
        [chart = std::move(chart), from, to, startText, endText, kind](Database &db) {
            CashFlowLoad load;
            load.sheet = CashFlow::sheet(CashFlow::figures(db, chart, from, to), startText, endText);
            load.kind = kind;
            load.bytes = CashFlowDoc::render(load.sheet, kind);
            return load;
        },
        [this](CashFlowLoad load) {
            m_loadPending = false;
            m_sheet = std::move(load.sheet);
            m_haveSheet = true;
            m_stack->setBusy(false);
            m_stack->setDocument(std::move(load.bytes));
            if (load.kind != m_kind)
                render();
        },
        [this](const QString &message) {
            qWarning().noquote() << "Error loading cash flow data: " + message;
            m_loadPending = false;
            m_stack->setBusy(false);
        });
}

void CashFlowStatementPage::setPeriod(const DateRange &range)
{
    m_start = QDateTime(range.first, QTime(0, 0));
    m_end = QDateTime(range.last.addDays(1), QTime(0, 0));
    m_endText = cashFlowPageDate(range.last);
    loadData();
}

void CashFlowStatementPage::setKind(CashFlowDoc::Kind kind)
{
    m_kind = kind;
    for (int i = 0; i < 3; ++i)
        m_kindButtons[i]->setChecked(kCashFlowKinds[i] == kind);
    // During a load the load's own result follows the new kind when it arrives.
    if (m_haveSheet && !m_loadPending)
        render();
}

void CashFlowStatementPage::render()
{
    // The document alone, from the figures at hand: the store is not read.
    const CashFlowSheet sheet = m_sheet;
    const Kind kind = m_kind;
    m_app.storeReader().run<QByteArray>(
        this, [sheet, kind](Database &) { return CashFlowDoc::render(sheet, kind); },
        [this](QByteArray bytes) { m_stack->setDocument(std::move(bytes)); },
        [](const QString &message) { qWarning().noquote() << "Error loading cash flow data: " + message; });
}

DateRangePicker *CashFlowStatementPage::selectDateRange()
{
    auto *picker = new DateRangePicker(DateRange{m_start.date(), m_end.addMSecs(-1).date()}, window());
    connect(picker, &DateRangePicker::chosen, this, &CashFlowStatementPage::setPeriod);
    picker->open();
    return picker;
}
