#pragma once

#include "models/user.h"

#include <QWidget>

#include <vector>

class AppProvider;
class PageBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Router;
class TitleBar;

// The screen of route "/users": the users twelve to a page, with a search over names and
// user names, a sort choice and the total; add and edit through the user form, delete
// through the delete confirmation. Managing users needs the "userManage" key.
class UsersScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    UsersScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // The sort choices in their order: English, Arabic, ordering clause.
    struct SortOption
    {
        const char *english;
        const char *arabic;
        const char *clause;
    };
    static const std::vector<SortOption> &sortOptions();
    // The number of pages for a number of users.
    static int pageCount(int total);

    int currentPage() const { return m_currentPage; }
    int total() const { return m_total; }
    QString orderBy() const { return m_orderBy; }
    const std::vector<User> &users() const { return m_users; }
    bool isLoading() const { return m_loading; }

public Q_SLOTS:
    void retranslate();
    // Reloads the current page and the total.
    void loadData();
    void setPage(int page);
    void setSortIndex(int index);
    // Opens the user form to add (no user) or edit a user; reloads when it closes.
    void openForm(const std::optional<User> &user = std::nullopt);
    // Opens the delete confirmation for a user; reloads when it closes.
    void confirmDelete(const User &user);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildToolRow();
    QWidget *buildHeaderRow();
    void showRows();
    bool mayManage() const;

    AppProvider &m_app;
    int m_currentPage = 1;
    int m_total = 0;
    bool m_loading = false;
    bool m_shownOnce = false;
    QString m_orderBy = QStringLiteral("id DESC");
    std::vector<User> m_users;

    TitleBar *m_titleBar;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_add = nullptr;
    QList<QLabel *> m_headers;
    QWidget *m_content = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingBox = nullptr;
    QLabel *m_loadingText = nullptr;
    QLabel *m_denied = nullptr;
    PageBar *m_pageBar = nullptr;
};
