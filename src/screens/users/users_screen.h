#pragma once

#include "models/user.h"
#include "widgets/list_page.h"

#include <optional>
#include <vector>

class Router;

// The screen of route "/users": the users twelve to a page, with a search over names and
// user names, a sort choice and the total; add and edit through the user form, delete
// through the delete confirmation. Managing users needs the "userManage" key: without it
// the screen says so and lists nothing.
class UsersScreen : public ListPage
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    UsersScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // The sort choices in their order.
    static const std::vector<SortOption> &sortOptions() { return standardSorts(); }

    const std::vector<User> &users() const { return m_users; }
    // The users whose name or user name holds the search text as typed.
    Filter filter() const override;

public Q_SLOTS:
    void openAddForm() override { openForm(); }
    // Opens the user form to add (no user) or edit a user; reloads when it closes.
    void openForm(const std::optional<User> &user = std::nullopt);
    // Opens the delete confirmation for a user; reloads when it closes.
    void confirmDelete(const User &user);

protected:
    bool mayList() const override;
    int fetch(const Filter &filter, const ListOptions &options) override;
    int count(const Filter &filter) override;
    void clearRecords() override { m_users.clear(); }
    QWidget *row(int index) override;

private:
    std::vector<User> m_users;
};
