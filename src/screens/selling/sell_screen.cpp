/*
 * Runs the selling screen: it ties the tab bar, the invoice panel, an optional category grid and
 * the checkout bar to the invoices held by SellTabsProvider. Scans, searches, grid clicks and line
 * edits copy the active tab, change the copy and hand its lines back to the provider; its changed
 * signal leads to redraw(), which pushes the present state into the widgets. Lines are followed by
 * key while a dialog is open, since their index can shift. Codes scanned under a dialog are held
 * with the tab and added once it has closed. Loading starts after the first show, and payment is
 * left to CheckoutFlow.
 */
#include "screens/selling/sell_screen.h"

#include "l10n/s.h"
#include "models/sell_item_add_ons.h"
#include "models/sell_item_list.h"
#include "providers/app_provider.h"
#include "providers/sell_tabs_provider.h"
#include "screens/router.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/add_service_dialog.h"
#include "screens/selling/categorized_layout.h"
#include "screens/selling/checkout_flow.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/select_item_adds.h"
#include "screens/selling/sell_tab_bar.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/list_filters.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/change_quantity.h"
#include "widgets/dialog_open_over.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/logo_backdrop_page.h"
#include "widgets/search_item_dialog.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"
#include "widgets/unit_selection_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

using Theme::Swatch;

namespace {

// The permission mayEdit() asks for. editLine() checks it when its caller supplies a refusal text,
// as the price and discount edits do.
const QString kSellEdit = QStringLiteral("sellEdit");

} // namespace

// m_panel and m_checkout start as null because they need callbacks, which the body puts together
// first. Both must exist before redraw() runs at the end, as it writes to the panel
// unconditionally. Widgets made here without a parent get one when they enter the stack, the
// splitter or a layout.
SellScreen::SellScreen(AppProvider &app, SellTabsProvider &tabs, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_tabs(tabs)
    , m_router(router)
    , m_titleBar(new TitleBar(QString(), true, false, true, this))
    , m_tabBar(new SellTabBar(tabs, this))
    , m_body(new QStackedWidget(this))
    , m_loadingPage(new QWidget)
    , m_noTabPage(new QWidget)
    , m_noTabTitle(new QLabel)
    , m_noTabText(new QLabel)
    , m_contentPage(new LogoBackdropPage(QStringLiteral("sellContent")))
    , m_split(new QSplitter(Qt::Horizontal))
    , m_invoiceArea(nullptr)
    , m_linesTable(new InvoiceLinesTable)
    , m_panel(nullptr)
    , m_checkout(nullptr)
    , m_actions(new ActionButtonsLayout)
    , m_scanner(new BarcodeScannerListener(this))
    , m_heldScansWait(new NoDialogWait(this, [this] { addHeldScans(); }))
{
    setObjectName(QStringLiteral("sellScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 40), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_loadingPage->setObjectName(QStringLiteral("sellLoading"));

    m_noTabPage->setObjectName(QStringLiteral("noActiveTab"));
    m_noTabTitle->setObjectName(QStringLiteral("noActiveTabTitle"));
    m_noTabText->setObjectName(QStringLiteral("noActiveTabText"));
    m_noTabTitle->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_noTabText->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 500))));
    auto *noTabIcon = new QLabel;
    noTabIcon->setPixmap(Glyphs::pixmap(Glyph::Receipt, Theme::shade(Swatch::Grey, 400), 64));
    auto *noTabLayout = new QVBoxLayout(m_noTabPage);
    noTabLayout->addStretch(1);
    noTabLayout->addWidget(noTabIcon, 0, Qt::AlignCenter);
    noTabLayout->addWidget(m_noTabTitle, 0, Qt::AlignCenter);
    noTabLayout->addWidget(m_noTabText, 0, Qt::AlignCenter);
    noTabLayout->addStretch(1);

    MainContentLayout::Callbacks panelCallbacks;
    panelCallbacks.onCustomerChanged = [this](const std::optional<Account> &customer) { updateCustomer(customer); };
    panelCallbacks.onInvoiceDiscount = [this](const QString &text) {
        try {
            m_tabs.applyActiveTabInvoiceDiscount(text);
        } catch (const std::exception &) {
            // A failed spread leaves the lines as they were; the field keeps its text.
        }
    };
    panelCallbacks.onDiscountUpdated = [this] { updateDiscount(); };
    // The panel shows the lines table, but the screen keeps its own pointer to connect the signals
    // and push the lines. m_invoiceArea is whichever widget fills the invoice side of the
    // splitter; it starts as the panel and setInvoicePanel() can change it.
    m_panel = new MainContentLayout(app, m_linesTable, panelCallbacks);
    m_invoiceArea = m_panel;

    // The flow reaches the invoice through these hooks alone. The tab is asked for at each call,
    // so after a tab switch the flow gets the tab active then and not a stored pointer.
    CheckoutFlow::Hooks checkoutHooks;
    checkoutHooks.activeTab = [this] { return m_tabs.activeTab(); };
    checkoutHooks.validateForm = [this] { return m_panel->validate(); };
    checkoutHooks.resetActiveTab = [this] { resetActiveTab(); };
    checkoutHooks.loadIntoActiveTab = [this](const QList<SellItem> &lines, const std::optional<Account> &customer) {
        m_tabs.updateActiveTabCustomer(customer);
        m_tabs.updateActiveTabItems(lines);
    };
    m_checkout = new CheckoutFlow(app, this, checkoutHooks, this);
    connect(m_checkout, &CheckoutFlow::processingChanged, this, &SellScreen::setProcessing);
    m_split->setObjectName(QStringLiteral("sellSplit"));
    // Keeps a drag of the handle from shrinking the grid or the invoice to nothing.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(8);
    m_split->addWidget(m_invoiceArea);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *contentLayout = new QVBoxLayout(m_contentPage);
    contentLayout->setContentsMargins(8, 8, 8, 4);
    contentLayout->setSpacing(4);
    contentLayout->addWidget(m_split, 1);
    contentLayout->addWidget(divider);
    contentLayout->addWidget(m_actions);

    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_noTabPage);
    m_body->addWidget(m_contentPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_body, 1);

    // The lines table.
    connect(m_linesTable, &InvoiceLinesTable::quantityChangeRequested, this, &SellScreen::changeItemQuantity);
    connect(m_linesTable, &InvoiceLinesTable::priceChangeRequested, this, &SellScreen::changeItemPrice);
    connect(m_linesTable, &InvoiceLinesTable::discountChangeRequested, this, &SellScreen::changeItemDiscount);
    connect(m_linesTable, &InvoiceLinesTable::additivesRequested, this, &SellScreen::manageItemAdditives);
    connect(m_linesTable, &InvoiceLinesTable::removeRequested, this, &SellScreen::removeItem);
    connect(m_linesTable, &InvoiceLinesTable::addItemRequested, this, &SellScreen::searchAndAddItem);

    // The checkout bar.
    connect(m_actions, &ActionButtonsLayout::transactionRequested, this, &SellScreen::processTransaction);
    connect(m_actions, &ActionButtonsLayout::addServiceRequested, this, &SellScreen::searchAndAddService);
    connect(m_actions, &ActionButtonsLayout::pricePreviewRequested, this, &SellScreen::handlePricePreview);
    connect(m_actions, &ActionButtonsLayout::resetRequested, this, &SellScreen::resetActiveTab);

    // The keyboard: scanned codes, the function keys and, typed alone, S and R.
    // With a dialog open too: a code scanned then becomes no figure of the dialog.
    m_scanner->setActiveCheck([this] { return m_router.isOnTop(this) && m_tabs.activeTab(); });
    // S and R can be letters of a scanned code, so they are passed over here and served by
    // singleKey below, which comes once the key has proved to stand alone. Function keys need no
    // such wait.
    m_scanner->setKeyHandler([this](int key) {
        // A function key or Escape belongs to the dialog open over the screen, if any.
        if (key == Qt::Key_S || key == Qt::Key_R || dialogOpenOver(this))
            return false;
        return m_actions->handleKey(key);
    });
    connect(m_scanner, &BarcodeScannerListener::scanned, this, &SellScreen::handleBarcodeScanned);
    connect(m_scanner, &BarcodeScannerListener::singleKey, this, [this](int key) {
        // Only while nothing lies over the screen (the key's quiet time has passed).
        if ((key == Qt::Key_S || key == Qt::Key_R) && isListening())
            m_actions->handleKey(key);
    });
    connect(m_scanner, &BarcodeScannerListener::fieldSubmitted, this, &SellScreen::focusCheckoutBar);

    connect(&m_tabs, &SellTabsProvider::changed, this, &SellScreen::redraw);
    // A tab made active again with codes held, once nothing lies over the screen.
    connect(&m_tabs, &SellTabsProvider::changed, this, [this] {
        const SellTab *tab = m_tabs.activeTab();
        // The zero timer lets the running changed signal reach its other receivers first. Adding
        // the codes right here would change the tabs again in the middle of that signal.
        if (tab && !tab->heldScans().isEmpty() && !dialogOpenOver(this))
            QTimer::singleShot(0, this, &SellScreen::addHeldScans);
    });
    connect(&app, &AppProvider::changed, this, &SellScreen::redraw);

    // The texts come first, then redraw() picks the page, so the screen is complete before it is
    // shown.
    retranslate();
    redraw();
}

SellScreen::~SellScreen() = default;

// Stricter than the scanner's active check, which lets codes through under a dialog. The single
// keys S and R ask this one, so they do nothing while a dialog lies over the screen.
bool SellScreen::isListening() const
{
    return m_router.isOnTop(this) && !dialogOpenOver(this);
}

// Show events come again whenever the screen reappears. The flag limits the loading to the first,
// and it is set before the timer starts, so a second event in between queues nothing.
void SellScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_initialized) {
        m_initialized = true;
        // After the first frame, so the progress indicator shows while the store is read.
        QPointer<SellScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->initializeScreen();
        });
    }
}

// Each loader catches its own failure, so unreadable categories don't keep the add-ons, the tab or
// the search index from being prepared. The catch here covers the last two steps. The focus goes
// to the checkout bar in either case.
void SellScreen::initializeScreen()
{
    try {
        // A loader returns at once while its flag is set. Clearing both first makes sure that the
        // reads below take place.
        m_isLoadingCategories = false;
        m_isLoadingAdditives = false;
        loadCategories();
        loadAdditiveItems();
        ensureActiveTab();
        // The search dialogs' index is made once per store, before the first search.
        m_app.databaseService().itemHelper().ensureSearchIndex();
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to initialize screen", "تعذر تهيئة الشاشة"));
    }
    focusCheckoutBar();
}

// Each load selects the first category found, whatever was selected before; an empty result clears
// the selection. If the read fails, the assignment isn't reached and the former list and selection
// stay. The flag is lowered after the catch, so a failure doesn't block a later load.
void SellScreen::loadCategories()
{
    if (m_isLoadingCategories)
        return;
    m_isLoadingCategories = true;
    try {
        m_categories = m_app.databaseService().rows().categories().find(Filters::goodsCategories());
        if (m_categories.empty())
            m_selectedCategory.reset();
        else
            m_selectedCategory = m_categories.front();
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to load categories", "تعذر تحميل الفئات"));
    }
    m_isLoadingCategories = false;
    redraw();
}

void SellScreen::loadAdditiveItems()
{
    if (m_isLoadingAdditives)
        return;
    m_isLoadingAdditives = true;
    try {
        m_additiveItems = m_app.databaseService().rows().items().find(Filters::itemsOfType(QStringLiteral("add")));
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to load additive items", "تعذر تحميل الإضافات"));
    }
    m_isLoadingAdditives = false;
    // Also runs after a failed read; the table then gets the list as it was before.
    m_linesTable->setAdditiveItems(m_additiveItems);
    redraw();
}

// Creates a tab just when there are no active ones, so invoices the provider already holds are
// kept when the screen is built.
void SellScreen::ensureActiveTab()
{
    if (!m_tabs.hasActiveTabs())
        m_tabs.createTab();
}

// Null and the panel already in place are ignored. The index is looked up because it depends on
// the grid: 0 without it, 1 with it on the left. m_panel isn't changed here, and redraw() and the
// form check still use it, so the original panel has to stay alive after a swap.
void SellScreen::setInvoicePanel(QWidget *panel)
{
    if (!panel || panel == m_invoiceArea)
        return;
    const int at = m_split->indexOf(m_invoiceArea);
    m_split->replaceWidget(at, panel);
    m_invoiceArea = panel;
}

// Driven by the checkout flow. The redraw passes the flag to the checkout bar, and
// processTransaction() refuses a new start while it is set.
void SellScreen::setProcessing(bool processing)
{
    m_isProcessing = processing;
    redraw();
}

// Brings the widgets in line with the tabs and the app state; it can be called at any time and as
// often as needed. The loading page shows just while both lists are loading. With the categories
// alone still loading and a tab active, the content page shows and the grid is told to wait.
void SellScreen::redraw()
{
    const SellTab *tab = m_tabs.activeTab();
    if (m_isLoadingCategories && m_isLoadingAdditives)
        m_body->setCurrentWidget(m_loadingPage);
    else if (!tab)
        m_body->setCurrentWidget(m_noTabPage);
    else
        m_body->setCurrentWidget(m_contentPage);
    // The layout follows the selling layout flag at every redraw.
    if (m_app.isCategorized()) {
        // Built on the first redraw in categorized mode and put at index 0, left of the invoice.
        // The equal sizes are set here once, 600 and 600 for a splitter 1200 wide, so a handle
        // dragged later isn't reset by the next redraw.
        if (!m_grid) {
            m_grid = new CategorizedLayout(m_app);
            m_split->insertWidget(0, m_grid);
            m_split->setStretchFactor(0, 1);
            m_split->setStretchFactor(1, 1);
            m_split->setSizes({m_split->width() / 2, m_split->width() / 2});
            connect(m_grid, &CategorizedLayout::categorySelected, this, &SellScreen::onCategorySelected);
            connect(m_grid, &CategorizedLayout::itemSelected, this, &SellScreen::addItemToActiveTab);
        }
        m_grid->show();
        m_grid->setInputs(m_categories, m_selectedCategory, m_isLoadingCategories);
    } else if (m_grid) {
        // The pane goes with its display mode and loaded items.
        m_grid->hide();
        // This redraw may have been started by a signal of the grid itself, so deletion waits for
        // the event loop. Until then the grid is hidden, and the null pointer makes the next
        // categorized redraw build a new one.
        m_grid->deleteLater();
        m_grid = nullptr;
    }
    // Runs without a tab too: the table gets an empty list, so lines of a closed tab don't linger
    // on the hidden page.
    m_linesTable->setLines(tab ? tab->sellItems() : QList<SellItem>());
    m_panel->showTab(tab);
    m_actions->setState(tab, m_isProcessing);
}

// The bar lies on the content page; while the loading or the empty page is showing it isn't
// visible, and the focus stays where it is.
void SellScreen::focusCheckoutBar()
{
    if (m_actions->isVisible())
        m_actions->setFocus(Qt::OtherFocusReason);
}

void SellScreen::showErrorSnackBar(const QString &message)
{
    m_app.databaseService().showAlert({S::t("Sales", "مبيعات"), message}, true);
}

// Finds a line by its key in the tab active now, and gives nothing when there is no tab or the
// line is gone. A line seen at index 2 is found at 1 after the first line was removed. Pointer and
// index hold until the tabs change next, so use them at once and ask again after a dialog.
std::optional<std::pair<const SellTab *, qsizetype>> SellScreen::activeLine(quint64 key) const
{
    const SellTab *tab = m_tabs.activeTab();
    if (!tab)
        return std::nullopt;
    const qsizetype at = tab->indexOfKey(key);
    if (at < 0)
        return std::nullopt;
    return std::make_pair(tab, at);
}

// Without a signed-in user the answer is no.
bool SellScreen::mayEdit() const
{
    const auto &user = m_app.databaseService().user();
    return user && user->hasPermission(kSellEdit);
}

// --- Item entry ---------------------------------------------------------------------

void SellScreen::handleBarcodeScanned(const QString &code)
{
    if (code.isEmpty())
        return;
    // A dialog open over the screen keeps what it holds: under one that pays the sale the
    // code is refused, saying so; under any other it becomes a line of this tab once the
    // dialog has closed.
    const bool underDialog = dialogOpenOver(this);
    // The refusal comes before the lookup, so under a payment the message names the code whether
    // or not an item has it.
    if (underDialog && scanRefusedOver(this)) {
        showErrorSnackBar(S::t("Barcode %1 not added: finish or close the payment first",
                               "لم تتم إضافة الباركود %1: أكمل الدفع أو أغلقه أولاً")
                              .arg(code));
        return;
    }
    // An unknown code is reported here even under a dialog, instead of being held and failing
    // later. What is held is the code and not the item, so the item is read afresh when its turn
    // comes.
    try {
        const std::optional<Item> item = m_app.databaseService().rows().items().bySerial(code);
        if (!item) {
            showErrorSnackBar(S::t("Item not found for barcode: ", "لم يتم العثور على عنصر للباركود: ") + code);
            return;
        }
        if (underDialog) {
            m_tabs.holdActiveTabScan(code);
            m_heldScansWait->request();
            return;
        }
        addItemToActiveTab(*item);
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to process barcode", "تعذرت معالجة الباركود"));
    }
}

// Sends each code through handleBarcodeScanned() again, with the same checks as a fresh scan. If
// the first of two held codes opens a unit dialog, the second finds a dialog over the screen and
// is held once more, to follow when that one closes.
void SellScreen::addHeldScans()
{
    for (const QString &code : m_tabs.takeActiveTabHeldScans())
        handleBarcodeScanned(code);
}

void SellScreen::searchAndAddItem()
{
    try {
        auto *dialog = new SearchItemDialog(m_app, window());
        // The item is captured by value, because the timer fires after the signal, when the
        // dialog's reference may no longer be valid.
        connect(dialog, &SearchItemDialog::itemChosen, this, [this](const Item &item) {
            // Once the search has closed, so a unit dialog can open.
            QTimer::singleShot(0, this, [this, item] { addItemToActiveTab(item); });
        });
        dialog->open();
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to search item", "تعذر البحث عن الصنف"));
    }
}

// The redraw carries the new choice back to the grid through setInputs(), so m_selectedCategory
// stays the one record of it.
void SellScreen::onCategorySelected(const Category &category)
{
    m_selectedCategory = category;
    redraw();
}

// Scans, the item search and the grid meet here. An item without units is refused with a message,
// one with a single unit is added at once, and from two units on the user is asked which one.
void SellScreen::addItemToActiveTab(const Item &item)
{
    if (!m_tabs.activeTab()) {
        showErrorSnackBar(S::t("No active tab or tab is locked", "لا توجد علامة تبويب نشطة أو أنها مقفلة"));
        return;
    }
    if (item.units.empty()) {
        showErrorSnackBar(S::t("Item has no units configured", "العنصر لا يحتوي على وحدات مهيأة"));
        return;
    }
    if (item.units.size() == 1) {
        addWithUnit(item, item.units.front());
        return;
    }
    QPointer<SellScreen> self(this);
    // The answer comes after this function has returned, so the item is captured by value and the
    // screen is checked before use. addWithUnit() looks up the active tab again for the same
    // reason.
    showUnitSelectionDialog(item, [self, item](const ItemUnit &unit) {
        if (self)
            self->addWithUnit(item, unit);
    });
}

// Returns as soon as the dialog is open. onChosen runs on a choice; closing the dialog without one
// calls nothing.
void SellScreen::showUnitSelectionDialog(const Item &item, std::function<void(const ItemUnit &)> onChosen)
{
    auto *dialog = new UnitSelectionDialog(item, window());
    connect(dialog, &UnitSelectionDialog::unitChosen, this, [onChosen](const ItemUnit &unit) { onChosen(unit); });
    dialog->open();
}

// The provider's tab is const here, so the unit is added to a copy. If addUnit() throws, the copy
// is dropped and the invoice stays as it was.
void SellScreen::addWithUnit(const Item &item, const ItemUnit &unit)
{
    const SellTab *tab = m_tabs.activeTab();
    if (!tab) {
        showErrorSnackBar(S::t("No active tab or tab is locked", "لا توجد علامة تبويب نشطة أو أنها مقفلة"));
        return;
    }
    try {
        SellTab edited = *tab;
        edited.addUnit(item, unit);
        m_tabs.updateActiveTabItems(edited.sellItems());
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to add item", "تعذرت إضافة الصنف"));
    }
}

// --- Line edits ---------------------------------------------------------------------

void SellScreen::editActiveLine(quint64 key,
                                const std::function<void(SellTab &edited, qsizetype at, const SellItem &line)> &change)
{
    // The key is resolved at the moment of the change. A line removed while its dialog was open is
    // skipped silently.
    const auto found = activeLine(key);
    if (!found)
        return;
    const auto [current, at] = *found;
    SellTab edited = *current;
    // The callback gets the copy to alter and the untouched old line to read from. An exception
    // leaves before the update below, so the provider's lines stay whole; the caller reports it.
    change(edited, at, current->sellItems()[at]);
    m_tabs.updateActiveTabItems(edited.sellItems());
}

// The common course of the quantity, price and discount edits: permission, line, dialog, then the
// change. Callers bring the message texts, a rule that makes a new line from the old one and a
// figure, and a function that builds the dialog. An empty noRight means that the edit needs no
// permission.
void SellScreen::editLine(quint64 key, const LineEditTexts &texts, const LineChange &change,
                          const std::function<QDialog *(const SellItem &line, const LineApply &apply)> &open)
{
    if (!texts.noRight.isEmpty() && !mayEdit()) {
        showErrorSnackBar(texts.noRight);
        return;
    }
    const auto found = activeLine(key);
    if (!found)
        return;
    const auto [tab, index] = *found;
    const QString failed = texts.failed;
    // Runs from the dialog's signal, long after editLine() has returned. So it holds copies of
    // what it needs and catches its own exceptions; the try below covers just building and opening
    // the dialog.
    const LineApply apply = [this, key, change, failed](double figure) {
        try {
            // The rule is applied to the line as it is on submission, not as it was when the
            // dialog opened. If the rule gives nothing, the line isn't updated.
            editActiveLine(key, [&](SellTab &edited, qsizetype at, const SellItem &old) {
                if (const std::optional<SellItem> changed = change(old, figure))
                    edited.updateItem(at, *changed);
            });
        } catch (const std::exception &) {
            showErrorSnackBar(failed);
        }
    };
    try {
        open(tab->sellItems()[index], apply)->open();
    } catch (const std::exception &) {
        showErrorSnackBar(failed);
    }
}

// The check tries the same rule that will later be applied, on the line as it was at opening, and
// returns the reason when the resulting amounts are refused. A figure the rule itself rejects
// gives an empty text here: a quantity of 0 brings no message, and on submission the line simply
// stays as it is.
QDialog *SellScreen::figureDialog(const QString &title, double value, bool isPrice, const SellItem &line,
                                  const LineChange &change, const LineApply &apply)
{
    auto *dialog = new ChangeQuantity(title, value, isPrice, window());
    dialog->setCheck([line, change](double figure) {
        const std::optional<SellItem> changed = change(line, figure);
        return changed ? DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(changed->boundedFigures()))
                       : QString();
    });
    connect(dialog, &ChangeQuantity::submitted, this, apply);
    return dialog;
}

// The unit stored with the line wins. Otherwise the item is read and its unit with the line's unit
// id is taken, or its first unit if none matches. An unknown item or one without units gives
// nothing.
std::optional<ItemUnit> SellScreen::variationOf(const SellItem &line) const
{
    if (line.itemUnit)
        return line.itemUnit;
    const auto item = m_app.databaseService().rows().items().bySerial(line.item);
    if (!item || item->units.empty())
        return std::nullopt;
    // Both sides are compared as optionals, so a unit without an id matches no line, not even one
    // whose unit text is empty.
    const auto same = std::find_if(item->units.begin(), item->units.end(),
                                   [&](const ItemUnit &u) { return u.id == std::optional<QString>(line.unit); });
    return same != item->units.end() ? *same : item->units.front();
}

void SellScreen::changeItemQuantity(quint64 key)
{
    const LineChange change = [](const SellItem &line, double qty) -> std::optional<SellItem> {
        // Written as a negation so that a figure that isn't a number is refused along with 0 and
        // negatives; 0.5 passes.
        if (!(qty > 0))
            return std::nullopt;
        SellItem changed = line;
        changed.qty = qty;
        return changed;
    };
    editLine(key, {QString(), S::t("Failed to change quantity", "تعذر تغيير الكمية")}, change,
             [this, change](const SellItem &line, const LineApply &apply) {
                 return figureDialog(S::t("Quantity", "كمية"), line.qty, false, line, change, apply);
             });
}

void SellScreen::changeItemPrice(quint64 key)
{
    const LineChange change = [this](const SellItem &line, double withTax) -> std::optional<SellItem> {
        // A price of 0 is allowed, a negative one isn't.
        if (withTax < 0)
            return std::nullopt;
        // The tax rate is passed as a function, so the item is read when repricedWithTax() asks
        // for it. An item that can't be found counts as 0 percent.
        return line.repricedWithTax(withTax, [this, &line] {
            const auto item = m_app.databaseService().rows().items().byId(line.item);
            return item ? item->taxPerc : 0.0;
        });
    };
    editLine(key,
             {S::t("Insufficient permissions to edit prices", "صلاحيات غير كافية لتعديل الأسعار"),
              S::t("Failed to change price", "تعذر تغيير السعر")},
             change, [this, change](const SellItem &line, const LineApply &apply) {
                 return figureDialog(S::t("Price", "السعر"), line.priceWithTax(), true, line, change, apply);
             });
}

void SellScreen::changeItemDiscount(quint64 key)
{
    const LineChange change = [this](const SellItem &line, double withTax) -> std::optional<SellItem> {
        SellItem discounted = line.discountedWithTax(withTax);
        // The line keeps the variation whose minimum allowed the discount.
        if (!discounted.itemUnit)
            discounted.itemUnit = variationOf(line);
        return discounted;
    };
    editLine(key,
             {S::t("Insufficient permissions to apply discounts", "صلاحيات غير كافية لتطبيق الخصومات"),
              S::t("Failed to apply discount", "تعذر تطبيق الخصم")},
             change, [this](const SellItem &line, const LineApply &apply) {
                 // Unlike quantity and price, the discount has its own dialog, which is also given
                 // the line's unit. Its applied signal feeds the same apply function, so failures
                 // and vanished lines are treated alike.
                 auto *dialog = new ItemDiscountDialog(line, variationOf(line), window());
                 connect(dialog, &ItemDiscountDialog::applied, this, apply);
                 return dialog;
             });
}

void SellScreen::manageItemAdditives(quint64 key)
{
    if (m_additiveItems.empty()) {
        showErrorSnackBar(S::t("No additive items available", "لا توجد إضافات متاحة"));
        return;
    }
    const auto found = activeLine(key);
    if (!found)
        return;
    const auto [tab, index] = *found;
    try {
        auto *sheet = new SelectItemAdds(tab->sellItems()[index], m_additiveItems, window());
        // Each request is applied to the invoice at once, one step up or down. The sheet passes on
        // just the id; the line is found by key every time, as the previous step has replaced it.
        connect(sheet, &SelectItemAdds::addRequested, this, [this, key](const QString &id) { applyAdditive(key, id, +1); });
        connect(sheet, &SelectItemAdds::removeRequested, this, [this, key](const QString &id) { applyAdditive(key, id, -1); });
        sheet->open();
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to manage additives", "تعذرت إدارة الإضافات"));
    }
}

// A line that is gone or an id that isn't among the loaded add-ons ends the call without a
// message. The change is made on a copy of the line, which is then set into a copy of the tab.
void SellScreen::applyAdditive(quint64 key, const QString &additiveId, int sign)
{
    const auto found = activeLine(key);
    if (!found)
        return;
    const auto [tab, at] = *found;
    const auto add = std::find_if(m_additiveItems.begin(), m_additiveItems.end(),
                                  [&](const Item &i) { return i.id && *i.id == additiveId; });
    if (add == m_additiveItems.end())
        return;
    SellItem line = tab->sellItems()[at];
    // An add-on without a price counts as 0.
    const double price = add->price.value_or(0.0);
    // Adding always goes on to the update. Taking away ends here when remove() reports false, so
    // the lines aren't written back for nothing.
    if (sign > 0)
        SellItemAddOns::add(line, additiveId, price);
    else if (!SellItemAddOns::remove(line, additiveId, price))
        return;
    try {
        SellTab edited = *tab;
        edited.updateItem(at, line);
        m_tabs.updateActiveTabItems(edited.sellItems());
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to manage additives", "تعذرت إدارة الإضافات"));
    }
}

// Takes the index instead of a key because no dialog comes between the click and the removal. When
// removeItem() returns false, nothing is written back.
void SellScreen::removeItem(int index)
{
    const SellTab *tab = m_tabs.activeTab();
    if (!tab)
        return;
    try {
        SellTab edited = *tab;
        if (edited.removeItem(index))
            m_tabs.updateActiveTabItems(edited.sellItems());
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to remove item", "تعذرت إزالة الصنف"));
    }
}

void SellScreen::updateCustomer(const std::optional<Account> &customer)
{
    m_tabs.updateActiveTabCustomer(customer);
}

void SellScreen::updateDiscount()
{
    if (const SellTab *tab = m_tabs.activeTab())
        m_tabs.updateActiveTabDiscount(tab->discountText());
}

void SellScreen::searchAndAddService()
{
    try {
        auto *dialog = new SearchServiceDialog(m_app, window());
        connect(dialog, &SearchServiceDialog::itemChosen, this, [this](const Item &service) {
            // As with items, the next dialog opens on a later turn of the event loop, after the
            // search dialog has finished its signal.
            QTimer::singleShot(0, this, [this, service] { addService(service); });
        });
        dialog->open();
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to search service", "تعذر البحث عن الخدمة"));
    }
}

void SellScreen::addService(const Item &service)
{
    // Checked before the dialog opens, and once more when the service is added, since the tab may
    // be gone by then.
    if (!m_tabs.activeTab()) {
        showErrorSnackBar(S::t("No active tab or tab is locked", "لا توجد علامة تبويب نشطة أو أنها مقفلة"));
        return;
    }
    try {
        // A service without a category is sold under the category "".
        Item sold = service;
        // From here on the category always has a value, which the dereferences below rely on.
        if (!sold.category)
            sold.category = QString();
        std::optional<Category> category;
        // The empty category isn't looked up; the dialog then gets no category at all.
        if (!sold.category->isEmpty())
            category = m_app.databaseService().rows().categories().byId(*sold.category);
        auto *dialog = new AddServiceDialog(sold, window(), category);
        connect(dialog, &AddServiceDialog::added, this, [this](const SellItem &line) {
            // The service goes to the tab active at this moment, which may be another one than
            // when the dialog opened.
            const SellTab *current = m_tabs.activeTab();
            if (!current)
                return;
            try {
                SellTab edited = *current;
                edited.addItem(line); // never merged: the same service twice gives two lines
                m_tabs.updateActiveTabItems(edited.sellItems());
            } catch (const std::exception &) {
                showErrorSnackBar(S::t("Failed to add service", "تعذرت إضافة الخدمة"));
            }
        });
        dialog->open();
    } catch (const std::exception &) {
        showErrorSnackBar(S::t("Failed to add service", "تعذرت إضافة الخدمة"));
    }
}

// --- Checkout bar hooks ---------------------------------------------------------------

void SellScreen::processTransaction(const QString &type)
{
    // The flag follows the flow's processingChanged signal. It stops a second press of a button or
    // function key from starting another checkout during a running one.
    if (m_isProcessing)
        return;
    // Sent before the flow starts, so it reports the request and says nothing about whether the
    // sale goes through.
    Q_EMIT checkoutRequested(type);
    m_checkout->processTransaction(type);
}

void SellScreen::handlePricePreview()
{
    Q_EMIT quotationRequested();
    m_checkout->handlePricePreview();
}

// Serves the reset button as well as the checkout flow, which calls it through its hook.
void SellScreen::resetActiveTab()
{
    m_tabs.clearActiveTab();
    // The tab is the next customer's: a field of the screen that had the keys (the invoice
    // discount typed before a checkout, its dialog handing the focus back) gives them up,
    // so that the scanner's codes become lines.
    QWidget *focused = QApplication::focusWidget();
    // The focus is moved just when a text field inside this screen has it. No focused widget, a
    // field in a separate dialog window or a focused button is left alone.
    if (focused && isAncestorOf(focused) && qobject_cast<QLineEdit *>(focused))
        focusCheckoutBar();
}

// Covers the screen's own texts. The child widgets and dialogs used here are not retranslated from
// this place.
void SellScreen::retranslate()
{
    m_titleBar->setName(S::t("Sell", "بيع"));
    m_noTabTitle->setText(S::t("No Active Tab", "لا توجد علامة تبويب نشطة"));
    m_noTabText->setText(QStringLiteral("Create a new tab to start selling"));
}
