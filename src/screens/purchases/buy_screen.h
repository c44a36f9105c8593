#pragma once

#include "models/account.h"
#include "models/item.h"
#include "screens/purchases/buy_entry.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AccountForm;
class AppProvider;
class BarcodeScannerListener;
class NoDialogWait;
class BuyActionBar;
class BuyLinesTable;
class QLabel;
class QLineEdit;
class QPushButton;
class RefusalNote;
class Router;
class SummaryBox;
class TitleBar;
template<typename T> class DynamicSearchableDropdown;

// The purchase entry screen behind "/buy": the lines table of the purchase being entered
// (BuyEntry), the supplier picker with "Add Supplier", the summary with the invoice
// discount, and the bar with "Find Item", the four payment buttons and "Reset". Items
// come from the item search or the keyboard-wedge scanner. A payment button checks the
// purchase and hands it to the purchase helper; a stored purchase is printed when a
// primary printer exists and the screen clears; a refused one stays as it was entered.
// Every message floats at the foot of the window (red for failures, green for a save).
class BuyScreen : public QWidget
{
    Q_OBJECT

public:
    BuyScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);
    ~BuyScreen() override;

    const BuyEntry &entry() const { return m_entry; }
    const std::vector<Account> &suppliers() const { return m_suppliers; }
    bool isProcessing() const { return m_isProcessing; }
    bool isLoadingSuppliers() const { return m_isLoadingSuppliers; }

    BuyLinesTable *linesTable() const { return m_table; }
    BuyActionBar *actionBar() const { return m_actions; }
    DynamicSearchableDropdown<Account> *supplierPicker() const { return m_supplierField; }
    QPushButton *addSupplierButton() const { return m_addSupplier; }
    QLineEdit *discountField() const { return m_discountField; }
    // The red line under the discount saying why it cannot stand, hidden while it can.
    QLabel *discountNote() const { return m_discountNote; }
    BarcodeScannerListener *scanner() const { return m_scanner; }
    // Whether keys reach the screen: it is the router's top screen and no dialog is open.
    bool isListening() const;

    // --- Item entry ---------------------------------------------------------------------
    // A scanned code: a line, or, with a dialog open, held until the dialog has closed.
    void handleBarcodeScanned(const QString &code);
    // The codes scanned while a dialog was open, as lines.
    void addHeldScans();
    void searchAndAddItem();
    void addItemToBuy(const Item &item);

    // --- Line edits (by line index; a dialog's answer goes to the line it was opened for,
    //     wherever that line is by then, and is dropped when the line has gone) ---------
    void changeItemQuantity(int index);
    void changeItemPrice(int index);
    void changeItemExpiryDate(int index);
    void validateAndSetExpiryDate(const QString &lineKey, const QDateTime &date);
    void removeItem(int index);

    // --- Supplier ------------------------------------------------------------------------
    void loadSuppliers();
    void updateSupplier(const std::optional<Account> &supplier);
    AccountForm *addSupplier();

    // --- Saving --------------------------------------------------------------------------
    // Whether the discount field may be saved; its error look follows.
    bool validateDiscount();
    void processTransaction(const QString &type);
    void resetScreen();

public Q_SLOTS:
    void retranslate();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initializeScreen();
    void redraw();
    void refreshSummary();
    void setDiscountLook(bool valid);
    // The discount field's look and the line under it, by its text and the purchase.
    void showDiscountState();
    void onDiscountEdited();
    void addWithUnit(const Item &item, const ItemUnit &unit);
    void handleSuccessfulTransaction(const Buy &purchase);
    void showError(const QString &message);
    // `message` and the failure's `error` on the console; `shown` (else `message`) on the screen.
    void handleError(const QString &message, const QString &error, const QString &shown = QString());
    void focusActionBar();
    QString keyAt(int index) const;

    AppProvider &m_app;
    Router &m_router;
    BuyEntry m_entry;
    std::vector<Account> m_suppliers;
    bool m_isProcessing = false;
    bool m_isLoadingSuppliers = false;
    bool m_initialized = false;
    // Why the discount field did not take what was typed or pasted (a discount above the
    // purchase among it), until the field changes.
    RefusalNote *m_discountRefusal = nullptr;

    TitleBar *m_titleBar;
    QWidget *m_content;
    BuyLinesTable *m_table;
    SummaryBox *m_summary;
    DynamicSearchableDropdown<Account> *m_supplierField;
    QPushButton *m_addSupplier;
    QLabel *m_netLabel;
    QLabel *m_netValue;
    QLabel *m_discountLabel;
    QLineEdit *m_discountField;
    QLabel *m_discountNote;
    QLabel *m_taxLabel;
    QLabel *m_taxValue;
    QLabel *m_totalLabel;
    QLabel *m_totalValue;
    BuyActionBar *m_actions;
    BarcodeScannerListener *m_scanner;
    // The wait for the dialogs over the screen to close, with codes held under them.
    NoDialogWait *m_heldScansWait;
};
