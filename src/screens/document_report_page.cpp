/*
 * Lets the user choose a period and, if wanted, a user and an account, and then produces a report
 * of the matching documents in a preview. The days and two flags are the state; refresh derives
 * the fields, messages and button from them, so each change ends with a call to it. create checks
 * the days, builds a filter with spanFilter and hands the preview a closure that writes the report
 * to a path. Sales and purchases differ in the DocumentReportKind they pass, whose functions find
 * the account group and write the document.
 */
#include "screens/document_report_page.h"

#include "documents/document_error.h"
#include "documents/invoice_a4.h"
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "utils/json.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/user_helper.h"
#include "widgets/account_picker.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/invoice_preview.h"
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

namespace {

// Seven years of 365 days back from today.
constexpr int kReportDaysBack = 2555;

// Midnight at the start of the day, in local time.
QDateTime reportDayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// Run first by both report writers, because they dereference the device afterwards. A missing
// device or user becomes an error here instead.
void requireReportContext(AppProvider &app)
{
    if (!app.device())
        throw DocumentError("No device record");
    if (!app.user())
        throw DocumentError("No signed-in user");
}

// Documents without an id are skipped, so the list can be shorter than the input and its positions
// need not match.
template <typename Document> QStringList reportDocumentIds(const std::vector<Document> &documents)
{
    QStringList ids;
    ids.reserve(qsizetype(documents.size()));
    for (const Document &d : documents) {
        if (d.id)
            ids.append(*d.id);
    }
    return ids;
}

// The C locale keeps the digits and the form the same in every language: 5 March 2024 reads
// 2024-03-05. No day gives an empty text.
QString reportFieldText(const std::optional<QDate> &day)
{
    return day ? QLocale::c().toString(*day, QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

Filter DocumentReportPage::spanFilter(const QDate &first, const QDate &last, const QString &userId,
                                      const QString &accountId, const char *accountColumn)
{
    // The end is exclusive and lies at the start of the day after last, so the whole last day
    // counts. With first and last both 5 March, the span runs from 5 March 00:00 up to but not
    // including 6 March 00:00.
    std::string clause = "createdAt >= ? AND createdAt < ?";
    Json args = Json::array({ss(DateTimes::toIso(reportDayStart(first))),
                             ss(DateTimes::toIso(reportDayStart(last.addDays(1))))});
    // An empty id adds no condition. Each clause and its argument are appended together, because
    // the question marks are filled in order.
    if (!userId.isEmpty()) {
        clause += " AND user = ?";
        args.push_back(ss(userId));
    }
    if (!accountId.isEmpty()) {
        // A column name cannot be bound as an argument, so it becomes part of the SQL text. The
        // two screens pass the constants "customer" and "supplier".
        clause += std::string(" AND ") + accountColumn + " = ?";
        args.push_back(ss(accountId));
    }
    return Filter(clause, args);
}

// The widgets are made without a parent and get one when their layouts are put in place. Both
// pickers start as null and are created further down, since their closures need the provider and
// the stored kind.
DocumentReportPage::DocumentReportPage(AppProvider &app, DocumentReportKind kind, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_kind(std::move(kind))
    , m_periodTitle(new QLabel)
    , m_startLabel(new QLabel)
    , m_endLabel(new QLabel)
    , m_startField(new QPushButton)
    , m_endField(new QPushButton)
    , m_startMessage(new QLabel)
    , m_endMessage(new QLabel)
    , m_spanMessage(new QLabel)
    , m_arrow(new QLabel)
    , m_filtersTitle(new QLabel)
    , m_userPicker(nullptr)
    , m_accountPicker(nullptr)
    , m_generate(new QPushButton)
{
    setObjectName(QStringLiteral("documentReportPage"));
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("reportPeriodCard"));
    card->setStyleSheet(QStringLiteral("QFrame#reportPeriodCard { background: white; border-radius: 14px; border: 1px solid %1; }")
                            .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_periodTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1; border: none;")
                                     .arg(Theme::cssColor(Theme::primaryDark)));
    const QString labelCss = QStringLiteral("font-size: 14px; color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700)));
    const QString messageCss = QStringLiteral("font-size: 13px; color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700)));
    for (QLabel *label : {m_startLabel, m_endLabel})
        label->setStyleSheet(labelCss);
    // Hidden from the start: the error getters take a hidden label to mean that there is no error.
    for (QLabel *label : {m_startMessage, m_endMessage, m_spanMessage}) {
        label->setStyleSheet(messageCss);
        label->setWordWrap(true);
        label->hide();
    }
    m_startField->setObjectName(QStringLiteral("reportStart"));
    m_endField->setObjectName(QStringLiteral("reportEnd"));
    m_startMessage->setObjectName(QStringLiteral("reportStartMessage"));
    m_endMessage->setObjectName(QStringLiteral("reportEndMessage"));
    m_spanMessage->setObjectName(QStringLiteral("reportSpanMessage"));
    for (QPushButton *field : {m_startField, m_endField}) {
        field->setMinimumHeight(48);
        field->setCursor(Qt::PointingHandCursor);
    }
    connect(m_startField, &QPushButton::clicked, this, [this] { pickDay(true); });
    connect(m_endField, &QPushButton::clicked, this, [this] { pickDay(false); });

    m_arrow->setStyleSheet(QStringLiteral("font-size: 22px; border: none; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    // The start is in column 0, the finish in column 2, and the arrow between them. The outer
    // columns share the spare width equally, and each message sits under its own field.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->addWidget(m_startLabel, 0, 0);
    grid->addWidget(m_endLabel, 0, 2);
    grid->addWidget(m_startField, 1, 0);
    grid->addWidget(m_arrow, 1, 1);
    grid->addWidget(m_endField, 1, 2);
    grid->addWidget(m_startMessage, 2, 0);
    grid->addWidget(m_endMessage, 2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 16, 20, 16);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(m_periodTitle);
    cardLayout->addLayout(grid);
    cardLayout->addWidget(m_spanMessage);

    // The filters: one user and one account of the group, both optional.
    AppProvider *provider = &m_app;
    // The picker is given, in order, a search, the text of an entry, a test for equal entries and
    // a painter for one entry. Users count as equal when their names are equal.
    m_userPicker = new SearchablePicker<User>(
        [provider](const QString &search) {
            // The text may stand anywhere in the name: "al" becomes "%al%". An empty search uses a
            // filter without conditions.
            const Filter filter = search.isEmpty() ? Filter() : Filter("name LIKE ?", Json::array({ss(QStringLiteral("%") + search + QStringLiteral("%"))}));
            return provider->databaseService().userHelper().findUsers(filter, {std::nullopt, std::nullopt, "id DESC"});
        },
        [](const User &u) { return u.name; }, [](const User &a, const User &b) { return a.name == b.name; },
        [](QPainter &painter, const QRect &rect, const User &user, const PickerEntryState &state) {
            // Pen, brush and render hint are changed below; restore at the end gives the picker
            // its painter back as it was.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            if (state.chosen || state.hovered)
                painter.fillRect(rect, Theme::shade(Swatch::Grey, 100));
            const int size = 36;
            const bool rtl = state.direction == Qt::RightToLeft;
            // The circle sits 16 pixels from the edge where reading begins, so the right edge in a
            // right-to-left list.
            const QRect avatar(rtl ? rect.right() - 16 - size : rect.left() + 16, rect.center().y() - size / 2, size, size);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::shade(Swatch::Orange, 100));
            painter.drawEllipse(avatar);
            painter.setPen(Theme::shade(Swatch::Orange, 800));
            painter.drawText(avatar, Qt::AlignCenter, user.name.left(1).toUpper());
            painter.setPen(Theme::shade(Swatch::Grey, 900));
            // The 28 is the gap of 12 beside the circle plus the outer margin of 16. In a
            // left-to-right row 300 wide starting at 0, the circle covers 16 to 51, and the name
            // starts at 63 with a width of 299 - 51 - 28 = 220.
            const QRect text = rtl ? QRect(rect.left() + 16, rect.top(), avatar.left() - rect.left() - 28, rect.height())
                                   : QRect(avatar.right() + 12, rect.top(), rect.right() - avatar.right() - 28, rect.height());
            painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), user.name);
            painter.restore();
        });
    m_userPicker->setObjectName(QStringLiteral("reportUser"));
    m_userPicker->setCaption([] { return S::t("User", "المستخدم"); });
    m_userPicker->setDialogTitle([] { return S::t("Users", "المستخدمين"); });
    m_userPicker->setHint([] { return S::t("User", "المستخدم"); });
    // Points at the member, not at the constructor's parameter, which has been moved from and ends
    // with this call. The closures below use it for as long as the picker lives.
    const DocumentReportKind *kindData = &m_kind;
    m_accountPicker = AccountPicker::create([provider, kindData](const QString &search) {
        // Looked up at each search, so a change of the group account takes effect without
        // rebuilding the page.
        const std::optional<Account> group = kindData->group(*provider);
        std::string clause = "parentNo = ?";
        // Without a group the argument is null, and in SQL a comparison with null is not true for
        // any row, so nothing is listed.
        Json args = Json::array({group ? Json(ss(group->accountNo)) : Json()});
        if (!search.isEmpty()) {
            // The brackets matter: AND binds tighter than OR, so without them a match on name,
            // phone or tax number would bring in accounts of other groups.
            clause += " and (accountNo LIKE ? or name LIKE ? or phone LIKE ? or taxNo LIKE ?)";
            const std::string like = ss(QStringLiteral("%") + search + QStringLiteral("%"));
            // One argument for each of the four question marks just added.
            for (int i = 0; i < 4; ++i)
                args.push_back(like);
        }
        return provider->databaseService().accountHelper().findAccounts(Filter(clause, args), {std::nullopt, std::nullopt, "id DESC"});
    });
    m_accountPicker->setObjectName(QStringLiteral("reportAccount"));
    m_accountPicker->setCaption([kindData] { return S::t(kindData->accountEnglish, kindData->accountArabic); });
    m_accountPicker->setHint([kindData] { return S::t(kindData->accountEnglish, kindData->accountArabic); });
    auto *filters = new QFrame;
    filters->setObjectName(QStringLiteral("reportFiltersCard"));
    filters->setStyleSheet(QStringLiteral("QFrame#reportFiltersCard { background: white; border-radius: 14px; border: 1px solid %1; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_filtersTitle->setStyleSheet(m_periodTitle->styleSheet());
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    layout->addWidget(card);
    layout->addWidget(filters);
    layout->addWidget(m_generate);
    layout->addStretch(1);
    // Last, because it writes to every label, field and picker, and through refresh sets the first
    // state of the button.
    retranslate();
}

DocumentReportPage::~DocumentReportPage()
{
    // The open preview goes with the page, and its file with it.
    delete m_preview.data();
}

// refresh writes the text even when there is no error, so the label's hidden flag decides.
// isHidden looks at the label's own flag, so the answer is right even while the page itself is not
// on screen.
QString DocumentReportPage::startError() const
{
    return m_startMessage->isHidden() ? QString() : m_startMessage->text();
}

QString DocumentReportPage::endError() const
{
    return m_endMessage->isHidden() ? QString() : m_endMessage->text();
}

QString DocumentReportPage::spanError() const
{
    return m_spanMessage->isHidden() ? QString() : m_spanMessage->text();
}

// A new day withdraws the complaint about the order of the days until create compares them again.
// The required messages follow from the days themselves in refresh.
void DocumentReportPage::setStart(const std::optional<QDate> &day)
{
    m_start = day;
    m_spanRefused = false;
    refresh();
}

void DocumentReportPage::setEnd(const std::optional<QDate> &day)
{
    m_end = day;
    m_spanRefused = false;
    refresh();
}

// Offers the days from 2555 days ago up to today, and opens on the day already chosen or else on
// today.
void DocumentReportPage::pickDay(bool forStart)
{
    const QDate today = QDate::currentDate();
    const std::optional<QDate> current = forStart ? m_start : m_end;
    auto *dialog = new DatePickerDialog(current.value_or(today), today.addDays(-kReportDaysBack), today, window());
    // The dialog belongs to the window and may outlast the page, so the handler checks that the
    // page is still there.
    QPointer<DocumentReportPage> self(this);
    connect(dialog, &DatePickerDialog::picked, this, [self, forStart](const QDate &day) {
        if (!self)
            return;
        if (forStart)
            self->setStart(day);
        else
            self->setEnd(day);
    });
    // Returns at once; the chosen day arrives later through the picked signal. Closing the dialog
    // without a choice leaves the old day in place.
    dialog->open();
}

// Sets the fixed captions and passes the change on to the pickers. Texts that depend on the state
// are left to refresh, which therefore has to follow.
void DocumentReportPage::retranslate()
{
    m_periodTitle->setText(S::t("Report Period", "فترة التقرير"));
    m_startLabel->setText(S::t("Start Time", "وقت البدء"));
    m_endLabel->setText(S::t("Finish Time", "وقت الانتهاء"));
    m_filtersTitle->setText(S::t("Report Filters", "مرشحات التقرير"));
    m_userPicker->retranslate();
    m_accountPicker->retranslate();
    refresh();
}

// Rebuilds what is shown from m_start, m_end, m_checked and m_spanRefused and changes none of
// them, so it can be called at any time.
void DocumentReportPage::refresh()
{
    const QString required = S::t("Field is required", "الحقل مطلوب");
    m_startMessage->setText(required);
    m_endMessage->setText(required);
    // A missing day is reported only after create has been tried, so a fresh page shows no errors.
    m_startMessage->setVisible(m_checked && !m_start);
    m_endMessage->setVisible(m_checked && !m_end);
    m_spanMessage->setText(S::t("The start date must be on or before the end date",
                                "يجب أن يكون تاريخ البدء قبل تاريخ الانتهاء أو مساوياً له"));
    m_spanMessage->setVisible(m_spanRefused);

    const QString green = Theme::cssColor(Theme::shade(Swatch::Green, 700));
    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 500));
    const QString pick = S::t("Choose a day", "اختر يوماً");
    // Both fields get the same treatment: green with the date when a day is set, grey with a
    // prompt when not. %1 stands twice in the style, so text and border share the colour.
    for (auto [field, day] : {std::pair{m_startField, m_start}, std::pair{m_endField, m_end}}) {
        field->setText(day ? reportFieldText(day) : pick);
        field->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 14px; font-size: 16px; color: %1;"
                                            " background: %2; border: 1px solid %1; border-radius: 10px; }")
                                 .arg(day ? green : grey, Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    }

    // From the start to the finish, whichever side the start is on.
    m_arrow->setText(QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("←") : QStringLiteral("→"));

    // Asks only that both days are set. Their order is left to create, so a reversed span can be
    // submitted and is then answered with a message.
    const bool ready = m_start && m_end;
    m_generate->setEnabled(ready);
    m_generate->setText(ready ? S::t(QStringLiteral("Generate ") + QString::fromUtf8(m_kind.english) + QStringLiteral(" Report"),
                                     QStringLiteral("إنشاء تقرير ") + QString::fromUtf8(m_kind.arabic))
                              : S::t("Select Date Range First", "اختر نطاق التاريخ أولاً"));
    m_generate->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 17px; font-weight: 700;"
                                             " border: none; border-radius: 12px; }"
                                             " QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(Theme::cssColor(m_kind.colour), Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
}

// Returns true when a preview was opened, and false when the days are refused or no preview came
// about.
bool DocumentReportPage::create()
{
    m_checked = true;
    // Equal days are allowed and give a report of one day: 5 March to 5 March passes, 6 March to 5
    // March is refused. refresh then shows the outcome before the early return.
    m_spanRefused = m_start && m_end && *m_start > *m_end;
    refresh();
    if (!m_start || !m_end || m_spanRefused)
        return false;

    // The report before goes now, and its file with it.
    delete m_preview.data();

    // Holds off a second click while the report is being made. The refresh after opening puts back
    // the state and the text that fit the days.
    m_generate->setEnabled(false);
    m_generate->setText(S::t("Generating ...", "جارٍ الإنشاء..."));
    AppProvider *app = &m_app;
    // A reference to the member, so the closure's capture by reference leads to m_kind and not to
    // a local that ends with this function.
    const DocumentReportKind &kind = m_kind;
    const QDate first = *m_start;
    const QDate last = *m_end;
    // The choices are copied before the preview opens, so the filter and the names handed to the
    // report describe the same selection.
    const std::optional<User> user = m_userPicker->selected();
    const std::optional<Account> account = m_accountPicker->selected();
    // A choice that is not made becomes an empty id, for which spanFilter adds no condition.
    const Filter filter = spanFilter(first, last, user ? user->id.value_or(QString()) : QString(),
                                     account ? account->id.value_or(QString()) : QString(), kind.accountColumn);
    // The preview supplies the path and the closure writes the report there. Everything but the
    // provider and the kind is captured by value, so later changes to the fields do not alter this
    // report.
    m_preview = InvoicePreview::open(m_app, this, [app, &kind, filter, first, last, user, account](const QString &path) {
        return kind.write(*app, filter, first, last, user, account, path);
    });
    refresh();
    return m_preview != nullptr;
}

// The values fill DocumentReportKind by position: names in both languages, the account column, the
// picker's caption, the group lookup, the colour and the writer.
SalesReportScreen::SalesReportScreen(AppProvider &app, QWidget *parent)
    : DocumentReportPage(
          app,
          {"Sales", "مبيعات", "customer", "Customers", "العملاء", [](AppProvider &a) { return a.customers(); },
           Theme::shade(Swatch::Green, 600),
           [](AppProvider &a, const Filter &filter, const QDate &first, const QDate &last, const std::optional<User> &user,
              const std::optional<Account> &account, const QString &path) {
               // Must stay ahead of the queries and of *a.device(), which needs a device to be
               // there.
               requireReportContext(a);
               const SalesHelper &helper = a.databaseService().salesHelper();
               const auto documents = helper.findSaleDocuments(filter);
               SalesUtils summary;
               summary.generateData(QList<Sell>(documents.begin(), documents.end()), account, user);
               // The numbers of lines come from a second query over the ids of the documents just
               // found, so the summary covers the same documents.
               summary.data.lineCounts = helper.countSaleLines(reportDocumentIds(documents));
               // The last day is passed as its own midnight, as a date to show. The filter, not
               // this value, makes the span reach to the end of that day.
               return InvoiceA4::createSalesReport(*a.device(), reportDayStart(first), reportDayStart(last), summary, path);
           }},
          parent)
{
    setObjectName(QStringLiteral("salesReportScreen"));
}

// Built like the sales report, but on the supplier column, the suppliers group and the purchase
// helper. A change to the steps of one writer usually belongs in the other as well.
PurchasesReportScreen::PurchasesReportScreen(AppProvider &app, QWidget *parent)
    : DocumentReportPage(
          app,
          {"Purchases", "مشتريات", "supplier", "Suppliers", "الموردين", [](AppProvider &a) { return a.suppliers(); },
           Theme::shade(Swatch::Blue, 700),
           [](AppProvider &a, const Filter &filter, const QDate &first, const QDate &last, const std::optional<User> &user,
              const std::optional<Account> &account, const QString &path) {
               requireReportContext(a);
               const PurchaseHelper &helper = a.databaseService().purchaseHelper();
               // The filter already holds the period and the choices. The account and the user go
               // to generateData separately, since the filter carries their ids and not the
               // records.
               const auto documents = helper.findPurchaseDocuments(filter);
               PurchasesUtils summary;
               summary.generateData(QList<Buy>(documents.begin(), documents.end()), account, user);
               summary.data.lineCounts = helper.countPurchaseLines(reportDocumentIds(documents));
               return InvoiceA4::createPurchasesReport(*a.device(), reportDayStart(first), reportDayStart(last), summary, path);
           }},
          parent)
{
    setObjectName(QStringLiteral("purchasesReportScreen"));
}
