#include "screens/finance/general_ledger_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/accounts_balances_page.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/store_reader.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString ledgerPageDate(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

QWidget *ledgerSpinnerPanel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    layout->addWidget(new Spinner(Theme::shade(Theme::Swatch::Blue, 700), 32, panel), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return panel;
}

const char *const kLedgerClasses[6] = {"all", "assets", "liabilities", "equity", "revenue", "expenses"};

// What a run of the store reader hands back.
struct LedgerLoaded
{
    std::vector<GeneralLedger::AccountFigures> figures;
    GeneralLedgerSheet sheet;
    QByteArray bytes;
};

} // namespace

GeneralLedgerPage::GeneralLedgerPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_pageStack(new QStackedWidget(this))
    , m_title(new QLabel(this))
    , m_rangeButton(new QPushButton(this))
    , m_refresh(new QPushButton(this))
    , m_period(new QLabel(this))
    , m_kinds(new QButtonGroup(this))
    , m_search(new QLineEdit(this))
    , m_class(new QComboBox(this))
    , m_moved(new QCheckBox(this))
    , m_searchDelay(new QTimer(this))
    , m_stack(new QStackedWidget(this))
    , m_empty(new QLabel(this))
    , m_rebuilding(ledgerSpinnerPanel(this, "ledgerRebuilding"))
    , m_pdf(new QPdfDocument(this))
    , m_buffer(new QBuffer(this))
    , m_view(new QPdfView(this))
{
    setObjectName(QStringLiteral("generalLedgerPage"));
    const QDateTime now = QDateTime::currentDateTime();
    m_start = AccountsBalancesPage::defaultStart(now);
    m_end = now.addMSecs(1);
    m_endText = ledgerPageDate(now.date());
    const QColor blue = Theme::shade(Theme::Swatch::Blue, 700);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pageStack);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto *line1 = new QHBoxLayout;
    auto *bookIcon = new QLabel(content);
    bookIcon->setPixmap(ShellIcons::pixmap(ShellIcon::ReceiptLong, blue, 24, true));
    m_title->setObjectName(QStringLiteral("ledgerTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_rangeButton->setObjectName(QStringLiteral("ledgerRange"));
    m_rangeButton->setIcon(LineIcons::icon(LineIcon::Calendar, blue));
    m_refresh->setObjectName(QStringLiteral("ledgerRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    line1->addWidget(bookIcon);
    line1->addWidget(m_title);
    line1->addStretch(1);
    line1->addWidget(m_rangeButton);
    line1->addWidget(m_refresh);
    layout->addLayout(line1);

    auto *line2 = new QHBoxLayout;
    auto *calendarIcon = new QLabel(content);
    calendarIcon->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Theme::Swatch::Grey, 700), 18));
    m_period->setObjectName(QStringLiteral("ledgerPeriod"));
    line2->addWidget(calendarIcon);
    line2->addWidget(m_period);
    line2->addStretch(1);
    const Kind kinds[3] = {Kind::Detailed, Kind::Summary, Kind::Trial};
    const char *names[3] = {"ledgerDetailed", "ledgerSummary", "ledgerTrial"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(content);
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

    m_empty->setObjectName(QStringLiteral("ledgerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_view->setObjectName(QStringLiteral("ledgerView"));
    m_view->setDocument(m_pdf);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_rebuilding);
    layout->addWidget(m_stack, 1);

    m_pageStack->addWidget(content);
    m_pageStack->addWidget(ledgerSpinnerPanel(this, "ledgerLoading"));

    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(300);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { setSearchText(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_class, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { setAccountClass(m_class->itemData(index).toString()); });
    connect(m_moved, &QCheckBox::toggled, this, &GeneralLedgerPage::setMovementsOnly);
    connect(m_rangeButton, &QPushButton::clicked, this, &GeneralLedgerPage::selectDateRange);
    connect(m_refresh, &QPushButton::clicked, this, &GeneralLedgerPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &GeneralLedgerPage::retranslate);
    retranslate();
    loadData();
}

int GeneralLedgerPage::documentPages() const
{
    return m_bytes.isEmpty() ? 0 : m_pdf->pageCount();
}

QString GeneralLedgerPage::periodText() const
{
    const QChar rlm(0x200F), lre(0x202A), pdf(0x202C);
    return rlm + QStringLiteral("من ") + lre + ledgerPageDate(m_start.date()) + pdf + QStringLiteral(" إلى ") + lre +
           m_endText + pdf;
}

bool GeneralLedgerPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<GeneralLedgerPage *>(this));
}

void GeneralLedgerPage::retranslate()
{
    m_title->setText(QStringLiteral("دفتر الأستاذ العام"));
    m_rangeButton->setToolTip(QStringLiteral("اختيار الفترة الزمنية"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_period->setText(periodText());
    m_kindButtons[0]->setText(S::t("Detailed", "تفصيلي"));
    m_kindButtons[1]->setText(S::t("Summary", "الملخص"));
    m_kindButtons[2]->setText(S::t("Trial", "تجريبي"));
    m_search->setPlaceholderText(QStringLiteral("البحث في الحسابات..."));
    const std::pair<const char *, const char *> classes[6] = {
        {"All Accounts", "جميع الحسابات"}, {"Assets", "الأصول"},     {"Liabilities", "الالتزامات"},
        {"Equity", "حقوق الملكية"},       {"Revenue", "الإيرادات"}, {"Expenses", "المصروفات"}};
    for (int i = 0; i < 6; ++i)
        m_class->setItemText(i, S::t(classes[i].first, classes[i].second));
    m_moved->setText(QStringLiteral("المفاحة فقط"));
    m_empty->setText(S::t("No data to display", "لا توجد بيانات للعرض"));
}

void GeneralLedgerPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void GeneralLedgerPage::loadData()
{
    // Every account's figures from aggregates over a copy of the chart, then the
    // document of the listing; a newer load or a closed page drops the result.
    m_chart = m_app.databaseService().accounts();
    const QDateTime start = m_start, end = m_end;
    const QString startText = ledgerPageDate(m_start.date()), endText = m_endText;
    const QString search = m_searchText, accountClass = m_accountClass;
    const bool movedOnly = m_movedOnly;
    const Kind kind = m_kind;
    m_pageStack->setCurrentIndex(1);
    m_app.storeReader().run<LedgerLoaded>(
        this,
        [chart = m_chart, start, end, startText, endText, search, accountClass, movedOnly, kind](Database &db) {
            const BalanceEngine engine(db, chart);
            LedgerLoaded out;
            out.figures = GeneralLedger::figures(engine, start, end);
            const auto listed = GeneralLedger::listed(engine, out.figures, search, accountClass, movedOnly);
            out.sheet = GeneralLedger::sheet(db, engine, out.figures, listed, start, end, kind == Kind::Detailed,
                                             startText, endText);
            out.bytes = GeneralLedgerDoc::render(out.sheet, kind);
            return out;
        },
        [this](LedgerLoaded loaded) {
            m_figures = std::move(loaded.figures);
            m_haveFigures = true;
            showResult(std::move(loaded.sheet), std::move(loaded.bytes));
        },
        [this](const QString &message) { showFailure(message); });
    m_period->setText(periodText());
}

void GeneralLedgerPage::renderDocument()
{
    if (!m_haveFigures)
        return;
    const QDateTime start = m_start, end = m_end;
    const QString startText = ledgerPageDate(m_start.date()), endText = m_endText;
    const QString search = m_searchText, accountClass = m_accountClass;
    const bool movedOnly = m_movedOnly;
    const Kind kind = m_kind;
    if (m_pageStack->currentIndex() == 0)
        m_stack->setCurrentWidget(m_rebuilding);
    m_app.storeReader().run<LedgerLoaded>(
        this,
        [chart = m_chart, figures = m_figures, start, end, startText, endText, search, accountClass, movedOnly,
         kind](Database &db) {
            const BalanceEngine engine(db, chart);
            LedgerLoaded out;
            const auto listed = GeneralLedger::listed(engine, figures, search, accountClass, movedOnly);
            out.sheet = GeneralLedger::sheet(db, engine, figures, listed, start, end, kind == Kind::Detailed,
                                             startText, endText);
            out.bytes = GeneralLedgerDoc::render(out.sheet, kind);
            return out;
        },
        [this](LedgerLoaded loaded) { showResult(std::move(loaded.sheet), std::move(loaded.bytes)); },
        [this](const QString &message) { showFailure(message); });
}

void GeneralLedgerPage::showResult(GeneralLedgerSheet sheet, QByteArray bytes)
{
    m_sheet = std::move(sheet);
    m_bytes = std::move(bytes);
    replacePdf();
    m_stack->setCurrentWidget(!m_bytes.isEmpty() && m_pdf->pageCount() > 0 ? static_cast<QWidget *>(m_view)
                                                                            : m_empty);
    m_pageStack->setCurrentIndex(0);
}

void GeneralLedgerPage::showFailure(const QString &message)
{
    qWarning().noquote() << "Error loading general ledger data: " + message;
    m_stack->setCurrentWidget(m_bytes.isEmpty() ? m_empty : static_cast<QWidget *>(m_view));
    m_pageStack->setCurrentIndex(0);
}

void GeneralLedgerPage::setPeriod(const DateRange &range)
{
    m_start = QDateTime(range.first, QTime(0, 0));
    m_end = QDateTime(range.last.addDays(1), QTime(0, 0));
    m_endText = ledgerPageDate(range.last);
    loadData();
}

void GeneralLedgerPage::setKind(GeneralLedgerDoc::Kind kind)
{
    m_kind = kind;
    const Kind kinds[3] = {Kind::Detailed, Kind::Summary, Kind::Trial};
    for (int i = 0; i < 3; ++i)
        m_kindButtons[i]->setChecked(kinds[i] == kind);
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
    if (m_moved->isChecked() != on) {
        const QSignalBlocker block(m_moved);
        m_moved->setChecked(on);
    }
    m_movedOnly = on;
    loadData();
}

DateRangePicker *GeneralLedgerPage::selectDateRange()
{
    auto *picker = new DateRangePicker(DateRange{m_start.date(), m_end.addMSecs(-1).date()}, window());
    connect(picker, &DateRangePicker::chosen, this, &GeneralLedgerPage::setPeriod);
    picker->open();
    return picker;
}

void GeneralLedgerPage::replacePdf()
{
    // A new document for each: the view renders pages on a thread of its own and could
    // otherwise keep showing pages of the document loaded before.
    QPdfDocument *old = m_pdf;
    QBuffer *oldBuffer = m_buffer;
    m_pdf = new QPdfDocument(this);
    m_buffer = new QBuffer(this);
    if (!m_bytes.isEmpty()) {
        m_buffer->setData(m_bytes);
        m_buffer->open(QIODevice::ReadOnly);
        m_pdf->load(m_buffer);
    }
    m_view->setDocument(m_pdf);
    old->deleteLater();
    oldBuffer->deleteLater();
}
