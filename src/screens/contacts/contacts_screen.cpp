#include "screens/contacts/contacts_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/contacts/contact_row.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "widgets/account_form.h"
#include "widgets/delete_alert.h"
#include "widgets/entrance_effect.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/list_page_parts.h"
#include "widgets/page_bar.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

const ContactKind &ContactKind::customers()
{
    static const ContactKind kind{QStringLiteral("customers"),
                                  QStringLiteral("125"),
                                  QStringLiteral("customers"),
                                  "Customers",
                                  "العملاء",
                                  "Add Customer",
                                  "إضافة عميل",
                                  "Highest Balance",
                                  "أعلى رصيد",
                                  "Balance",
                                  "الرصيد",
                                  "Edit Customer",
                                  "Delete Customer",
                                  false,
                                  false,
                                  Theme::primary,
                                  Theme::primaryDark,
                                  QColor(0xE3, 0xF2, 0xFD),
                                  Theme::primary,
                                  Theme::primaryDark,
                                  true};
    return kind;
}

const ContactKind &ContactKind::suppliers()
{
    static const ContactKind kind{QStringLiteral("suppliers"),
                                  QStringLiteral("211"),
                                  QStringLiteral("suppliers"),
                                  "Suppliers",
                                  "الموردين",
                                  "Add Supplier",
                                  "إضافة مورد",
                                  "Highest Amount",
                                  "أعلى مبلغ",
                                  "Debt",
                                  "دَين",
                                  "Edit Supplier",
                                  "Delete Supplier",
                                  true,
                                  true,
                                  Theme::shade(Swatch::Blue, 600),
                                  Theme::shade(Swatch::Blue, 800),
                                  Theme::shade(Swatch::Blue, 50),
                                  Theme::shade(Swatch::Blue, 600),
                                  Theme::shade(Swatch::Blue, 800),
                                  false};
    return kind;
}

const std::vector<ContactsScreen::SortOption> &ContactsScreen::sortOptions()
{
    static const std::vector<SortOption> options = {
        {"Newest First", "الأحدث أولاً", "id DESC"},
        {"Oldest First", "الأقدم أولاً", "id ASC"},
        {"Name A-Z", "الاسم من أ - ي", "name ASC"},
        {"Name Z-A", "الاسم من ي - أ", "name DESC"},
        {"Highest Balance", "أعلى رصيد", "balance DESC"},
    };
    return options;
}

int ContactsScreen::pageCount(int total)
{
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

Filter ContactsScreen::buildFilter(const std::optional<QString> &groupNo, const QString &search)
{
    std::string where = "parentNo = ?";
    Json args = Json::array({groupNo ? Json(ss(*groupNo)) : Json()});
    if (!search.isEmpty()) {
        where += " and (accountNo LIKE ? or name LIKE ? or phone = ? or taxNo = ?)";
        const std::string pattern = ss(QStringLiteral("%") + search + QStringLiteral("%"));
        args.push_back(pattern);
        args.push_back(pattern);
        args.push_back(ss(search));
        args.push_back(ss(search));
    }
    return Filter(where, args);
}

ContactsScreen::ContactsScreen(const ContactKind &kind, AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_app(app), m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(m_kind.objectPrefix + QStringLiteral("Screen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contactsBody"));

    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("contactsTable"));
    table->setStyleSheet(QStringLiteral("QFrame#contactsTable { background: white; border-radius: 12px; border: 1px solid %1; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("contactRows"));
    rows->setStyleSheet(QStringLiteral("QWidget#contactRows { background: white; }"));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("contactsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rows);
    m_scroll = scroll;

    m_loadingText = new QLabel;
    m_loadingText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_loadingBox = ListPageParts::loadingBox(m_kind.accent, m_loadingText);

    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(buildHeader());
    tableLayout->addWidget(m_scroll, 1);
    tableLayout->addWidget(m_loadingBox, 1);
    tableLayout->addWidget(buildEmpty(), 1);

    m_pageBar = new PageBar;
    m_pageBar->hide();
    connect(m_pageBar, &PageBar::pageChanged, this, &ContactsScreen::setPage);

    auto *bodyLayout = new QVBoxLayout(m_content);
    bodyLayout->setContentsMargins(20, 16, 20, 12);
    bodyLayout->setSpacing(12);
    bodyLayout->addWidget(buildToolRow());
    bodyLayout->addWidget(table, 1);
    bodyLayout->addWidget(m_pageBar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_content, 1);
    retranslate();
}

QWidget *ContactsScreen::buildToolRow()
{
    auto *row = new QWidget;
    m_search = ListPageParts::searchField(m_kind.accent);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_currentPage = 1;
        loadData();
    });

    m_sort = ListPageParts::sortChoice(ListPageParts::clausesOf(sortOptions()), 170);
    connect(m_sort, &QComboBox::activated, this, &ContactsScreen::setSortIndex);

    m_totalLabel = ListPageParts::totalBadge(m_kind.hoverTint, m_kind.accentDark);

    m_add = ListPageParts::addButton(QStringLiteral("addButton"),
                                     m_kind.addIsBriefcase ? LineIcons::icon(LineIcon::Briefcase, Qt::white, 20)
                                                           : LineIcons::icon(LineIcon::PersonAdd, Qt::white, 20),
                                     m_kind.accent, "hover", m_kind.accentDark);
    // Fusion draws an icon and a text right to left flush to one side.
    m_add->setLayoutDirection(Qt::LeftToRight);
    connect(m_add, &QPushButton::clicked, this, [this] { openForm(); });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_search, 1);
    layout->addWidget(m_sort);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_add);
    return row;
}

QWidget *ContactsScreen::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("contactsHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#contactsHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                         " stop:0 %1, stop:1 %2); border-top-left-radius: 12px; border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(m_kind.headerFrom), Theme::cssColor(m_kind.headerTo)));
    header->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    for (int i = 0; i < 5; ++i) {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("column_%1").arg(i));
        title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 14px; background: transparent;"));
        title->setAlignment(i == 4 ? Qt::AlignCenter : (Qt::AlignLeading | Qt::AlignVCenter));
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(title, ContactRow::kWeights[i]);
        m_headers.append(title);
    }
    return header;
}

QWidget *ContactsScreen::buildEmpty()
{
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_emptyIcon = new QLabel;
    m_emptyIcon->setPixmap(m_kind.emptyIsBuilding ? ShellIcons::pixmap(ShellIcon::Business, Theme::shade(Swatch::Grey, 400), 64)
                                                  : LineIcons::pixmap(LineIcon::People, Theme::shade(Swatch::Grey, 400), 64));
    m_emptyTitle = new QLabel;
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_emptyText = new QLabel;
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_emptyAdd = new QPushButton;
    m_emptyAdd->setObjectName(QStringLiteral("emptyAddButton"));
    m_emptyAdd->setIcon(LineIcons::icon(LineIcon::Add, Qt::white, 18));
    m_emptyAdd->setCursor(Qt::PointingHandCursor);
    m_emptyAdd->setMinimumHeight(38);
    m_emptyAdd->setLayoutDirection(Qt::LeftToRight);
    m_emptyAdd->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                             " padding: 6px 18px; font-weight: 700; }")
                                  .arg(Theme::cssColor(m_kind.accent)));
    connect(m_emptyAdd, &QPushButton::clicked, this, [this] { openForm(); });
    auto *layout = new QVBoxLayout(m_empty);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    layout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    layout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    layout->addWidget(m_emptyAdd, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_empty->hide();
    return m_empty;
}

std::optional<Account> ContactsScreen::group() const
{
    return m_kind.groupNo == QLatin1String("125") ? m_app.customers() : m_app.suppliers();
}

void ContactsScreen::retranslate()
{
    const QString plural = S::t(m_kind.titleEnglish, m_kind.titleArabic);
    m_titleBar->setName(plural);
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    for (int i = 0; i < int(sortOptions().size()); ++i) {
        const SortOption &option = sortOptions()[size_t(i)];
        m_sort->setItemText(i, i == 4 ? S::t(m_kind.topSortEnglish, m_kind.topSortArabic) : S::t(option.english, option.arabic));
    }
    const int sortIndex = m_sort->findData(m_orderBy);
    m_sort->setCurrentIndex(sortIndex >= 0 ? sortIndex : 0);
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(": ") + QString::number(m_total));
    m_add->setText(S::t(m_kind.addEnglish, m_kind.addArabic));
    const QString titles[5] = {S::t("Account", "الحساب"), S::t("Phone", "هاتف"), S::t("Address", "العنوان"),
                               S::t("Financial", "مالي"), S::t("Actions", "الخيارات")};
    for (int i = 0; i < 5; ++i)
        m_headers[i]->setText(titles[i]);
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    m_emptyTitle->setText(S::of().isEnglish() ? QStringLiteral("No ") + plural + QStringLiteral(" found")
                                              : QStringLiteral("لم يتم العثور على ") + plural);
    m_emptyText->setText(S::of().isEnglish() ? QStringLiteral("Start by adding your first ") + plural
                                             : QStringLiteral("ابدأ بإضافة أول ") + plural + QStringLiteral(" لك"));
    m_emptyAdd->setText(S::t("Add", "إضافة"));
}

void ContactsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    EntranceEffect::Motion fade;
    fade.durationMs = 600;
    fade.curve = QEasingCurve::InOutCubic;
    fade.opacity = 0.0;
    EntranceEffect::play(m_content, fade);
    loadData();
}

void ContactsScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_kind.gradientBackground) {
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0xF3, 0xF8, 0xFE));
        gradient.setColorAt(1, QColor(0xE3, 0xF2, 0xFD));
        painter.fillRect(rect(), gradient);
    } else {
        painter.fillRect(rect(), Theme::shade(Swatch::Grey, 50));
    }
}

QList<QWidget *> ContactsScreen::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget *w = m_rowsLayout->itemAt(i)->widget())
            out.append(w);
    return out;
}

void ContactsScreen::loadData()
{
    m_loading = true;
    showState();

    const std::optional<Account> groupAccount = group();
    const Filter filter = buildFilter(groupAccount ? std::optional<QString>(groupAccount->accountNo) : std::nullopt,
                                      m_search->text());
    AccountHelper &helper = m_app.databaseService().accountHelper();
    ListOptions options;
    options.limit = kPageSize;
    options.offset = (m_currentPage - 1) * kPageSize;
    options.orderBy = m_orderBy.toStdString();
    int total = 0;
    std::vector<Account> accounts;
    bool failed = false;
    try {
        total = helper.countAccounts(filter);
        // A deletion can empty the last page: step back to the page that now is the last.
        if (total > 0 && total <= *options.offset) {
            m_currentPage = pageCount(total);
            options.offset = (m_currentPage - 1) * kPageSize;
        }
        if (total > *options.offset) {
            accounts = helper.findAccounts(filter, options);
            // The page query reports its own failure as no rows.
            failed = accounts.empty();
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error counting accounts:" << error.what();
        failed = true;
    }
    if (failed) {
        total = 0;
        accounts.clear();
        FloatingMessage::show(this, S::t("Error loading data", "خطأ في تحميل البيانات"), FloatingMessage::Kind::Error);
    }

    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_accounts = std::move(accounts);
    m_total = total;
    const bool editable = groupAccount.has_value();
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        const Account account = m_accounts[i];
        std::function<void()> onEdit;
        if (editable)
            onEdit = [this, account] { openForm(account); };
        m_rowsLayout->insertWidget(int(i), new ContactRow(account, int(i), m_kind, onEdit, [this, account] { confirmDelete(account); }));
    }
    m_loading = false;
    showState();
    retranslate();
}

void ContactsScreen::showState()
{
    const bool hasGroup = group().has_value();
    m_add->setVisible(hasGroup);
    m_emptyAdd->setVisible(hasGroup);
    m_loadingBox->setVisible(m_loading);
    m_scroll->setVisible(!m_loading && !m_accounts.empty());
    m_empty->setVisible(!m_loading && m_accounts.empty());
    const bool showBar = !m_loading && !m_accounts.empty();
    if (showBar)
        m_pageBar->setPages(m_currentPage, pageCount(m_total), m_total);
    m_pageBar->setVisible(showBar);
}

void ContactsScreen::setPage(int page)
{
    m_currentPage = std::max(1, page);
    loadData();
}

void ContactsScreen::setSortIndex(int index)
{
    if (index < 0 || index >= int(sortOptions().size()))
        return;
    if (m_sort->currentIndex() != index)
        m_sort->setCurrentIndex(index);
    m_orderBy = QString::fromLatin1(sortOptions()[size_t(index)].clause);
    m_currentPage = 1;
    loadData();
}

AccountForm *ContactsScreen::openForm(const std::optional<Account> &account)
{
    const std::optional<Account> parent = group();
    if (!parent)
        return nullptr;
    auto *form = new AccountForm(m_app, *parent, account, window());
    connect(form, &OverlayDialog::closedWith, this, [this] { loadData(); });
    form->open();
    return form;
}

bool ContactsScreen::mayDelete() const
{
    const auto &user = m_app.user();
    return user && user->hasPermission(m_kind.permission);
}

DeleteAlert *ContactsScreen::confirmDelete(const Account &account)
{
    AccountHelper &helper = m_app.databaseService().accountHelper();
    std::optional<QString> refusal;
    try {
        refusal = helper.deletionRefusal(account);
    } catch (const std::exception &error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (refusal) {
        FloatingMessage::show(this, S::t("This account has a balance or transactions and cannot be deleted",
                                         "لا يمكن حذف حساب له رصيد أو حركات"),
                              FloatingMessage::Kind::Error);
        return nullptr;
    }
    QPointer<ContactsScreen> screen = this;
    auto *alert = new DeleteAlert(
        account.name,
        [screen, account]() -> QFuture<bool> {
            if (!screen)
                return QtFuture::makeReadyFuture(false);
            // The right is the one of whoever is signed in when it runs.
            if (!screen->mayDelete()) {
                FloatingMessage::show(screen, S::t("You do not have permission to do this", "ليس لديك صلاحية للقيام بهذا"),
                                      FloatingMessage::Kind::Error);
                return QtFuture::makeReadyFuture(false);
            }
            return QtFuture::makeReadyFuture(screen->m_app.databaseService().accountHelper().deleteAccount(account) > 0);
        },
        window());
    connect(alert, &OverlayDialog::closedWith, this, [this] { loadData(); });
    alert->open();
    return alert;
}
