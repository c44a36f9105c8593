/*
 * Runs the purchase entry screen. Signals from the table, supplier picker, scanner, discount field
 * and action bar reach handlers that change m_entry, where the purchase lives, and then call
 * redraw(), which pushes its state back to the widgets. Dialogs answer later through signals, so
 * line edits remember a line by its key and look up its row again when the answer comes. Saving
 * runs from processTransaction() through the checks and buildPurchase() to the purchase helper,
 * then on to printing and a reset.
 */
#include "screens/purchases/buy_screen.h"

#include "l10n/s.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_lines_table.h"
#include "screens/purchases/expiry_inventory_alert.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/purchase_helper.h"
#include "services/save_failure.h"
#include "utils/console.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "widgets/account_form.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/change_quantity.h"
#include "widgets/currency_input_formatter.h"
#include "widgets/entry_refusal.h"
#include "widgets/currency_label.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/dialog_open_over.h"
#include "widgets/divider.h"
#include "widgets/entrance_effect.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/line_icons.h"
#include "widgets/logo_backdrop_page.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/summary_box.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"
#include "widgets/unit_selection_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using Theme::Swatch;

namespace {

// Given to User::hasPermission() before a price may be edited. It has to match the name under
// which users hold the permission, so it cannot be renamed to suit this screen.
const QString kBuyPriceEdit = QStringLiteral("sellEdit");
// The furthest day handed to the expiry picker, counted from today: 5 times 365, so leap days put
// it slightly short of the same date five years on.
constexpr int kBuyExpiryDaysAhead = 1825;
// Where the picker starts for a line that has no expiry date yet.
constexpr int kBuyExpiryDefaultDays = 30;

// An entry of the supplier picker, on one line to fit the picker's rows: number, name,
// phone (or tax number) in grey, and the balance at the end.
QWidget *buySupplierRow(const Account &account, const QByteArray &currency)
{
    auto *row = new QWidget;
    auto *number = new QLabel(account.accountNo);
    number->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700; color: %1; background: %2;"
                                         " border-radius: 6px; padding: 1px 6px;")
                              .arg(Theme::cssColor(Theme::primaryDark), Theme::cssColor(Theme::primaryLight)));
    auto *name = new QLabel(account.name);
    name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600;"));
    // A phone that is present but empty gives way to the tax number as well; with neither, the
    // label stays blank.
    const QString second = account.phone && !account.phone->isEmpty() ? *account.phone : account.taxNo.value_or(QString());
    auto *sub = new QLabel(second);
    sub->setObjectName(QStringLiteral("supplierSubtitle"));
    sub->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *balance = new QLabel(DoubleActions::formatCurrency(account.balance));
    balance->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // The picker's rows are 48 pixels high with 12 above and below.
    row->setFixedHeight(24);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(number);
    layout->addWidget(name);
    layout->addWidget(sub);
    layout->addStretch(1);
    layout->addWidget(balance);
    layout->addWidget(CurrencyLabel::make(currency, Theme::shade(Swatch::Grey, 800), 14));
    // Row and labels let the mouse through, so that a click lands on the picker beneath and
    // chooses the supplier. This comes after the layout is filled, because the labels become
    // children of the row, and so are found below, only once they are added to it.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget *w : row->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

// Builds the widgets, lays them out from the title bar down to the action bar and connects them to
// the handlers. The closing retranslate() and redraw() touch nearly everything, so they must stay
// last: the supplier field and the discount's refusal note are made in the body, not in the
// initializer list.
BuyScreen::BuyScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_router(router)
    , m_titleBar(new TitleBar(QString(), true, false, true, this))
    , m_content(new LogoBackdropPage(QStringLiteral("buyContent")))
    , m_table(new BuyLinesTable)
    , m_summary(new SummaryBox(QStringLiteral("buySummary"), {.background = Qt::white,
                                                              .border = Theme::shade(Theme::Swatch::Grey, 300),
                                                              .margins = QMargins(16, 8, 16, 8),
                                                              .spacing = 4}))
    , m_supplierField(nullptr)
    , m_addSupplier(new QPushButton)
    , m_netLabel(new QLabel)
    , m_netValue(new QLabel)
    , m_discountLabel(new QLabel)
    , m_discountField(new QLineEdit)
    , m_discountNote(FormParts::errorLabel(QStringLiteral("discountNote")))
    , m_taxLabel(new QLabel)
    , m_taxValue(new QLabel)
    , m_totalLabel(new QLabel)
    , m_totalValue(new QLabel)
    , m_actions(new BuyActionBar)
    , m_scanner(new BarcodeScannerListener(this))
    , m_heldScansWait(new NoDialogWait(this, [this] { addHeldScans(); }))
{
    setObjectName(QStringLiteral("buyScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    // Supplier section.
    m_supplierField = new DynamicSearchableDropdown<Account>({}, &Account::matching,
                                                             [](const Account &a) { return a.name; });
    m_supplierField->setObjectName(QStringLiteral("supplierPicker"));
    QColor fill = Theme::primary;
    fill.setAlpha(26);
    m_supplierField->setFieldStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                                                       " padding: 6px 10px; font-size: 14px; }")
                                            .arg(Theme::cssColor(fill), Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_supplierField->setItemBuilder([this](const Account &a) { return buySupplierRow(a, m_app.currency()); });
    m_supplierField->setOnChanged([this](const Account &a) { updateSupplier(a); });
    m_supplierField->setOnClear([this] { updateSupplier(std::nullopt); });
    m_addSupplier->setObjectName(QStringLiteral("addSupplierButton"));
    m_addSupplier->setFixedHeight(40);
    m_addSupplier->setCursor(Qt::PointingHandCursor);
    // Takes no focus, so a click on it leaves the keyboard where it was.
    m_addSupplier->setFocusPolicy(Qt::NoFocus);
    m_addSupplier->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                                " padding: 4px 14px; }"
                                                "QPushButton:disabled { background: %2; }")
                                     .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    auto *supplierLayout = new QHBoxLayout;
    supplierLayout->setSpacing(8);
    supplierLayout->addWidget(m_supplierField, 1);
    supplierLayout->addWidget(m_addSupplier);

    // Summary.
    const QByteArray &currency = app.currency();
    m_discountField->setObjectName(QStringLiteral("discountField"));
    m_discountField->setFixedSize(150, 36);
    m_discountField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed for both languages: under a right-to-left layout Qt would mirror the alignment and put
    // the amount on the left.
    m_discountField->setLayoutDirection(Qt::LeftToRight);
    m_discountField->setText(m_entry.discountText());
    // Lets eventFilter() see the field lose the focus, when its text is taken into the entry.
    m_discountField->installEventFilter(this);
    // What the field does not take is told under it, with the discount's other notes.
    auto *formatter = CurrencyInputFormatter::attach(m_discountField);
    formatter->setTellsRefusals(false);
    m_discountRefusal = new RefusalNote(m_discountField);
    // Two kinds of reason reach showDiscountState(): a refused key, which the note remembers for a
    // while, and digits the formatter still holds back. Only the second stops a save, in
    // validateDiscount().
    connect(formatter, &CurrencyInputFormatter::refused, m_discountRefusal, &RefusalNote::hold);
    connect(formatter, &CurrencyInputFormatter::heldChanged, this, [this] { showDiscountState(); });
    connect(m_discountRefusal, &RefusalNote::changed, this, [this] { showDiscountState(); });
    m_discountLabel->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500; background: transparent; border: none;"));
    auto *discountRow = new QHBoxLayout;
    discountRow->setSpacing(6);
    discountRow->addWidget(m_discountLabel);
    discountRow->addStretch(1);
    discountRow->addWidget(m_discountField);
    discountRow->addWidget(CurrencyLabel::make(currency, Theme::shade(Swatch::Grey, 800), 14));
    // The "invalid" property is not set yet, and an empty QVariant equals neither true nor false,
    // so this first call does apply the style sheet.
    setDiscountLook(true);
    QVBoxLayout *summaryLayout = m_summary->rows();
    m_summary->addAmountRow(m_netLabel, m_netValue, QStringLiteral("netValue"), false, currency);
    summaryLayout->addLayout(discountRow);
    m_discountNote->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_discountNote->setStyleSheet(m_discountNote->styleSheet() + QStringLiteral(" background: transparent; border: none;"));
    summaryLayout->addWidget(m_discountNote);
    m_summary->addAmountRow(m_taxLabel, m_taxValue, QStringLiteral("taxValue"), false, currency);
    summaryLayout->addWidget(Divider::line());
    m_summary->addAmountRow(m_totalLabel, m_totalValue, QStringLiteral("totalValue"), true, currency);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(10, 10, 10, 4);
    contentLayout->setSpacing(8);
    contentLayout->addWidget(m_table, 1);
    contentLayout->addWidget(Divider::line());
    contentLayout->addLayout(supplierLayout);
    contentLayout->addWidget(Divider::line());
    contentLayout->addWidget(m_summary);
    contentLayout->addWidget(Divider::line());
    contentLayout->addWidget(m_actions);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_content, 1);

    connect(m_table, &BuyLinesTable::quantityChangeRequested, this, &BuyScreen::changeItemQuantity);
    connect(m_table, &BuyLinesTable::priceChangeRequested, this, &BuyScreen::changeItemPrice);
    connect(m_table, &BuyLinesTable::expiryChangeRequested, this, &BuyScreen::changeItemExpiryDate);
    connect(m_table, &BuyLinesTable::removeRequested, this, &BuyScreen::removeItem);
    connect(m_table, &BuyLinesTable::addItemRequested, this, &BuyScreen::searchAndAddItem);
    connect(m_addSupplier, &QPushButton::clicked, this, [this] { addSupplier(); });
    // textEdited comes from the user's typing alone. The handlers' own setText() calls do not
    // raise it, so putting an amount back or resetting the field does not lead into
    // onDiscountEdited() again.
    connect(m_discountField, &QLineEdit::textEdited, this, [this] { onDiscountEdited(); });
    connect(m_actions, &BuyActionBar::findItemRequested, this, &BuyScreen::searchAndAddItem);
    connect(m_actions, &BuyActionBar::paymentRequested, this, &BuyScreen::processTransaction);
    connect(m_actions, &BuyActionBar::resetRequested, this, &BuyScreen::resetScreen);

    // Scanned codes; the screen has no keys of its own.
    // With a dialog open too: a code scanned then becomes no figure of the dialog.
    m_scanner->setActiveCheck([this] { return m_router.isOnTop(this); });
    connect(m_scanner, &BarcodeScannerListener::scanned, this, &BuyScreen::handleBarcodeScanned);
    connect(m_scanner, &BarcodeScannerListener::fieldSubmitted, this, &BuyScreen::focusActionBar);

    retranslate();
    redraw();
}

BuyScreen::~BuyScreen() = default;

// Stricter than the check given to the scanner, which asks the router alone: with a dialog over
// the screen this answers false, while scanned codes still arrive and are held.
bool BuyScreen::isListening() const
{
    return m_router.isOnTop(this) && !dialogOpenOver(this);
}

void BuyScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The entrance and the first loading belong to the first showing; when the screen is shown
    // again, the purchase being entered and the suppliers already read are left alone.
    if (m_initialized)
        return;
    m_initialized = true;
    EntranceEffect::Motion down;
    down.durationMs = 300;
    down.curve = QEasingCurve::InOutQuad;
    down.offset = QPointF(0, -20);
    down.opacity = 0.0;
    EntranceEffect::play(m_table, down);
    EntranceEffect::Motion up = down;
    up.offset = QPointF(0, 20);
    EntranceEffect::play(m_summary, up);
    // After the first frame, so the empty screen shows while the suppliers are read.
    QPointer<BuyScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->initializeScreen();
    });
}

void BuyScreen::initializeScreen()
{
    // loadSuppliers() reports a failed read itself and returns, so the search index is still made
    // after one. The focus goes to the action bar whether or not this block succeeds.
    try {
        loadSuppliers();
        // The search dialog's index is made once per store, before the first search.
        m_app.databaseService().itemHelper().ensureSearchIndex();
    } catch (const std::exception &e) {
        handleError(S::t("Failed to initialize screen", "فشل تهيئة الشاشة"), QString::fromUtf8(e.what()));
    }
    focusActionBar();
}

void BuyScreen::focusActionBar()
{
    if (m_actions->isVisible())
        m_actions->setFocus(Qt::OtherFocusReason);
}

// --- Messages ------------------------------------------------------------------------

void BuyScreen::showError(const QString &message)
{
    // On a hidden screen the message is dropped. Failures that must leave a trace go through
    // handleError(), which writes to the console first.
    if (isVisible())
        FloatingMessage::show(this, message, FloatingMessage::Kind::Error);
}

// Takes three texts: message for the user, error for the console, and shown, which replaces the
// message on screen when it is not empty. The console line is written even when the screen is
// hidden.
void BuyScreen::handleError(const QString &message, const QString &error, const QString &shown)
{
    Console::line(message + QStringLiteral(": ") + error);
    // The store's failure (SaveFailure's words) stays until it is read.
    if (!shown.isEmpty() && isVisible())
        FloatingMessage::show(this, shown, FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
    else
        showError(message);
}

// --- Drawing -------------------------------------------------------------------------

void BuyScreen::redraw()
{
    const QList<BuyItem> &lines = m_entry.lines();
    // One flag for each line in the same order, as the table matches them by position. A line
    // whose catalog item is not found gets false, so it shows a dash and takes no expiry date.
    QList<bool> offered;
    offered.reserve(lines.size());
    for (const BuyItem &line : lines) {
        const Item *item = m_entry.itemOf(line);
        offered.append(item && item->expiryReminderEnabled);
    }
    m_table->setLines(lines, offered);

    const std::optional<Account> &supplier = m_entry.supplier();
    const std::optional<Account> &shown = m_supplierField->selectedItem();
    // The picker is written to only when it disagrees with the entry, in having a supplier at all
    // or in its id. After a choice in the picker the two already agree and the field is left
    // alone; after a reset the entry has none, the picker still has one, and it is cleared here.
    if (supplier.has_value() != shown.has_value() || (supplier && supplier->id != shown->id))
        m_supplierField->setSelectedItem(supplier);
    // A new supplier is stored under the app's suppliers group; without one addSupplier() has
    // nowhere to put it and answers null.
    m_addSupplier->setEnabled(m_app.suppliers().has_value());
    refreshSummary();
    showDiscountState();

    BuyActionBar::State state;
    state.valid = m_entry.isValidForTransaction();
    state.hasSupplier = supplier.has_value();
    state.hasChanges = !m_entry.isEmpty() || supplier.has_value();
    state.processing = m_isProcessing;
    // The bar's valid flag and this text come from the same list, so there is a first error
    // exactly when the purchase is not valid.
    const QStringList errors = m_entry.validationErrors();
    state.firstError = errors.isEmpty() ? QString() : errors.first();
    m_actions->setState(state);
}

void BuyScreen::refreshSummary()
{
    m_netValue->setText(DoubleActions::formatCurrency(m_entry.netPrice()));
    m_taxValue->setText(DoubleActions::formatCurrency(m_entry.taxAmount()));
    m_totalValue->setText(DoubleActions::formatCurrency(m_entry.totalPrice()));
    // Each redraw puts the cursor behind the last character, also after an edit in the middle of
    // the amount.
    m_discountField->setCursorPosition(int(m_discountField->text().size()));
}

void BuyScreen::setDiscountLook(bool valid)
{
    // A style sheet set polishes the field again: only when its look changes.
    if (m_discountField->property("invalid") == QVariant(!valid))
        return;
    m_discountField->setProperty("invalid", !valid);
    // Besides its colour, the border grows from 1 to 2 pixels when the discount is not valid.
    m_discountField->setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; border-radius: 8px; padding: 4px 8px;"
                                                  " font-size: 15px; font-weight: 700; background: white; }")
                                       .arg(valid ? 1 : 2)
                                       .arg(Theme::cssColor(valid ? Theme::shade(Swatch::Grey, 400) : Theme::shade(Swatch::Red, 700))));
}

bool BuyScreen::validateDiscount()
{
    // Asks only whether the text is an amount and whether the formatter holds anything back.
    // Whether the lines cover the discount is left to validationErrors(), which
    // processTransaction() asks next.
    const bool valid = BuyEntry::discountTextIsValid(m_discountField->text())
        && CurrencyInputFormatter::heldReasonOf(m_discountField).isEmpty();
    showDiscountState();
    return valid;
}

void BuyScreen::showDiscountState()
{
    const QString text = m_discountField->text();
    // A discount the purchase no longer covers (a line removed since) says so as long as
    // it stands; a refused keystroke says so until the next edit is kept.
    // Digits typed after a refused key are no discount at all.
    const QString held = CurrencyInputFormatter::heldReasonOf(m_discountField);
    const QString refusal = held.isEmpty() ? m_entry.discountRefusal(text) : held;
    // Reasons in order of rank: digits held back, then a discount the lines do not cover, then the
    // last refused key. The first two also turn the field red. The third is only told under it,
    // because the text that stayed in the field is still a good amount.
    QString note = refusal;
    if (note.isEmpty() && m_discountRefusal)
        note = m_discountRefusal->reason();
    setDiscountLook(BuyEntry::discountTextIsValid(text) && refusal.isEmpty());
    FormParts::showError(m_discountNote, note);
}

void BuyScreen::onDiscountEdited()
{
    // The formatter has rewritten the text by now. A discount above the purchase is
    // refused where it is typed: the field keeps the amount it had, and says why. Digits
    // typed after a refused key are no discount: the purchase keeps the one before.
    const QString typed = m_discountField->text();
    if (!CurrencyInputFormatter::heldReasonOf(m_discountField).isEmpty()) {
        redraw();
        return;
    }
    const QString refusal = BuyEntry::discountTextIsValid(typed) ? m_entry.discountRefusal(typed) : QString();
    // Only a rise is turned back. With a net of 250 and a discount of 100, typing 300 restores
    // 100. If a removed line has since brought the net down to 50, editing 100 to 80 is kept
    // although 80 is still too much; otherwise the user could not work the amount down step by
    // step.
    if (!refusal.isEmpty() && BuyEntry::discountOf(typed) > BuyEntry::discountOf(m_entry.discountText())) {
        m_discountField->setText(m_entry.discountText());
        m_discountRefusal->hold(refusal);
        redraw();
        return;
    }
    // A text that does not read is kept too: it counts as 0 in the totals, and validateDiscount()
    // stops the save.
    m_entry.setDiscountText(typed);
    redraw();
}

bool BuyScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the field takes its text into the entry, unless the formatter is holding digits
    // back; then the entry keeps the discount it had. The event is passed on in both cases, so the
    // field still handles its loss of focus.
    if (watched == m_discountField && event->type() == QEvent::FocusOut
        && CurrencyInputFormatter::heldReasonOf(m_discountField).isEmpty()) {
        m_entry.setDiscountText(m_discountField->text());
        redraw();
    }
    return QWidget::eventFilter(watched, event);
}

// --- Item entry ----------------------------------------------------------------------

void BuyScreen::handleBarcodeScanned(const QString &code)
{
    if (code.isEmpty())
        return;
    try {
        // Looked up before asking about open dialogs, so an unknown code is reported at once and
        // never held. A held code comes through here again later, and its item is then read
        // afresh.
        const std::optional<Item> item = m_app.databaseService().rows().items().bySerial(code);
        if (!item) {
            showError(S::t("Item not found for barcode: ", "لم يتم العثور على عنصر بالباركود: ") + code);
            return;
        }
        // A dialog open over the screen keeps what it holds: the code becomes a line once
        // it has closed.
        if (dialogOpenOver(this)) {
            m_entry.holdScan(code);
            m_heldScansWait->request();
            return;
        }
        addItemToBuy(*item);
    } catch (const std::exception &e) {
        handleError(S::t("Failed to process barcode", "فشلت معالجة الباركود"), QString::fromUtf8(e.what()));
    }
}

void BuyScreen::addHeldScans()
{
    // takeHeldScans() empties the list before the first code is replayed, which lets a code be
    // held a second time. If the first code's item has several units, its unit dialog opens, and
    // the next code finds that dialog, goes back on the list and waits for it to close.
    for (const QString &code : m_entry.takeHeldScans())
        handleBarcodeScanned(code);
}

void BuyScreen::searchAndAddItem()
{
    try {
        auto *dialog = new SearchItemDialog(m_app, window(), PriceSide::Buying);
        // The item is copied into the timer's function, since the reference may not outlive the
        // signal.
        connect(dialog, &SearchItemDialog::itemChosen, this, [this](const Item &item) {
            // Once the search has closed, so that a unit dialog can open.
            QTimer::singleShot(0, this, [this, item] { addItemToBuy(item); });
        });
        dialog->open();
    } catch (const std::exception &e) {
        handleError(S::t("Failed to search item", "فشل البحث عن العنصر"), QString::fromUtf8(e.what()));
    }
}

void BuyScreen::addItemToBuy(const Item &item)
{
    // A line needs a unit for its key and its price, so an item without units is refused. A single
    // unit is taken without asking; with two or more the line is added only once the dialog
    // reports a choice, and closing it without one adds nothing.
    if (item.units.empty()) {
        showError(S::t("Item has no units configured", "العنصر لا يحتوي على وحدات مهيأة"));
        return;
    }
    if (item.units.size() == 1) {
        addWithUnit(item, item.units.front());
        return;
    }
    try {
        auto *dialog = new UnitSelectionDialog(item, window(), PriceSide::Buying);
        QPointer<BuyScreen> self(this);
        connect(dialog, &UnitSelectionDialog::unitChosen, this, [self, item](const ItemUnit &unit) {
            if (self)
                self->addWithUnit(item, unit);
        });
        dialog->open();
    } catch (const std::exception &e) {
        handleError(S::t("Failed to add item", "فشلت إضافة العنصر"), QString::fromUtf8(e.what()));
    }
}

void BuyScreen::addWithUnit(const Item &item, const ItemUnit &unit)
{
    try {
        // The two ids make the line's key. addItem() turns a missing id into an empty text, so
        // different items without ids would fall together on one line. The throw is caught below
        // and reported like other failures to add.
        if (!item.id || !unit.id)
            throw std::invalid_argument("item or unit without id");
        // Drawn before scrolling, since a new line has no row in the table until then. A new line
        // is at row 0, but a raised one may be anywhere, also out of sight.
        const int at = m_entry.addItem(item, unit);
        redraw();
        m_table->scrollTo(m_table->model()->index(at, BuyLinesModel::Name));
    } catch (const std::exception &e) {
        handleError(S::t("Failed to add item", "فشلت إضافة العنصر"), QString::fromUtf8(e.what()));
    }
}

// --- Line edits ----------------------------------------------------------------------

QString BuyScreen::keyAt(int index) const
{
    // An empty text stands for no such row, and the callers stop on it. It cannot be mistaken for
    // a real key, which has at least the underscore between its ids.
    if (index < 0 || index >= m_entry.lineCount())
        return QString();
    return BuyEntry::keyOf(m_entry.lines()[index]);
}

void BuyScreen::changeItemQuantity(int index)
{
    const QString key = keyAt(index);
    if (key.isEmpty())
        return;
    try {
        auto *dialog = new ChangeQuantity(S::t("Quantity", "كمية"), m_entry.lines()[index].qty, false, window());
        // The key is captured, not the row, because the answer comes later. If the line is gone by
        // then, indexOfKey() gives -1, changeQuantity() refuses it, and nothing is redrawn.
        connect(dialog, &ChangeQuantity::submitted, this, [this, key](double value) {
            if (m_entry.changeQuantity(m_entry.indexOfKey(key), value))
                redraw();
        });
        dialog->open();
    } catch (const std::exception &e) {
        handleError(S::t("Failed to change quantity", "فشل تغيير الكمية"), QString::fromUtf8(e.what()));
    }
}

void BuyScreen::changeItemPrice(int index)
{
    const QString key = keyAt(index);
    if (key.isEmpty())
        return;
    const std::optional<User> &user = m_app.user();
    // Asked before the dialog opens, so no price is typed in vain. With no user signed in, the
    // answer is a refusal as well.
    if (!user || !user->hasPermission(kBuyPriceEdit)) {
        showError(S::t("Insufficient permissions to edit prices", "صلاحيات غير كافية لتعديل الأسعار"));
        return;
    }
    try {
        auto *dialog = new ChangeQuantity(S::t("Price", "السعر"), m_entry.lines()[index].price, true, window());
        connect(dialog, &ChangeQuantity::submitted, this, [this, key](double value) {
            // The dialog's value is the net unit price; changePrice() works out the line's tax
            // along with it, so the redraw shows both. A negative value or a vanished line changes
            // nothing.
            if (m_entry.changePrice(m_entry.indexOfKey(key), value))
                redraw();
        });
        dialog->open();
    } catch (const std::exception &e) {
        handleError(S::t("Failed to change price", "فشل تغيير السعر"), QString::fromUtf8(e.what()));
    }
}

void BuyScreen::changeItemExpiryDate(int index)
{
    const QString key = keyAt(index);
    if (key.isEmpty())
        return;
    const BuyItem &line = m_entry.lines()[index];
    const Item *item = m_entry.itemOf(line);
    // The table already ignores taps on such lines; this keeps the rule for other callers.
    if (!item || !item->expiryReminderEnabled)
        return;
    try {
        const QDate today = QDate::currentDate();
        // A line that has a date opens the picker on it. One without starts 30 days from today: on
        // 1 March that is 31 March. Today and the far limit are handed over as the picker's
        // bounds.
        const QDate initial = line.expiryDate ? line.expiryDate->date() : today.addDays(kBuyExpiryDefaultDays);
        auto *dialog = new DatePickerDialog(initial, today, today.addDays(kBuyExpiryDaysAhead), window());
        QPointer<BuyScreen> self(this);
        connect(dialog, &DatePickerDialog::picked, this, [self, key](const QDate &day) {
            // After the picker has closed, so that the expiry warning can open.
            QTimer::singleShot(0, self, [self, key, day] {
                if (self)
                    self->validateAndSetExpiryDate(key, QDateTime(day, QTime(0, 0)));
            });
        });
        dialog->open();
    } catch (const std::exception &e) {
        handleError(S::t("Failed to change expiry date", "فشل تغيير تاريخ الانتهاء"), QString::fromUtf8(e.what()));
    }
}

void BuyScreen::validateAndSetExpiryDate(const QString &lineKey, const QDateTime &date)
{
    // The line may have been removed since the picker was opened; the date is then dropped.
    const int at = m_entry.indexOfKey(lineKey);
    if (at < 0)
        return;
    // A copy, as is the item below: the alert may answer later, and a reference into the entry
    // would not survive a change to its lines or its items.
    const BuyItem line = m_entry.lines()[at];
    const Item *found = m_entry.itemOf(line);
    // Looks the line up again when it runs, because rows may have moved while the alert was open.
    // For a line that has gone, setExpiryDate() gets -1 and does nothing.
    const auto setDate = [this, lineKey, date] {
        m_entry.setExpiryDate(m_entry.indexOfKey(lineKey), date);
        redraw();
    };
    // Without the catalog item or its units there is nothing to hand to the alert, so the date is
    // set unasked.
    if (!found || found->units.empty()) {
        setDate();
        return;
    }
    const Item item = *found;
    // Unit ids are optional, so the line's id is wrapped for the comparison; a unit without an id
    // matches no line, not even one whose unit text is empty. When none matches, the item's first
    // unit is used.
    const auto same = std::find_if(item.units.begin(), item.units.end(),
                                   [&](const ItemUnit &u) { return u.id == std::optional<QString>(line.unit); });
    const ItemUnit unit = same != item.units.end() ? *same : item.units.front();
    QPointer<BuyScreen> self(this);
    try {
        // The answer comes through the callback: the date is set only on a yes, and a no leaves
        // the line with the date it had.
        ExpiryInventoryAlert::validateBuyItemExpiry(window(), line, date, item, unit, [self, setDate](bool confirmed) {
            if (self && confirmed)
                setDate();
        });
    } catch (const std::exception &e) {
        // The alert is a warning, not a condition: when the check itself fails, the console gets
        // the reason and the date picked is kept.
        Console::line(QStringLiteral("Error validating expiry date: ") + QString::fromUtf8(e.what()));
        setDate();
    }
}

void BuyScreen::removeItem(int index)
{
    // The discount stays as typed. With lines of 200 and 50 and a discount of 100, removing the
    // 200 leaves a net of 50: the redraw then marks the discount as refused, and saving is blocked
    // until it is lowered or lines are added.
    if (m_entry.removeLine(index))
        redraw();
}

// --- Supplier ------------------------------------------------------------------------

void BuyScreen::loadSuppliers()
{
    // Keeps a second read from starting inside the first.
    if (m_isLoadingSuppliers)
        return;
    m_isLoadingSuppliers = true;
    try {
        // Without the suppliers group the filter value is none, and no account matches.
        const std::optional<Account> group = m_app.suppliers();
        ListOptions options;
        options.order = ListOrder::NewestFirst;
        m_suppliers = group ? m_app.databaseService().rows().accounts().find(Filters::accountsUnder(group->accountNo),
                                                                             options)
                            : std::vector<Account>();
        // Reached only when the read succeeded, so a failed one leaves the picker with the list it
        // had.
        m_supplierField->setItems(m_suppliers);
    } catch (const std::exception &e) {
        handleError(S::t("Failed to load suppliers", "فشل تحميل الموردين"), QString::fromUtf8(e.what()));
    }
    // Runs after a failure too, since the handler above does not return; were the flag left up, no
    // later load would start.
    m_isLoadingSuppliers = false;
    redraw();
}

void BuyScreen::updateSupplier(const std::optional<Account> &supplier)
{
    m_entry.setSupplier(supplier);
    redraw();
    // The picker gives up the focus once a supplier is chosen: the bar takes it back, so
    // that the next scanned code reaches the screen.
    QPointer<BuyScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || dialogOpenOver(self))
            return;
        // The focus is moved only when it is nowhere or outside this screen, so a user who has
        // already gone on to the discount field is not pulled away from it.
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || !self->isAncestorOf(focus))
            self->focusActionBar();
    });
}

// Opens the form for a new supplier and answers it, or null when the app has no suppliers group.
// The form works on after this returns; its signals do the rest.
AccountForm *BuyScreen::addSupplier()
{
    const std::optional<Account> group = m_app.suppliers();
    if (!group)
        return nullptr;
    auto *form = new AccountForm(m_app, *group, std::nullopt, this);
    // Shared by the two handlers below, which run after this method has returned: saved raises it
    // and closedWith reads it, so a form closed without saving leaves the focus alone.
    auto stored = std::make_shared<bool>(false);
    connect(form, &AccountForm::saved, this, [this, stored](const Account &account) {
        *stored = true;
        // The supplier is set from the account the form hands over, before the list is read again,
        // so the choice stands even if that read fails.
        updateSupplier(account);
        loadSuppliers();
    });
    // Once the form that stored a supplier is gone, the picker's list closes and the bar
    // takes the focus, as after a supplier chosen from the list (the field got the focus
    // back from the form and opened its list on the new name).
    connect(form, &OverlayDialog::closedWith, this, [this, stored](std::optional<bool>) {
        if (!*stored)
            return;
        QPointer<BuyScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !dialogOpenOver(self))
                self->focusActionBar();
        });
    });
    form->open();
    return form;
}

// --- Saving --------------------------------------------------------------------------

void BuyScreen::processTransaction(const QString &type)
{
    // A second payment request that arrives while a save is running is ignored, so one entry is
    // not stored twice.
    if (m_isProcessing)
        return;
    // Taken from the field once more, so that the discount checked and stored is the one on show.
    m_entry.setDiscountText(m_discountField->text());
    if (!validateDiscount()) {
        showError(S::t("Please fix form errors", "يرجى تصحيح أخطاء النموذج"));
        return;
    }
    // The field's own faults were dealt with above; here the rest is asked, such as missing lines,
    // no supplier or a discount too large, and only the first fault is told.
    if (!m_entry.isValidForTransaction()) {
        const QStringList errors = m_entry.validationErrors();
        showError(errors.isEmpty() ? S::t("Invalid transaction", "عملية غير صالحة") : errors.first());
        return;
    }
    // Raised and drawn before the store is called, so the bar is given its processing state. It is
    // lowered at the end, whether the purchase was stored, was refused or failed with an
    // exception.
    m_isProcessing = true;
    redraw();
    try {
        // With no user signed in an empty one is used, and buildPurchase() turns its missing id
        // into an empty text.
        const User user = m_app.user().value_or(User());
        const Buy purchase = m_entry.buildPurchase(type, user, DateTimes::now());
        // A refusal is printed by the purchase helper; the purchase stays as entered.
        if (const std::optional<Buy> stored = m_app.databaseService().purchaseHelper().createPurchase(purchase)) {
            // The purchase that the helper answers is the one printed, not the one built above.
            // The screen is cleared only on this path.
            handleSuccessfulTransaction(*stored);
            resetScreen();
        }
    } catch (const std::exception &e) {
        // The entry is not reset here, so the user can try again without typing the lines anew.
        // When SaveFailure has no words for the exception, the last text is empty and
        // handleError() shows the general message.
        handleError(S::t("Transaction failed", "فشلت العملية"), QString::fromUtf8(e.what()),
                    SaveFailure::textOr(e, QString()));
    }
    m_isProcessing = false;
    redraw();
}

void BuyScreen::handleSuccessfulTransaction(const Buy &purchase)
{
    // A purchase prints when the shop has a printer; a print that does not come out is
    // reported after the saved message.
    if (m_app.primaryPrinter())
        m_app.printPurchases(purchase);
    // The purchase is stored by now, so on a hidden screen only the message is skipped.
    if (isVisible())
        FloatingMessage::show(this, S::t("Saved successfully", "تم الحفظ بنجاح"), FloatingMessage::Kind::Success);
}

void BuyScreen::resetScreen()
{
    // The entry goes first, because the field takes its fresh text from it; clear() drops a reason
    // left over from the purchase before. The redraw then empties the table and the supplier
    // picker. The list of suppliers already read is kept.
    m_entry.reset();
    m_discountRefusal->clear();
    m_discountField->setText(m_entry.discountText());
    redraw();
}

void BuyScreen::retranslate()
{
    // Every text is asked from S::t again, so this can be called whenever the interface language
    // changes, without losing the purchase being entered.
    m_titleBar->setName(S::t("Buy", "شراء"));
    m_supplierField->setHintText(S::t("Suppliers", "الموردين"));
    m_supplierField->retranslate();
    BuyActionBar::setButtonContent(m_addSupplier, LineIcons::icon(LineIcon::Add, Qt::white, 18),
                                   S::t("Add Supplier", "إضافة مورد"));
    // Measured after the new content is in place, because the words differ in width between the
    // languages. It relies on setButtonContent() having given the button a layout.
    m_addSupplier->setMinimumWidth(m_addSupplier->layout()->minimumSize().width() + 12);
    m_netLabel->setText(S::t("Total Net", "مجموع صافي"));
    m_discountLabel->setText(S::t("Discount", "تخفيض"));
    m_taxLabel->setText(S::t("Tax", "الضريبة"));
    m_totalLabel->setText(S::t("Total Price", "إجمالي الفاتورة"));
    m_table->retranslate();
    m_actions->retranslate();
    // The table's cells, the discount's note and the bar's first error are also worded in the
    // interface language, and they are made during a redraw.
    redraw();
}
