/*
 * Fills the generic list page with users: its setup, filter, page query, total and row widgets.
 * The page fetched last stays in m_users, and rows are built from it by index. The permission is
 * asked again at each step towards a change, since it may be lost while the list is on show.
 */
#include "screens/users/users_screen.h"

#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/users/user_form.h"
#include "screens/users/user_row.h"
#include "services/database_service.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/user_helper.h"
#include "utils/log_categories.h"
#include "widgets/delete_alert.h"
#include "widgets/line_icons.h"

#include <QDebug>

#include <exception>

namespace {

const QString kUserManage = QStringLiteral("userManage");

ListPage::Setup usersSetup()
{
    ListPage::Setup setup;
    setup.objectName = QStringLiteral("usersScreen");
    setup.pageSize = UsersScreen::kPageSize;
    const TextPair titles[6] = {{"Name", "الإسم"},           {"Username", "Username"},
                                      {"Password", "كلمة المرور"}, {"Privileges", "امتيازات"},
                                      {"Status", "Status"},         {"Actions", "الخيارات"}};
    // Only the name column is leading-aligned; its inset of 8 equals the left margin of the name
    // cell in UserRow.
    for (int i = 0; i < 6; ++i)
        setup.columns.push_back({titles[i], UserRow::kWeights[i], i == 0 ? Qt::AlignLeading : Qt::AlignHCenter, i == 0 ? 8 : 0});
    setup.texts.title = {"Users", "المستخدمين"};
    setup.texts.add = {"Add User", "إضافة مستخدم"};
    setup.texts.denied = {"You do not have permission to manage users", "ليس لديك صلاحية إدارة المستخدمين"};
    setup.look.parts = QStringLiteral("users");
    setup.look.addName = QStringLiteral("addUserButton");
    setup.look.addIcon = LineIcons::icon(LineIcon::PersonAdd, Qt::white, 20);
    setup.look.headerTitlesShrink = false;
    setup.look.placeholder.shown = false;
    return setup;
}

} // namespace

UsersScreen::UsersScreen(AppProvider &app, Router &router, QWidget *parent) : ListPage(app, &router, usersSetup(), parent)
{
}

Filter UsersScreen::filter() const
{
    return Filters::usersMatching(searchText());
}

bool UsersScreen::mayList() const
{
    const auto &user = app().user();
    return user && user->hasPermission(kUserManage);
}

int UsersScreen::fetch(const Filter &filter, const ListOptions &options)
{
    m_users = app().databaseService().rows().users().find(filter, options);
    return int(m_users.size());
}

// If the query fails, the total falls back to the number of users held now, so a full page reads
// as 12 and the list stays usable.
int UsersScreen::count(const Filter &filter)
{
    try {
        return app().databaseService().rows().users().count(filter);
    } catch (const std::exception &error) {
        qCWarning(lcUsers).noquote() << "Error counting users:" << error.what();
        return int(m_users.size());
    }
}

QWidget *UsersScreen::row(int index)
{
    // A copy, because the callbacks keep it: the next fetch replaces m_users, and a reference into
    // it would dangle.
    const User user = m_users[size_t(index)];
    std::function<void()> onDelete;
    // For an administrator the callback stays empty, which makes UserRow leave out the delete
    // button.
    if (!user.isAdministrator())
        onDelete = [this, user] { confirmDelete(user); };
    return new UserRow(user, index, [this, user] { openForm(user); }, onDelete);
}

void UsersScreen::openForm(const std::optional<User> &user)
{
    // Without the permission the page reloads instead of opening the form.
    if (!mayList()) {
        loadData();
        return;
    }
    auto *form = new UserForm(app(), user, window());
    reloadWhenClosed(form, false);
    form->open();
}

void UsersScreen::confirmDelete(const User &user)
{
    if (!mayList() || user.isAdministrator())
        return;
    AppProvider *provider = &app();
    // The callback holds the provider and a copy of the user, not this screen. It checks the
    // signed-in user anew, as that may have changed while the confirmation was open.
    confirmDeletion(user.name, [provider, user] {
        // The administrator is never deleted, whatever asks for it.
        if (user.isAdministrator() || !provider->user() || !provider->user()->hasPermission(kUserManage))
            return false;
        // A refusal is thrown so that its text travels with it; a missing result or a count of 0
        // returns false.
        const Saved<int> deleted = provider->databaseService().userHelper().deleteUser(user);
        if (deleted.refusal())
            throw DeletionRefused(deleted.refusal()->text);
        return deleted.value_or(0) > 0;
    });
}
