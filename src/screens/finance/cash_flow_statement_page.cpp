/*
 * Loads the cash movements of a period and shows them as one of three rendered documents. loadData
 * takes what it needs from the page, lets the store reader build both sheet and document, and
 * keeps the sheet so that setKind can have another document rendered without a new read.
 * m_loadPending and m_haveSheet decide whether a change of kind renders at once or waits for the
 * running load. Period changes always go through loadData.
 */
#include "screens/finance/cash_flow_statement_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/statement_page_stack.h"
#include "services/cash_flow.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "utils/console.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order is that of the header's buttons: the constructor turns a button index into a kind with
// this array, and setKind turns a kind back into an index. The names and labels passed to the
// header must keep the same order.
constexpr CashFlowDoc::Kind kCashFlowKinds[3] = {CashFlowDoc::Kind::Statement, CashFlowDoc::Kind::Detailed,
                                                 CashFlowDoc::Kind::Analysis};

// A drop of water, the page's symbol.
QPixmap cashFlowDrop(const QColor &color, int size)
{
    // The pixmap has twice the logical size in each direction for sharp display: size 24 gives 48
    // by 48 pixels, still painted in 24 logical units.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is drawn on a 24-unit grid and scaled by s: at size 48, s is 2 and the tip at
    // (12, 2.5) lands on (24, 5).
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

// What one load brings back. The kind travels along so that the receiver can tell whether the
// page's choice changed meanwhile.
struct CashFlowLoad
{
    CashFlowSheet sheet;
    CashFlowDoc::Kind kind;
    QByteArray bytes;
};

} // namespace

CashFlowStatementPage::CashFlowStatementPage(AppProvider &app, QWidget *parent)
    : QWidget(parent), m_app(app), m_period(StatementPeriod::openedAt(QDateTime::currentDateTime()))
{
    setObjectName(QStringLiteral("cashFlowPage"));
    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);
    auto *header = new QWidget;
    auto *lines = new QVBoxLayout(header);
    lines->setContentsMargins(0, 0, 0, 0);
    // The checked index 0 is Statement, which matches the initial value of m_kind.
    m_header = StatementPageHeader::build(
        header, lines, QStringLiteral("cashFlow"), cashFlowDrop(blue, 24), FinanceIcons::icon(FinanceIcon::Filter, blue),
        LineIcons::pixmap(LineIcon::Calendar, blue, 20),
        {QStringLiteral("Statement"), QStringLiteral("Detailed"), QStringLiteral("Analysis")}, 0,
        [this](int i) { setKind(kCashFlowKinds[i]); });

    m_stack = new StatementPageStack(header, QStringLiteral("cashFlow"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_stack);

    connect(m_header.rangeButton, &QPushButton::clicked, this, &CashFlowStatementPage::selectDateRange);
    connect(m_header.refresh, &QPushButton::clicked, this, &CashFlowStatementPage::loadData);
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
    // Asks under the same page pointer that loadData and render pass to run; the cast only serves
    // the parameter type, as this method is const.
    return m_app.storeReader().busy(const_cast<CashFlowStatementPage *>(this));
}

QString CashFlowStatementPage::periodText() const
{
    return m_period.text();
}

void CashFlowStatementPage::retranslate()
{
    m_header.retranslate(S::t("Cash Flow Statement", "قائمة التدفقات النقدية"),
                         {S::t("List", "قائمة"), S::t("Detailed", "تفصيلي"), S::t("Analysis", "تحليل")}, periodText());
    m_stack->retranslate();
}

void CashFlowStatementPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The period, its texts, the kind and the chart are copied into locals first, so the reading
// callback works on its own values and never touches the page's members.
void CashFlowStatementPage::loadData()
{
    m_header.period->setText(periodText());
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime from = m_period.start;
    const QDateTime to = m_period.end;
    const QString startText = m_period.startText();
    const QString endText = m_period.endText;
    const Kind kind = m_kind;
    m_loadPending = true;
    m_stack->setBusy(true);
    m_app.storeReader().run<CashFlowLoad>(
        this,
        [chart = std::move(chart), from, to, startText, endText, kind](const StoreRows &rows) {
            CashFlowLoad load;
            load.sheet = CashFlow::sheet(rows.cashFlow(chart, from, to), startText, endText);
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
            // If a load began as Statement and Analysis was chosen meanwhile, setKind rendered
            // nothing; the fresh sheet is rendered again here as Analysis.
            if (load.kind != m_kind)
                render();
        },
        [this](const QString &message) {
            // A failure leaves m_sheet and m_haveSheet alone, so figures from an earlier load stay
            // available to render.
            Console::line(QStringLiteral("Error loading cash flow data: ") + message);
            m_loadPending = false;
            m_stack->setBusy(false);
        });
}

void CashFlowStatementPage::setPeriod(const DateRange &range)
{
    // The period must be set before loadData, which reads its bounds from m_period.
    m_period.pick(range);
    loadData();
}

void CashFlowStatementPage::setKind(CashFlowDoc::Kind kind)
{
    m_kind = kind;
    // The distance from the start of the array is the button index, so Analysis gives 2.
    m_header.check(int(std::find(std::begin(kCashFlowKinds), std::end(kCashFlowKinds), kind) - std::begin(kCashFlowKinds)));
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
        this, [sheet, kind](const StoreRows &) { return CashFlowDoc::render(sheet, kind); },
        [this](QByteArray bytes) { m_stack->setDocument(std::move(bytes)); },
        [](const QString &message) { Console::line(QStringLiteral("Error loading cash flow data: ") + message); });
}

DateRangePicker *CashFlowStatementPage::selectDateRange()
{
    return pickStatementPeriod(this, m_period, [this](const DateRange &range) { setPeriod(range); });
}
