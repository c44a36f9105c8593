#include "screens/finance/accounts_balances_page.h"

#include "documents/document_error.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/finance_icons.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace {

QString pageDateText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

AccountsBalancesPage::AccountsBalancesPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_title(new QLabel(this))
    , m_rangeButton(new QPushButton(this))
    , m_refresh(new QPushButton(this))
    , m_period(new QLabel(this))
    , m_kinds(new QButtonGroup(this))
    , m_stack(new QStackedWidget(this))
    , m_empty(new QLabel(this))
    , m_loading(new QWidget(this))
    , m_pdf(new QPdfDocument(this))
    , m_buffer(new QBuffer(this))
    , m_view(new QPdfView(this))
{
    setObjectName(QStringLiteral("accountsBalancesPage"));
    const QDateTime now = QDateTime::currentDateTime();
    m_start = defaultStart(now);
    m_end = now.addMSecs(1);
    m_endText = pageDateText(now.date());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto *line1 = new QHBoxLayout;
    auto *treeIcon = new QLabel(this);
    treeIcon->setPixmap(FinanceIcons::pixmap(FinanceIcon::AccountTree, Theme::shade(Theme::Swatch::Blue, 700), 24));
    m_title->setObjectName(QStringLiteral("balancesTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_rangeButton->setObjectName(QStringLiteral("balancesRange"));
    m_rangeButton->setIcon(FinanceIcons::icon(FinanceIcon::Filter, Theme::shade(Theme::Swatch::Blue, 700)));
    m_refresh->setObjectName(QStringLiteral("balancesRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    line1->addWidget(treeIcon);
    line1->addWidget(m_title);
    line1->addStretch(1);
    line1->addWidget(m_rangeButton);
    line1->addWidget(m_refresh);
    layout->addLayout(line1);

    auto *line2 = new QHBoxLayout;
    m_period->setObjectName(QStringLiteral("balancesPeriod"));
    line2->addWidget(m_period);
    line2->addStretch(1);
    const Kind kinds[3] = {Kind::Chart, Kind::Trial, Kind::Summary};
    const char *names[3] = {"balancesChart", "balancesTrial", "balancesSummary"};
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

    m_empty->setObjectName(QStringLiteral("balancesEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_view->setObjectName(QStringLiteral("balancesView"));
    m_view->setDocument(m_pdf);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_loading->setObjectName(QStringLiteral("balancesLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::shade(Theme::Swatch::Blue, 700), 32, m_loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_loading);
    layout->addWidget(m_stack, 1);

    connect(m_rangeButton, &QPushButton::clicked, this, &AccountsBalancesPage::selectDateRange);
    connect(m_refresh, &QPushButton::clicked, this, &AccountsBalancesPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &AccountsBalancesPage::retranslate);
    retranslate();
    loadData();
}

QDateTime AccountsBalancesPage::defaultStart(const QDateTime &now)
{
    const QDateTime back = now.addDays(-91);
    return QDateTime(QDate(back.date().year(), 1, 1), back.time());
}

int AccountsBalancesPage::documentPages() const
{
    return m_bytes.isEmpty() ? 0 : m_pdf->pageCount();
}

QString AccountsBalancesPage::periodText() const
{
    // A right-to-left line whatever the interface's direction, each date embedded left to right.
    const QChar rlm(0x200F), lre(0x202A), pdf(0x202C);
    return rlm + QStringLiteral("من ") + lre + pageDateText(m_start.date()) + pdf + QStringLiteral(" إلى ") + lre +
           m_endText + pdf;
}

void AccountsBalancesPage::retranslate()
{
    m_title->setText(QStringLiteral("دليل الحسابات والأرصدة"));
    m_rangeButton->setToolTip(QStringLiteral("اختيار الفترة الزمنية"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_period->setText(periodText());
    m_kindButtons[0]->setText(S::t("Accounts Guide", "دليل الحسابات"));
    m_kindButtons[1]->setText(S::t("Trial Balance", "ميزان المراجعة"));
    m_kindButtons[2]->setText(S::t("Summary", "الملخص"));
    m_empty->setText(S::t("No data to display", "لا توجد بيانات للعرض"));
}

void AccountsBalancesPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

bool AccountsBalancesPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<AccountsBalancesPage *>(this));
}

void AccountsBalancesPage::loadData()
{
    // The figures and the document are made by the store reader from a copy of the chart;
    // a newer load or a closed page drops the result.
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime end = m_end;
    const QString startText = pageDateText(m_start.date());
    const QString endText = m_endText;
    const Kind kind = m_kind;
    struct Loaded
    {
        AccountsBalancesSheet sheet;
        QByteArray bytes;
    };
    m_stack->setCurrentWidget(m_loading);
    m_app.storeReader().run<Loaded>(
        this,
        [chart = std::move(chart), end, startText, endText, kind](Database &db) {
            const BalanceEngine engine(db, chart);
            Loaded out;
            out.sheet = AccountsBalances::sheet(engine, end, startText, endText);
            out.bytes = AccountsBalancesDoc::render(out.sheet, kind);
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
        [this](const QString &message) {
            qWarning().noquote() << "Error loading accounts data: " + message;
            m_stack->setCurrentWidget(m_bytes.isEmpty() ? m_empty : static_cast<QWidget *>(m_view));
        });
    m_period->setText(periodText());
}

void AccountsBalancesPage::setPeriod(const DateRange &range)
{
    m_start = QDateTime(range.first, QTime(0, 0));
    m_end = QDateTime(range.last.addDays(1), QTime(0, 0));
    m_endText = pageDateText(range.last);
    loadData();
}

void AccountsBalancesPage::setKind(AccountsBalancesDoc::Kind kind)
{
    m_kind = kind;
    const Kind kinds[3] = {Kind::Chart, Kind::Trial, Kind::Summary};
    for (int i = 0; i < 3; ++i)
        m_kindButtons[i]->setChecked(kinds[i] == kind);
    if (m_haveSheet)
        renderDocument();
}

void AccountsBalancesPage::renderDocument()
{
    m_stack->setCurrentWidget(m_loading);
    m_app.storeReader().run<QByteArray>(
        this, [sheet = m_sheet, kind = m_kind](Database &) { return AccountsBalancesDoc::render(sheet, kind); },
        [this](QByteArray bytes) { showDocument(std::move(bytes)); },
        [this](const QString &message) {
            qWarning().noquote() << "Error loading accounts data: " + message;
            m_stack->setCurrentWidget(m_bytes.isEmpty() ? m_empty : static_cast<QWidget *>(m_view));
        });
}

DateRangePicker *AccountsBalancesPage::selectDateRange()
{
    auto *picker = new DateRangePicker(DateRange{m_start.date(), m_end.addMSecs(-1).date()}, window());
    connect(picker, &DateRangePicker::chosen, this, &AccountsBalancesPage::setPeriod);
    picker->open();
    return picker;
}

void AccountsBalancesPage::showDocument(QByteArray bytes)
{
    m_pdf->close();
    m_buffer->close();
    m_bytes = std::move(bytes);
    m_buffer->setData(m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_pdf->load(m_buffer);
    m_stack->setCurrentWidget(m_pdf->pageCount() > 0 ? static_cast<QWidget *>(m_view) : m_empty);
}
