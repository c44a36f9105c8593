#include "screens/finance/cost_center_balances_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/statement_page_stack.h"
#include "screens/shell_icons.h"
#include "services/cost_centers.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString centresPageDate(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

CostCenterBalancesPage::CostCenterBalancesPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_title(new QLabel(this))
    , m_rangeButton(new QPushButton(this))
    , m_refresh(new QPushButton(this))
    , m_period(new QLabel(this))
    , m_kinds(new QButtonGroup(this))
    , m_body(new StatementPageStack(new QWidget, QStringLiteral("centres"), this))
{
    setObjectName(QStringLiteral("costCenterBalancesPage"));
    const QDateTime now = QDateTime::currentDateTime();
    m_start = AccountsBalancesPage::defaultStart(now);
    m_end = now.addMSecs(1);
    m_endText = centresPageDate(now.date());
    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto *line1 = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(ShellIcons::pixmap(ShellIcon::Analytics, blue, 24, true));
    m_title->setObjectName(QStringLiteral("centresTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_rangeButton->setObjectName(QStringLiteral("centresRange"));
    m_rangeButton->setIcon(LineIcons::icon(LineIcon::Calendar, blue));
    m_refresh->setObjectName(QStringLiteral("centresRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    line1->addWidget(icon);
    line1->addWidget(m_title);
    line1->addStretch(1);
    line1->addWidget(m_rangeButton);
    line1->addWidget(m_refresh);
    layout->addLayout(line1);

    auto *line2 = new QHBoxLayout;
    auto *calendarIcon = new QLabel(this);
    calendarIcon->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Theme::Swatch::Grey, 700), 18));
    m_period->setObjectName(QStringLiteral("centresPeriod"));
    line2->addWidget(calendarIcon);
    line2->addWidget(m_period);
    line2->addStretch(1);
    const Kind kinds[3] = {Kind::Summary, Kind::Detailed, Kind::Performance};
    const char *names[3] = {"centresSummary", "centresDetailed", "centresPerformance"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setCheckable(true);
        b->setChecked(kinds[i] == m_kind);
        m_kinds->addButton(b, i);
        line2->addWidget(b);
        m_kindButtons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, kind = kinds[i]] { setKind(kind); });
    }
    m_kinds->setExclusive(true);
    layout->addLayout(line2);

    layout->addWidget(m_body, 1);

    connect(m_rangeButton, &QPushButton::clicked, this, &CostCenterBalancesPage::selectDateRange);
    connect(m_refresh, &QPushButton::clicked, this, &CostCenterBalancesPage::loadData);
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
    const QChar rlm(0x200F), lre(0x202A), pdf(0x202C);
    return rlm + QStringLiteral("من ") + lre + centresPageDate(m_start.date()) + pdf + QStringLiteral(" إلى ") + lre +
           m_endText + pdf;
}

bool CostCenterBalancesPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<CostCenterBalancesPage *>(this));
}

void CostCenterBalancesPage::retranslate()
{
    m_title->setText(QStringLiteral("أرصدة مراكز التكلفة"));
    m_rangeButton->setToolTip(QStringLiteral("اختيار الفترة الزمنية"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_period->setText(periodText());
    m_kindButtons[0]->setText(S::t("Summary", "الملخص"));
    m_kindButtons[1]->setText(S::t("Detailed", "تفصيلي"));
    m_kindButtons[2]->setText(S::t("Performance", "الأداء"));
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
    const QDateTime start = m_start, end = m_end;
    const QString startText = centresPageDate(m_start.date()), endText = m_endText;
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
    m_period->setText(periodText());
}

void CostCenterBalancesPage::setPeriod(const DateRange &range)
{
    m_start = QDateTime(range.first, QTime(0, 0));
    m_end = QDateTime(range.last.addDays(1), QTime(0, 0));
    m_endText = centresPageDate(range.last);
    loadData();
}

void CostCenterBalancesPage::setKind(CostCentersDoc::Kind kind)
{
    m_kind = kind;
    const Kind kinds[3] = {Kind::Summary, Kind::Detailed, Kind::Performance};
    for (int i = 0; i < 3; ++i)
        m_kindButtons[i]->setChecked(kinds[i] == kind);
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
    auto *picker = new DateRangePicker(DateRange{m_start.date(), m_end.addMSecs(-1).date()}, window());
    connect(picker, &DateRangePicker::chosen, this, &CostCenterBalancesPage::setPeriod);
    picker->open();
    return picker;
}
