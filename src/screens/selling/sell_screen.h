#pragma once

#include "models/account.h"
#include "models/category.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/sell_item.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class ActionButtonsLayout;
class CheckoutFlow;
class MainContentLayout;
class AppProvider;
class BarcodeScannerListener;
class NoDialogWait;
class CategorizedLayout;
class InvoiceLinesTable;
class QDialog;
class QLabel;
class QStackedWidget;
class QSplitter;
class Router;
class SellTab;
struct SellItem;
class SellTabBar;
class SellTabsProvider;
class TitleBar;

// The point-of-sale screen behind "/sell". It works on the active tab of
// SellTabsProvider: the tab bar above, the categorized grid (when the selling layout flag
// is set) beside the invoice area, and the checkout bar below. Every way of picking an
// item (a scanned code, the item search, a tap in the grid) ends in addItemToActiveTab;
// every line edit ends in SellTabsProvider::updateActiveTabItems. Lines are found by
// their keys, so a dialog's answer for a line that has gone is dropped.
//
// The invoice panel (lines table, customer row, summary with the invoice discount) is
// the invoice area; processTransaction and handlePricePreview run the checkout flow
// (payment dialogs, storing, printing) and the price quotations, and report
// checkoutRequested and quotationRequested as they start.
class SellScreen : public QWidget
{
    Q_OBJECT

public:
    SellScreen(AppProvider &app, SellTabsProvider &tabs, Router &router, QWidget *parent = nullptr);
    ~SellScreen() override;

    AppProvider &appProvider() const { return m_app; }
    SellTabsProvider &tabsProvider() const { return m_tabs; }
    const std::vector<Category> &categories() const { return m_categories; }
    const std::vector<Item> &additiveItems() const { return m_additiveItems; }
    const std::optional<Category> &selectedCategory() const { return m_selectedCategory; }
    bool isLoadingCategories() const { return m_isLoadingCategories; }
    bool isLoadingAdditives() const { return m_isLoadingAdditives; }
    bool isProcessing() const { return m_isProcessing; }
    // A checkout runs: the checkout bar shows it and refuses a second one.
    void setProcessing(bool processing);

    InvoiceLinesTable *linesTable() const { return m_linesTable; }
    MainContentLayout *invoicePanel() const { return m_panel; }
    CheckoutFlow *checkoutFlow() const { return m_checkout; }
    ActionButtonsLayout *actionButtons() const { return m_actions; }
    SellTabBar *tabBar() const { return m_tabBar; }
    CategorizedLayout *categorizedLayout() const { return m_grid; }
    BarcodeScannerListener *scanner() const { return m_scanner; }
    // The widget the invoice area shows (the lines table until an invoice panel holds it).
    QWidget *invoiceArea() const { return m_invoiceArea; }
    // Puts the invoice panel in place of the bare lines table; the panel takes the table.
    void setInvoicePanel(QWidget *panel);
    // Whether keys reach the screen: it is the router's top screen and no dialog is open.
    bool isListening() const;

    // --- Item entry ---------------------------------------------------------------
    // A scanned code: a line of the active tab, or, with a dialog open, held by the tab
    // until the dialog has closed, or refused under a dialog that pays the sale.
    void handleBarcodeScanned(const QString &code);
    // The active tab's codes scanned while a dialog was open, as lines.
    void addHeldScans();
    void searchAndAddItem();
    void addItemToActiveTab(const Item &item);
    void onCategorySelected(const Category &category);

    // --- Line edits (by line key; an unknown key does nothing) ---------------------
    void changeItemQuantity(quint64 key);
    void changeItemPrice(quint64 key);
    void changeItemDiscount(quint64 key);
    void manageItemAdditives(quint64 key);
    void removeItem(int index);
    // The add-on amounts of a line, applied (sign +1) or taken back (sign -1).
    void applyAdditive(quint64 key, const QString &additiveId, int sign);
    void updateCustomer(const std::optional<Account> &customer);
    void updateDiscount();
    void searchAndAddService();
    void addService(const Item &service);

    // --- Checkout bar hooks ---------------------------------------------------------
    void processTransaction(const QString &type);
    void handlePricePreview();
    void resetActiveTab();

    // The error alert "Sales" / "مبيعات" with the message.
    void showErrorSnackBar(const QString &message);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    // A checkout button or key (type "Cash", "E-Payment", "Dual" or "Delayed").
    void checkoutRequested(const QString &type);
    // The "Price Preview" button or F6.
    void quotationRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void initializeScreen();
    void loadCategories();
    void loadAdditiveItems();
    void ensureActiveTab();
    void redraw();
    void showUnitSelectionDialog(const Item &item, std::function<void(const ItemUnit &)> onChosen);
    void addWithUnit(const Item &item, const ItemUnit &unit);
    bool mayEdit() const;
    // The active tab and the place in it of the line with this key, or none.
    std::optional<std::pair<const SellTab *, qsizetype>> activeLine(quint64 key) const;
    // Edits the line with this key, if the active tab still holds it: `change` edits a copy
    // of the tab (the line at `at`, as it stood, given), and the copy's lines replace the tab's.
    void editActiveLine(quint64 key, const std::function<void(SellTab &edited, qsizetype at, const SellItem &line)> &change);
    // What a line's edit says: without the edit right (empty: the edit needs none) and
    // when it fails.
    struct LineEditTexts
    {
        QString noRight;
        QString failed;
    };
    // The line a figure (typed or applied in a line's dialog) makes of the line as it
    // stands; none when the figure changes nothing.
    using LineChange = std::function<std::optional<SellItem>(const SellItem &line, double figure)>;
    // Puts the line a figure makes in the line's place (editActiveLine).
    using LineApply = std::function<void(double figure)>;
    // The one path of the quantity, price and discount edits: the edit right where the
    // edit needs it, the line of the active tab looked up by its key, the dialog `open`
    // makes for the line, and the line `change` makes of the figure it gives put in the
    // line's place; a failure is said as `texts.failed`.
    void editLine(quint64 key, const LineEditTexts &texts, const LineChange &change,
                  const std::function<QDialog *(const SellItem &line, const LineApply &apply)> &open);
    // The dialog of a line's quantity or price: a figure is refused where the line it
    // makes would be by the sale's Save (SellItem::boundedFigures).
    QDialog *figureDialog(const QString &title, double value, bool isPrice, const SellItem &line,
                          const LineChange &change, const LineApply &apply);
    // The unit variation a line was made from; for a line without it (a service line, a
    // line of a loaded quotation), its item's variation of the line's unit, else the
    // item's first; none when the item has no variation.
    std::optional<ItemUnit> variationOf(const SellItem &line) const;
    void focusCheckoutBar();

    AppProvider &m_app;
    SellTabsProvider &m_tabs;
    Router &m_router;
    std::vector<Category> m_categories;
    std::vector<Item> m_additiveItems;
    std::optional<Category> m_selectedCategory;
    bool m_isLoadingCategories = false;
    bool m_isLoadingAdditives = false;
    bool m_isProcessing = false;
    bool m_initialized = false;

    TitleBar *m_titleBar;
    SellTabBar *m_tabBar;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    QWidget *m_noTabPage;
    QLabel *m_noTabTitle;
    QLabel *m_noTabText;
    QWidget *m_contentPage;
    QSplitter *m_split;
    CategorizedLayout *m_grid = nullptr;
    QWidget *m_invoiceArea;
    InvoiceLinesTable *m_linesTable;
    MainContentLayout *m_panel;
    CheckoutFlow *m_checkout;
    ActionButtonsLayout *m_actions;
    BarcodeScannerListener *m_scanner;
    // The wait for the dialogs over the screen to close, with codes held under them.
    NoDialogWait *m_heldScansWait;
};
