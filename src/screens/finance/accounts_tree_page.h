#pragma once

#include "models/account.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <vector>

class AddAccountDialog;
class AppProvider;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// One account of the chart as a card of the tree: its icon, name and number, balance
// and kind, the "Add Sub Account" button of a group account that is not a root, and,
// when it has children, the arrow of an expandable row whose children are built the
// first time it opens.
class AccountTreeRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIndent = 24;

    AccountTreeRow(const Account &account, int depth, bool hasChildren, QWidget *parent = nullptr);

    const Account &account() const { return m_account; }
    int depth() const { return m_depth; }
    bool hasChildren() const { return m_hasChildren; }
    bool isExpanded() const { return m_expanded; }
    // The children's box, under the card.
    QVBoxLayout *childrenLayout() const { return m_childrenLayout; }
    bool childrenBuilt() const { return m_childrenBuilt; }
    void setChildrenBuilt() { m_childrenBuilt = true; }
    QPushButton *addButton() const { return m_add; }
    QWidget *card() const { return m_card; }
    QString balanceColour() const;
    QString kindText() const;
    // The icon's class: "root", "asset", "liability", "equity", "revenue", "expense" or "neutral".
    QString iconClass() const;
    // The direct child rows built so far.
    QList<AccountTreeRow *> childRows() const;

    // "Profits & Losses", "Trading" or "Budget" for a stored sub-type.
    static QString resolveType(const QString &subType);
    // The class of an account that is not a root, by the first digit of its number.
    static QString classOf(const Account &account);

public Q_SLOTS:
    void retranslate();
    void setExpanded(bool expanded);
    void toggle();

Q_SIGNALS:
    void expandRequested(AccountTreeRow *row);
    void expandedChanged(AccountTreeRow *row, bool expanded);
    void addRequested(const Account &account);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Account m_account;
    int m_depth;
    bool m_hasChildren;
    bool m_expanded = false;
    bool m_childrenBuilt = false;
    QWidget *m_card;
    QHBoxLayout *m_cardRow;
    QLabel *m_name;
    QLabel *m_number;
    QLabel *m_balance;
    QLabel *m_kind;
    QPushButton *m_add = nullptr;
    QLabel *m_arrow = nullptr;
    QWidget *m_children;
    QVBoxLayout *m_childrenLayout;
};

// The chart of accounts as an expandable tree, the second tab of the finance workspace.
// The roots are the accounts marked general, sorted by number as text; an account's
// children are the accounts whose parent number is its number, in the order of the
// cached chart. Every row starts collapsed; a row's children are built when it first
// opens. An account reached again below itself (a loop of parent numbers, an account
// that is its own parent) is not drawn there again. The page reads the service's cached
// chart and writes nothing; it draws itself again whenever the application state
// notifies or the chart is reloaded, keeping the rows that were open.
class AccountsTreePage : public QWidget
{
    Q_OBJECT

public:
    explicit AccountsTreePage(AppProvider &app, QWidget *parent = nullptr);

    const std::vector<Account> &roots() const { return m_roots; }
    QList<AccountTreeRow *> rootRows() const;
    // The first row drawn for an account number (depth first over built rows), or null.
    AccountTreeRow *rowFor(const QString &accountNo) const;
    bool showsEmptyNotice() const;

public Q_SLOTS:
    void retranslate();
    // Collects the roots from the cached chart and draws them again.
    void rebuild();
    // Opens the sub-account dialog under an account.
    AddAccountDialog *addSubAccount(const Account &parent);

private:
    void collect();
    AccountTreeRow *makeRow(const Account &account, int depth, const QString &path, const QSet<QString> &ancestors);
    void buildChildren(AccountTreeRow *row);
    void scheduleRebuild();

    AppProvider &m_app;
    std::vector<Account> m_chart;              // the chart as drawn
    std::vector<Account> m_roots;
    QHash<QString, std::vector<size_t>> m_children; // parent number -> positions in m_chart
    QSet<QString> m_expanded;                  // paths of the open rows
    QHash<AccountTreeRow *, QString> m_paths;
    QHash<AccountTreeRow *, QSet<QString>> m_ancestors;
    bool m_rebuildPending = false;

    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QWidget *m_empty;
    QLabel *m_emptyText;
};
