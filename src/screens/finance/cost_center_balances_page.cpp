#include "screens/finance/cost_center_balances_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/statement_page_parts.h"
#include "screens/finance/statement_page_stack.h"
#include "services/cost_centers.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const CostCentersDoc::Kind kCentresKinds[3] = {CostCentersDoc::Kind::Summary, CostCentersDoc::Kind::Detailed,
                                               CostCentersDoc::Kind::Performance};

} // namespace

CostCenterBalancesPage::CostCenterBalancesPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(StatementPeriod::openedAt(QDateTime::currentDateTime()))
    , m_body(new StatementPageStack(new QWidget, QStringLiteral("centres"), this))
{
    setObjectName(QStringLiteral("costCenterBalancesPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);
    m_header = StatementPageHeader::build(
        this, layout, QStringLiteral("centres"), ShellIcons::pixmap(ShellIcon::Analytics, blue, 24, true),
        LineIcons::icon(LineIcon::Calendar, blue), true,
        {QStringLiteral("Summary"), QStringLiteral("Detailed"), QStringLiteral("Performance")}, 0,
        [this](int i) { setKind(kCentresKinds[i]); });
    layout->addWidget(m_body, 1);

    connect(m_header.rangeButton, &QPushButton::clicked, this, &CostCenterBalancesPage::selectDateRange);
    connect(m_header.refresh, &QPushButton::clicked, this, &CostCenterBalancesPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &CostCenterBalancesPage::retranslate);
    retranslate();
    loadData();
}

const QByteArray &CostCenterBalancesPage::document() const
{
    return m_body->document();
}

int CostCenterBalancesPage::documentPages() const
{
    return m_body->pageCount();
}

QString CostCenterBalancesPage::periodText() const
{
    return m_period.text();
}

bool CostCenterBalancesPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<CostCenterBalancesPage *>(this));
}

void CostCenterBalancesPage::retranslate()
{
    m_header.retranslate(QStringLiteral("أرصدة مراكز التكلفة"),
                         {S::t("Summary", "الملخص"), S::t("Detailed", "تفصيلي"), S::t("Performance", "الأداء")},
                         periodText());
}

void CostCenterBalancesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CostCenterBalancesPage::loadData()
{
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime start = m_period.start, end = m_period.end;
    const QString startText = m_period.startText(), endText = m_period.endText;
    const Kind kind = m_kind;
    struct Loaded
    {
        CostCentersSheet sheet;
        QByteArray bytes;
    };
    m_body->setBusy(true);
    m_app.storeReader().run<Loaded>(
        this,
        [chart = std::move(chart), start, end, startText, endText, kind](Database &db) {
            Loaded out;
            out.sheet = CostCenters::sheet(CostCenters::allocate(db, chart, start, end), startText, endText);
            out.bytes = CostCentersDoc::render(out.sheet, kind);
            return out;
        },
        [this, kind](Loaded loaded) {
            m_sheet = std::move(loaded.sheet);
            m_haveSheet = true;
            if (kind == m_kind)
                showDocument(std::move(loaded.bytes));
            else
                renderDocument();
        },
        [this](const QString &message) { showFailure(message); });
    m_header.period->setText(periodText());
}

void CostCenterBalancesPage::setPeriod(const DateRange &range)
{
    m_period.pick(range);
    loadData();
}

void CostCenterBalancesPage::setKind(CostCentersDoc::Kind kind)
{
    m_kind = kind;
    m_header.check(int(std::find(std::begin(kCentresKinds), std::end(kCentresKinds), kind) - std::begin(kCentresKinds)));
    if (m_haveSheet)
        renderDocument();
}

void CostCenterBalancesPage::renderDocument()
{
    m_body->setBusy(true);
    m_app.storeReader().run<QByteArray>(
        this, [sheet = m_sheet, kind = m_kind](Database &) { return CostCentersDoc::render(sheet, kind); },
        [this](QByteArray bytes) { showDocument(std::move(bytes)); },
        [this](const QString &message) { showFailure(message); });
}

void CostCenterBalancesPage::showDocument(QByteArray bytes)
{
    m_body->setDocument(std::move(bytes));
    m_body->setBusy(false);
}

void CostCenterBalancesPage::showFailure(const QString &message)
{
    qWarning().noquote() << "Error loading cost center data: " + message;
    m_body->setBusy(false);
}

DateRangePicker *CostCenterBalancesPage::selectDateRange()
{
    auto *picker = new DateRangePicker(m_period.range(), window());
    connect(picker, &DateRangePicker::chosen, this, &CostCenterBalancesPage::setPeriod);
    picker->open();
    return picker;
}
