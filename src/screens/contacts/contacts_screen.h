#pragma once

#include "models/account.h"
#include "screens/contacts/contact_kind.h"
#include "services/helpers/filter.h"

#include <QWidget>

#include <optional>
#include <vector>

class AccountForm;
class AppProvider;
class DeleteAlert;
class PageBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Router;
class TitleBar;

// The list of the accounts under a contact group (customers under "125", suppliers under
// "211"): twelve a page with a search over number and name (contained) and phone and tax
// number (whole), a sort choice, the total, and add, edit and delete. Adding and editing
// go through the account form; a deletion is asked for only when the account may go (no
// balance, nothing names it) and re-checks the list's right when it runs. Without the
// group account the list is empty and offers no add or edit.
class ContactsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    struct SortOption
    {
        const char *english;
        const char *arabic;
        const char *clause;
    };
    // "Newest First" (id DESC, the opening order), "Oldest First", "Name A-Z", "Name Z-A"
    // and the highest balance first, labelled by the kind.
    static const std::vector<SortOption> &sortOptions();
    static int pageCount(int total);
    // "parentNo = ?", and with a search " and (accountNo LIKE ? or name LIKE ? or phone = ?
    // or taxNo = ?)"; the group's number is null without a group account.
    static Filter buildFilter(const std::optional<QString> &groupNo, const QString &search);

    ContactsScreen(const ContactKind &kind, AppProvider &app, Router &router, QWidget *parent = nullptr);

    const ContactKind &kind() const { return m_kind; }
    // The group account, read afresh.
    std::optional<Account> group() const;
    int currentPage() const { return m_currentPage; }
    int total() const { return m_total; }
    QString orderBy() const { return m_orderBy; }
    bool isLoading() const { return m_loading; }
    const std::vector<Account> &accounts() const { return m_accounts; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *sortChoice() const { return m_sort; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *emptyAddButton() const { return m_emptyAdd; }
    QLabel *totalLabel() const { return m_totalLabel; }
    PageBar *pageBar() const { return m_pageBar; }
    QList<QWidget *> rows() const;

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setPage(int page);
    void setSortIndex(int index);
    // The account form: a new account under the group (none) or the account; the page
    // loads again when it closes.
    AccountForm *openForm(const std::optional<Account> &account = std::nullopt);
    // The delete confirmation, or the reason why the account cannot be deleted (none
    // opens then); the page loads again when the confirmation closes.
    DeleteAlert *confirmDelete(const Account &account);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildToolRow();
    QWidget *buildHeader();
    QWidget *buildEmpty();
    void showState();
    bool mayDelete() const;

    const ContactKind &m_kind;
    AppProvider &m_app;
    int m_currentPage = 1;
    int m_total = 0;
    bool m_loading = false;
    bool m_shownOnce = false;
    QString m_orderBy = QStringLiteral("id DESC");
    std::vector<Account> m_accounts;

    TitleBar *m_titleBar;
    QWidget *m_content = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_add = nullptr;
    QList<QLabel *> m_headers;
    QWidget *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingBox = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_emptyAdd = nullptr;
    PageBar *m_pageBar = nullptr;
};

// Route "/customers".
class CustomersScreen : public ContactsScreen
{
    Q_OBJECT

public:
    CustomersScreen(AppProvider &app, Router &router, QWidget *parent = nullptr)
        : ContactsScreen(ContactKind::customers(), app, router, parent)
    {
    }
};

// Route "/suppliers".
class SuppliersScreen : public ContactsScreen
{
    Q_OBJECT

public:
    SuppliersScreen(AppProvider &app, Router &router, QWidget *parent = nullptr)
        : ContactsScreen(ContactKind::suppliers(), app, router, parent)
    {
    }
};
