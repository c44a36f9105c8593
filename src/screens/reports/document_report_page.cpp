/*
 * Builds the page that reports a span of sales or purchases documents, and the two screens that
 * differ only in the DocumentReportKind they pass. The period card holds the dates and their
 * errors, and two optional pickers narrow the report to one user and one account. create() turns
 * the form into a filter and hands a writing job to m_report, which also owns the preview. Button
 * and progress are derived from the form and the job by refresh(), so whatever changes either of
 * them has to end there.
 */
#include "screens/reports/document_report_page.h"
#include "screens/reports/report_period_card.h"

#include "documents/document_error.h"
#include "l10n/s.h"
#include "models/device.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/document_reports.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/user_helper.h"
#include "utils/date_time.h"
#include "utils/json.h"
#include "widgets/account_picker.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/invoice_preview.h"
#include "widgets/job_progress.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

// The kind is moved into m_kind first, so the later initialisers and the body read m_kind and not
// the emptied parameter; the progress bar takes its colour from there. This depends on m_kind
// being declared before m_progress.
DocumentReportPage::DocumentReportPage(AppProvider &app, DocumentReportKind kind, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_kind(std::move(kind))
    , m_period(new ReportPeriodCard({"Report Period", "فترة التقرير"}))
    , m_filtersTitle(new QLabel)
    , m_userPicker(nullptr)
    , m_accountPicker(nullptr)
    , m_generate(new QPushButton)
    , m_progress(new JobProgress(m_kind.colour))
    , m_report(this)
{
    setObjectName(QStringLiteral("documentReportPage"));
    connect(m_period, &ReportPeriodCard::changed, this, [this] { refresh(); });

    // The filters: one user and one account of the group, both optional.
    AppProvider *provider = &m_app;
    // The search runs against the database each time the picker asks for rows, newest first. Users
    // are compared by name alone, so two users with one name count as equal here.
    m_userPicker = new SearchablePicker<User>(
        [provider](const QString &search) {
            ListOptions options;
            options.order = ListOrder::NewestFirst;
            return provider->databaseService().rows().users().find(Filters::usersNamed(search), options);
        },
        [](const User &u) { return u.name; }, [](const User &a, const User &b) { return a.name == b.name; },
        [](QPainter &painter, const QRect &rect, const User &user, const PickerEntryState &state) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            if (state.chosen || state.hovered)
                painter.fillRect(rect, Theme::shade(Swatch::Grey, 100));
            const int size = 36;
            const bool rtl = state.direction == Qt::RightToLeft;
            // The avatar sits 16 pixels from the leading edge, which is the right one in a
            // right-to-left layout. For a row from x 0 to 299 it starts at 16 left to right, and
            // at 299 - 16 - 36 = 247 right to left.
            const QRect avatar(rtl ? rect.right() - 16 - size : rect.left() + 16, rect.center().y() - size / 2, size, size);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::shade(Swatch::Orange, 100));
            painter.drawEllipse(avatar);
            painter.setPen(Theme::shade(Swatch::Orange, 800));
            // An empty name gives an empty initial, leaving just the coloured circle.
            painter.drawText(avatar, Qt::AlignCenter, user.name.left(1).toUpper());
            painter.setPen(Theme::shade(Swatch::Grey, 900));
            // The name takes what the avatar leaves, with a 12 pixel gap between them. In the same
            // 300 pixel row it starts at 63 and is 220 wide left to right, or starts at 16 and is
            // 219 wide right to left.
            const QRect text = rtl ? QRect(rect.left() + 16, rect.top(), avatar.left() - rect.left() - 28, rect.height())
                                   : QRect(avatar.right() + 12, rect.top(), rect.right() - avatar.right() - 28, rect.height());
            painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), user.name);
            painter.restore();
        });
    m_userPicker->setObjectName(QStringLiteral("reportUser"));
    m_userPicker->setCaption([] { return S::t("User", "المستخدم"); });
    m_userPicker->setDialogTitle([] { return S::t("Users", "المستخدمين"); });
    m_userPicker->setHint([] { return S::t("User", "المستخدم"); });
    // Points at the member, not at the constructor's parameter, because the lambdas below run long
    // after the constructor has returned.
    const DocumentReportKind *kindData = &m_kind;
    m_accountPicker = AccountPicker::create([provider, kindData](const QString &search) {
        // Without the group no account matches.
        const std::optional<Account> group = kindData->group(*provider);
        if (!group)
            return std::vector<Account>();
        ListOptions options;
        options.order = ListOrder::NewestFirst;
        return provider->databaseService().rows().accounts().find(
            Filters::accountsUnderMatching(group->accountNo, search), options);
    });
    m_accountPicker->setObjectName(QStringLiteral("reportAccount"));
    // Captions are given as functions, so the text is picked in the language in force when it is
    // asked for.
    m_accountPicker->setCaption([kindData] { return kindData->account.shown(); });
    m_accountPicker->setHint([kindData] { return kindData->account.shown(); });
    auto *filters = new QFrame;
    filters->setObjectName(QStringLiteral("reportFiltersCard"));
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // also draw the border around the labels inside.
    filters->setStyleSheet(QStringLiteral("QFrame#reportFiltersCard { background: white; border-radius: 14px; border: 1px solid %1; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_filtersTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1; border: none;")
                                      .arg(Theme::cssColor(Theme::primaryDark)));
    auto *filtersLayout = new QVBoxLayout(filters);
    filtersLayout->setContentsMargins(20, 16, 20, 16);
    filtersLayout->setSpacing(12);
    filtersLayout->addWidget(m_filtersTitle);
    filtersLayout->addWidget(m_userPicker);
    filtersLayout->addWidget(m_accountPicker);

    m_generate->setObjectName(QStringLiteral("reportGenerate"));
    m_generate->setFixedHeight(56);
    m_generate->setCursor(Qt::PointingHandCursor);
    connect(m_generate, &QPushButton::clicked, this, [this] { create(); });
    connect(m_progress, &JobProgress::cancelRequested, this, &DocumentReportPage::cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    layout->addWidget(m_period);
    layout->addWidget(filters);
    layout->addWidget(m_generate);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    // Comes last because it sets the texts and then calls refresh(), which needs the button, the
    // progress and the period card in place.
    retranslate();
}

// The open preview goes with the page, and its file with it; a report still being
// written stops.
DocumentReportPage::~DocumentReportPage() = default;

// The page keeps no dates of its own: this accessor and those after it forward to the period card,
// so the form has a single state.
std::optional<QDate> DocumentReportPage::start() const
{
    return m_period->start();
}

std::optional<QDate> DocumentReportPage::end() const
{
    return m_period->end();
}

QPushButton *DocumentReportPage::startField() const
{
    return m_period->startField();
}

QPushButton *DocumentReportPage::endField() const
{
    return m_period->endField();
}

QString DocumentReportPage::startError() const
{
    return m_period->startError();
}

QString DocumentReportPage::endError() const
{
    return m_period->endError();
}

QString DocumentReportPage::spanError() const
{
    return m_period->spanError();
}

void DocumentReportPage::setStart(const std::optional<QDate> &day)
{
    m_period->setStart(day);
}

void DocumentReportPage::setEnd(const std::optional<QDate> &day)
{
    m_period->setEnd(day);
}

void DocumentReportPage::retranslate()
{
    m_period->retranslate();
    m_filtersTitle->setText(S::t("Report Filters", "مرشحات التقرير"));
    m_userPicker->retranslate();
    m_accountPicker->retranslate();
    m_progress->retranslate();
    // The button's text depends on the language as well as on the state, so refresh() sets it
    // rather than this method.
    refresh();
}

// Recomputes the button and the progress from the period card and the job, keeping nothing between
// calls, so it may be called at any time and repeatedly.
void DocumentReportPage::refresh()
{
    const bool ready = m_period->isComplete();
    const bool generating = m_report.running();
    // While a report is written its progress stands in the button's place.
    m_generate->setVisible(!generating);
    m_progress->follow(m_report.job().token());
    m_generate->setEnabled(ready && !generating);
    // A running job wins over a complete form, and an incomplete form asks for dates. With the
    // sales kind and both dates set, the English text reads "Generate Sales Report".
    m_generate->setText(generating ? S::t("Generating ...", "جارٍ الإنشاء...")
                        : ready    ? S::t(QStringLiteral("Generate ") + QString::fromUtf8(m_kind.name.english) + QStringLiteral(" Report"),
                                     QStringLiteral("إنشاء تقرير ") + QString::fromUtf8(m_kind.name.arabic))
                              : S::t("Select Date Range First", "اختر نطاق التاريخ أولاً"));
    m_generate->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 17px; font-weight: 700;"
                                             " border: none; border-radius: 12px; }"
                                             " QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(Theme::cssColor(m_kind.colour), Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
}

// True means the job was started, not that the report is written. The conditions are checked again
// here because the method is public and can be called without the button.
bool DocumentReportPage::create()
{
    if (!m_period->check() || m_report.running())
        return false;
    // Both must exist before going on: the device is dereferenced just below.
    if (!m_app.device() || !m_app.user()) {
        InvoicePreview::failed(this, QStringLiteral("No device record or signed-in user"));
        return false;
    }

    const Device device = *m_app.device();
    // The function is copied out of m_kind, and the job captures it with the other values, so the
    // writing reads neither the page nor its pickers while the user goes on changing them.
    const auto write = m_kind.write;
    const QDate first = *m_period->start();
    const QDate last = *m_period->end();
    const std::optional<User> user = m_userPicker->selected();
    const std::optional<Account> account = m_accountPicker->selected();
    // With no user or account picked, an empty id is passed; a picked record without an id is
    // passed the same way. accountColumn says which column the account id belongs to, "customer"
    // for sales.
    const Filter filter = DocumentReports::spanFilter(first, last, user ? user->id.value_or(QString()) : QString(),
                                     account ? account->id.value_or(QString()) : QString(), m_kind.accountColumn);
    // The report before goes now, and its file with it.
    m_report.start(
        m_app,
        [write, device, filter, first, last, user, account](const StoreRows &rows, const QString &path, JobToken &job,
                                                            PdfParts &parts) {
            return write(rows, device, filter, first, last, user, account, path, &job, &parts);
        },
        [this] { refresh(); });
    // Shows the progress at once; the callback given to start() calls refresh() again later, when
    // the job reports back.
    refresh();
    return true;
}

void DocumentReportPage::cancel()
{
    m_report.cancel();
    refresh();
}

// The braces fill DocumentReportKind in the order of its fields. The name and the account caption
// have the same type, so swapping them would still compile and mislabel both the button and the
// picker.
SalesReportScreen::SalesReportScreen(AppProvider &app, QWidget *parent)
    : DocumentReportPage(app,
                         {{"Sales", "مبيعات"}, "customer", {"Customers", "العملاء"},
                          [](AppProvider &a) { return a.customers(); }, Theme::shade(Swatch::Green, 600), &DocumentReports::writeSales},
                         parent)
{
    // Replaces the name set by the base constructor, so a style rule or lookup for
    // "documentReportPage" does not find this screen.
    setObjectName(QStringLiteral("salesReportScreen"));
}

// Same page with the suppliers' group, the "supplier" column and the purchases writer; the field
// order matters here too.
PurchasesReportScreen::PurchasesReportScreen(AppProvider &app, QWidget *parent)
    : DocumentReportPage(app,
                         {{"Purchases", "مشتريات"}, "supplier", {"Suppliers", "الموردين"},
                          [](AppProvider &a) { return a.suppliers(); }, Theme::shade(Swatch::Blue, 700),
                          &DocumentReports::writePurchases},
                         parent)
{
    setObjectName(QStringLiteral("purchasesReportScreen"));
}
