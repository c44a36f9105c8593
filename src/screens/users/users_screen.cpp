#include "screens/users/users_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/users/user_form.h"
#include "screens/users/user_row.h"
#include "services/database_service.h"
#include "services/helpers/user_helper.h"
#include "widgets/delete_alert.h"
#include "widgets/entrance_effect.h"
#include "widgets/line_icons.h"
#include "widgets/list_page_parts.h"
#include "widgets/page_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QFuture>

using Theme::Swatch;

namespace {

const QString kUserManage = QStringLiteral("userManage");

Filter searchFilter(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
    return {"name LIKE ? OR username LIKE ?", Json::array({ss(pattern), ss(pattern)})};
}

} // namespace

const std::vector<UsersScreen::SortOption> &UsersScreen::sortOptions()
{
    static const std::vector<SortOption> options = {
        {"Newest First", "الأحدث أولاً", "id DESC"},
        {"Oldest First", "الأقدم أولاً", "id ASC"},
        {"Name A-Z", "الاسم من أ - ي", "name ASC"},
        {"Name Z-A", "الاسم من ي - أ", "name DESC"},
    };
    return options;
}

int UsersScreen::pageCount(int total)
{
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

UsersScreen::UsersScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_app(app), m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(QStringLiteral("usersScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("usersBody"));
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    m_content->setPalette(palette);

    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("usersTable"));
    table->setStyleSheet(QStringLiteral("QFrame#usersTable { background: white; border-radius: 12px; border: 1px solid %1; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("usersRows"));
    m_rows->setStyleSheet(QStringLiteral("QWidget#usersRows { background: white; }"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("usersScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_rows);

    m_loadingText = new QLabel;
    m_loadingBox = ListPageParts::loadingBox(Theme::primary, m_loadingText);

    m_denied = new QLabel;
    m_denied->setObjectName(QStringLiteral("accessDenied"));
    m_denied->setAlignment(Qt::AlignCenter);
    m_denied->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    m_denied->hide();

    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(buildHeaderRow());
    tableLayout->addWidget(scroll, 1);
    tableLayout->addWidget(m_loadingBox, 1);
    tableLayout->addWidget(m_denied, 1);

    m_pageBar = new PageBar;
    m_pageBar->hide();
    connect(m_pageBar, &PageBar::pageChanged, this, [this](int page) { setPage(page); });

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

QWidget *UsersScreen::buildToolRow()
{
    auto *row = new QWidget;
    m_search = ListPageParts::searchField(Theme::primary);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_currentPage = 1;
        loadData();
    });

    m_sort = ListPageParts::sortChoice(ListPageParts::clausesOf(sortOptions()), 170);
    connect(m_sort, &QComboBox::activated, this, [this](int index) { setSortIndex(index); });

    m_totalLabel = ListPageParts::totalBadge(Theme::shade(Swatch::Blue, 50), Theme::primaryDark);

    m_add = ListPageParts::addButton(QStringLiteral("addUserButton"), LineIcons::icon(LineIcon::PersonAdd, Qt::white, 20),
                                     Theme::primary, "disabled", Theme::primaryLight);
    connect(m_add, &QPushButton::clicked, this, [this] { openForm(); });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_search, 3);
    layout->addWidget(m_sort, 1);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_add);
    return row;
}

QWidget *UsersScreen::buildHeaderRow()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("usersHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#usersHeader { background: %1; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(Theme::primary)));
    header->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 6; ++i) {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("column_%1").arg(i));
        title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 14px; background: transparent;"));
        title->setAlignment(i == 0 ? (Qt::AlignLeading | Qt::AlignVCenter) : Qt::AlignCenter);
        title->setIndent(i == 0 ? 8 : 0);
        layout->addWidget(title, UserRow::kWeights[i]);
        m_headers.append(title);
    }
    return header;
}

void UsersScreen::retranslate()
{
    m_titleBar->setName(S::t("Users", "المستخدمين"));
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    for (int i = 0; i < int(sortOptions().size()); ++i)
        m_sort->setItemText(i, S::t(sortOptions()[size_t(i)].english, sortOptions()[size_t(i)].arabic));
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(": ") + QString::number(m_total));
    m_add->setText(S::t("Add User", "إضافة مستخدم"));
    const QString titles[6] = {S::t("Name", "الإسم"),           QStringLiteral("Username"),
                               S::t("Password", "كلمة المرور"), S::t("Privileges", "امتيازات"),
                               QStringLiteral("Status"),         S::t("Actions", "الخيارات")};
    for (int i = 0; i < 6; ++i)
        m_headers[i]->setText(titles[i]);
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    m_denied->setText(S::t("You do not have permission to manage users", "ليس لديك صلاحية إدارة المستخدمين"));
}

bool UsersScreen::mayManage() const
{
    const auto &user = m_app.user();
    return user && user->hasPermission(kUserManage);
}

void UsersScreen::showEvent(QShowEvent *event)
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

void UsersScreen::loadData()
{
    if (!mayManage()) {
        m_users.clear();
        m_total = 0;
        m_denied->show();
        m_add->setEnabled(false);
        m_search->setEnabled(false);
        m_sort->setEnabled(false);
        m_pageBar->hide();
        showRows();
        retranslate();
        return;
    }
    m_loading = true;
    m_loadingBox->show();
    m_rows->parentWidget()->parentWidget()->hide();
    m_pageBar->hide();

    const Filter filter = searchFilter(m_search->text());
    UserHelper &helper = m_app.databaseService().userHelper();
    ListOptions options;
    options.limit = kPageSize;
    options.offset = (m_currentPage - 1) * kPageSize;
    options.orderBy = m_orderBy.toStdString();
    std::vector<User> users = helper.findUsers(filter, options);
    int total = 0;
    try {
        total = helper.countUsers(filter);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error counting users:" << error.what();
        total = int(users.size());
    }
    // A deletion can empty the last page: step back to the page that now is the last.
    if (users.empty() && m_currentPage > 1 && total > 0) {
        m_currentPage = pageCount(total);
        options.offset = (m_currentPage - 1) * kPageSize;
        users = helper.findUsers(filter, options);
    }
    m_users = std::move(users);
    m_total = total;
    m_loading = false;
    m_loadingBox->hide();
    m_rows->parentWidget()->parentWidget()->show();
    showRows();
    retranslate();
}

void UsersScreen::showRows()
{
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (size_t i = 0; i < m_users.size(); ++i) {
        const User user = m_users[i];
        std::function<void()> onDelete;
        if (!user.isAdministrator())
            onDelete = [this, user] { confirmDelete(user); };
        auto *row = new UserRow(user, int(i), [this, user] { openForm(user); }, onDelete);
        m_rowsLayout->insertWidget(int(i), row);
    }
    const bool showBar = !m_loading && !m_users.empty();
    if (showBar)
        m_pageBar->setPages(m_currentPage, pageCount(m_total), m_total);
    m_pageBar->setVisible(showBar);
}

void UsersScreen::setPage(int page)
{
    m_currentPage = page;
    loadData();
}

void UsersScreen::setSortIndex(int index)
{
    if (index < 0 || index >= int(sortOptions().size()))
        return;
    if (m_sort->currentIndex() != index)
        m_sort->setCurrentIndex(index);
    m_orderBy = QString::fromLatin1(sortOptions()[size_t(index)].clause);
    m_currentPage = 1;
    loadData();
}

void UsersScreen::openForm(const std::optional<User> &user)
{
    if (!mayManage()) {
        loadData();
        return;
    }
    auto *form = new UserForm(m_app, user, window());
    connect(form, &OverlayDialog::closedWith, this, [this] { loadData(); });
    form->open();
}

void UsersScreen::confirmDelete(const User &user)
{
    if (!mayManage() || user.isAdministrator())
        return;
    AppProvider *app = &m_app;
    auto *alert = new DeleteAlert(
        user.name,
        [app, user]() -> QFuture<bool> {
            // The administrator is never deleted, whatever asks for it.
            if (user.isAdministrator() || !app->user() || !app->user()->hasPermission(kUserManage))
                return QtFuture::makeReadyFuture(false);
            return QtFuture::makeReadyFuture(app->databaseService().userHelper().deleteUser(user) > 0);
        },
        window());
    connect(alert, &OverlayDialog::closedWith, this, [this] { loadData(); });
    alert->open();
}
