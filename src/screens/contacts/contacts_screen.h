#pragma once

#include "models/account.h"
#include "screens/contacts/contact_kind.h"
#include "widgets/list_page.h"

#include <optional>
#include <vector>

class AccountForm;
class DeleteAlert;
class Router;

// The list of the accounts under a contact group (customers under "125", suppliers under
// "211"): twelve a page with a search over number and name (contained) and phone and tax
// number (whole), a sort choice (the four common orders and the highest balance first,
// labelled by the kind), the total, and add, edit and delete. Adding and editing go through
// the account form; a deletion is asked for only when the account may go (no balance,
// nothing names it) and re-checks the list's right when it runs. Without the group account
// the list is empty and offers no add or edit.
class ContactsScreen : public ListPage
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    // The accounts under the group, and with a search those whose number or name holds the
    // text or whose phone or tax number is it (Filters::contactsMatching); no group number
    // without a group account (no row then).
    static Filter buildFilter(const std::optional<QString> &groupNo, const QString &search);

    ContactsScreen(const ContactKind &kind, AppProvider &app, Router &router, QWidget *parent = nullptr);

    const ContactKind &kind() const { return m_kind; }
    // The group account, read afresh.
    std::optional<Account> group() const;
    const std::vector<Account> &accounts() const { return m_accounts; }
    Filter filter() const override;

public Q_SLOTS:
    void openAddForm() override { openForm(); }
    // The account form: a new account under the group (none) or the account; the page
    // loads again when it closes.
    AccountForm *openForm(const std::optional<Account> &account = std::nullopt);
    // The delete confirmation, or the reason why the account cannot be deleted (none
    // opens then); the page loads again when the confirmation closes.
    DeleteAlert *confirmDelete(const Account &account);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool mayAdd() const override { return group().has_value(); }
    int fetch(const Filter &filter, const ListOptions &options) override;
    int count(const Filter &filter) override;
    void clearRecords() override { m_accounts.clear(); }
    QWidget *row(int index) override;

private:
    bool mayDelete() const;

    const ContactKind &m_kind;
    std::vector<Account> m_accounts;
    bool m_editable = false; // the group account was there when the page was read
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
