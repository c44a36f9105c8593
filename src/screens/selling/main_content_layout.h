#pragma once

#include "models/account.h"
#include "models/amount_summary.h"
#include "models/sell_item.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AppProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SellTab;
template<typename T> class DynamicSearchableDropdown;

// The centre column of the selling screen: the lines table on top, then the customer row
// (a customer picker and "Add Customer") and the summary box with the editable invoice
// discount. It shows the tab given to showTab() and changes it only through the
// callbacks: an invoice discount typed here is handed on as typed, checked against what
// the lines allow (a refused one shows why and changes no figure). The Discount row shows
// only where a discount can be (or is) given; the summary box keeps its height without it,
// so the customer row stands in one place on every tab.
class MainContentLayout : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        // A customer chosen, added or cleared (none).
        std::function<void(const std::optional<Account> &)> onCustomerChanged;
        // The discount text typed (SellTab::applyInvoiceDiscount spreads it over the lines,
        // or leaves them when it is refused).
        std::function<void(const QString &text)> onInvoiceDiscount;
        // The discount field lost the focus.
        std::function<void()> onDiscountUpdated;
    };

    MainContentLayout(AppProvider &app, QWidget *linesTable, Callbacks callbacks, QWidget *parent = nullptr);

    // Shows the tab (none: an empty panel); called after every change of the tabs.
    void showTab(const SellTab *tab);
    // Validates the invoice discount field: an invalid one shows its error look and, under
    // it, why; false when invalid.
    bool validate();
    bool discountIsValid() const { return m_discountValid; }

    // The customers of the picker: the cached accounts under the customers group.
    static std::vector<Account> customerChoices(const AppProvider &app);
    // The summary of the lines: the figures a sale of them stores.
    static AmountSummary summaryOf(const QList<SellItem> &lines);

public Q_SLOTS:
    void retranslate();
    // Opens the account form for a new customer.
    void addCustomer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onDiscountEdited(const QString &text);
    void refreshSummary();
    void setDiscountLook(bool valid);

    AppProvider &m_app;
    Callbacks m_callbacks;
    const SellTab *m_tab = nullptr;
    bool m_discountValid = true;
    bool m_typed = false;

    QWidget *m_linesTable;
    DynamicSearchableDropdown<Account> *m_customerField;
    QPushButton *m_addCustomer;
    QLabel *m_subtotalLabel;
    QLabel *m_subtotalValue;
    QWidget *m_discountRow;
    QLabel *m_discountLabel;
    QLineEdit *m_discountField;
    QLabel *m_discountNote;
    QLabel *m_discountValue;
    QLabel *m_discountMessage;
    QWidget *m_discountRoom; // the Discount row's room at the box's end while it is hidden
    QLabel *m_taxLabel;
    QLabel *m_taxValue;
    QLabel *m_totalLabel;
    QLabel *m_totalValue;
};
