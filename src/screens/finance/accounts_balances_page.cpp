#include "screens/finance/accounts_balances_page.h"

#include "documents/document_error.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/statement_page_parts.h"
#include "screens/finance/statement_page_stack.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const AccountsBalancesDoc::Kind kBalancesKinds[3] = {AccountsBalancesDoc::Kind::Chart, AccountsBalancesDoc::Kind::Trial,
                                             AccountsBalancesDoc::Kind::Summary};

} // namespace

AccountsBalancesPage::AccountsBalancesPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(StatementPeriod::openedAt(QDateTime::currentDateTime()))
    , m_body(new StatementPageStack(new QWidget, QStringLiteral("balances"), this))
{
    setObjectName(QStringLiteral("accountsBalancesPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);
    m_header = StatementPageHeader::build(
        this, layout, QStringLiteral("balances"), FinanceIcons::pixmap(FinanceIcon::AccountTree, blue, 24),
        FinanceIcons::icon(FinanceIcon::Filter, blue), false,
        {QStringLiteral("Chart"), QStringLiteral("Trial"), QStringLiteral("Summary")}, 0,
        [this](int i) { setKind(kBalancesKinds[i]); });
    layout->addWidget(m_body, 1);

    connect(m_header.rangeButton, &QPushButton::clicked, this, &AccountsBalancesPage::selectDateRange);
    connect(m_header.refresh, &QPushButton::clicked, this, &AccountsBalancesPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &AccountsBalancesPage::retranslate);
    retranslate();
    loadData();
}

QDateTime AccountsBalancesPage::defaultStart(const QDateTime &now)
{
    return StatementPeriod::defaultStart(now);
}

const QByteArray &AccountsBalancesPage::document() const
{
    return m_body->document();
}

int AccountsBalancesPage::documentPages() const
{
    return m_body->pageCount();
}

QString AccountsBalancesPage::periodText() const
{
    return m_period.text();
}

void AccountsBalancesPage::retranslate()
{
    m_header.retranslate(QStringLiteral("دليل الحسابات والأرصدة"),
                         {S::t("Accounts Guide", "دليل الحسابات"), S::t("Trial Balance", "ميزان المراجعة"),
                          S::t("Summary", "الملخص")},
                         periodText());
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
    const QDateTime end = m_period.end;
    const QString startText = m_period.startText();
    const QString endText = m_period.endText;
    const Kind kind = m_kind;
    struct Loaded
    {
        AccountsBalancesSheet sheet;
        QByteArray bytes;
    };
    m_body->setBusy(true);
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
            m_body->setBusy(false);
        });
    m_header.period->setText(periodText());
}

void AccountsBalancesPage::setPeriod(const DateRange &range)
{
    m_period.pick(range);
    loadData();
}

void AccountsBalancesPage::setKind(AccountsBalancesDoc::Kind kind)
{
    m_kind = kind;
    m_header.check(int(std::find(std::begin(kBalancesKinds), std::end(kBalancesKinds), kind) - std::begin(kBalancesKinds)));
    if (m_haveSheet)
        renderDocument();
}

void AccountsBalancesPage::renderDocument()
{
    m_body->setBusy(true);
    m_app.storeReader().run<QByteArray>(
        this, [sheet = m_sheet, kind = m_kind](Database &) { return AccountsBalancesDoc::render(sheet, kind); },
        [this](QByteArray bytes) { showDocument(std::move(bytes)); },
        [this](const QString &message) {
            qWarning().noquote() << "Error loading accounts data: " + message;
            m_body->setBusy(false);
        });
}

DateRangePicker *AccountsBalancesPage::selectDateRange()
{
    auto *picker = new DateRangePicker(m_period.range(), window());
    connect(picker, &DateRangePicker::chosen, this, &AccountsBalancesPage::setPeriod);
    picker->open();
    return picker;
}

void AccountsBalancesPage::showDocument(QByteArray bytes)
{
    m_body->setDocument(std::move(bytes));
    m_body->setBusy(false);
}
