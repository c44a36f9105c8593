/*
 * Runs the selling screen's checkout and its quotations as chains of dialogs and handlers. A sale
 * passes through processTransaction, which checks the tab and gathers the payment details, then
 * complete, which builds, stores, prints and clears, then end. Dialog answers travel in shared
 * pointers that are filled by one signal and read when the dialog closes, so the answer signal has
 * to come before closedWith. Two flags guard entry: m_processing spans a checkout and
 * m_previewOpen spans the quotation dialogs, and each exit must clear the one it set. The tab is
 * reached through the hooks and looked up again after a payment dialog.
 */
#include "screens/selling/checkout_flow.h"

#include "l10n/s.h"
#include "models/message_data.h"
#include "models/sell_item_list.h"
#include "models/sell_tab.h"
#include "providers/app_provider.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/price_preview_save_dialog.h"
#include "screens/selling/question_dialog.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/checkout.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/save_failure.h"
#include "utils/date_time.h"
#include "widgets/dialog_open_over.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <stdexcept>

namespace {
// A quotation keeps neither the English names, nor the category, nor the unit variation
// of its lines: they come back from the catalog while the item and its unit are there,
// so the loaded lines read in the interface language and allow their discounts.
void completeFromCatalog(QList<SellItem> &lines, const ItemRows &items)
{
    for (SellItem &line : lines) {
        const std::optional<Item> item = items.byId(line.item);
        // A line whose item has left the catalog stays as it was stored, with a blank category and
        // no unit filled in here.
        if (!item)
            continue;
        line.nameEn = item->nameEn;
        line.category = item->category.value_or(QString());
        for (const ItemUnit &unit : item->units) {
            // The unit id is optional, so the line's unit is wrapped for the comparison; a catalog
            // unit without an id then matches no line.
            if (unit.id == std::optional<QString>(line.unit)) {
                line.unitNameEn = unit.nameEn;
                line.itemUnit = unit;
                break;
            }
        }
    }
}
} // namespace

CheckoutFlow::CheckoutFlow(AppProvider &app, QWidget *host, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_host(host)
    , m_hooks(std::move(hooks))
{
}

// Goes through the database service's alert rather than the host, so an error is raised even when
// the host is hidden or destroyed.
void CheckoutFlow::showError(const QString &text) const
{
    m_app.databaseService().showAlert(MessageData{S::t("Sales", "مبيعات"), text}, true);
}

// The host is a QPointer and reads as null once the widget is destroyed; with no visible host the
// message is dropped.
void CheckoutFlow::showSuccess(const QString &text) const
{
    if (m_host && m_host->isVisible())
        FloatingMessage::show(m_host, text, FloatingMessage::Kind::Success);
}

// Signals only real changes, so setting the same state twice does not notify listeners twice.
void CheckoutFlow::setProcessing(bool processing)
{
    if (m_processing == processing)
        return;
    m_processing = processing;
    Q_EMIT processingChanged(processing);
}

// Each check before setProcessing returns on its own, without processingChanged or finished, since
// no checkout has started by then.
void CheckoutFlow::processTransaction(const QString &type)
{
    if (m_processing)
        return;
    // A hook that was not supplied is treated like a missing tab, because calling an empty
    // std::function would throw outside the try block.
    const SellTab *tab = m_hooks.activeTab ? m_hooks.activeTab() : nullptr;
    if (!tab) {
        showError(QStringLiteral("No active tab"));
        return;
    }
    // Without this hook the form counts as valid.
    if (m_hooks.validateForm && !m_hooks.validateForm()) {
        showError(QStringLiteral("Please fix form errors"));
        return;
    }
    if (!tab->isValidForCheckout()) {
        for (const QString &message : tab->validationErrors())
            showError(message);
        return;
    }
    if (type == QLatin1String("Delayed") && !tab->customer()) {
        showError(S::t("Delayed invoice require a customer", "الفاتورة المتأخرة تتطلب العميل"));
        return;
    }
    // A credit sale the customer's limit refuses is refused before the cashier is asked
    // how to print it (the sales helper checks again when it stores the sale).
    if (type == QLatin1String("Delayed") && tab->customer()->id) {
        // The customer cannot be null here, as a Delayed sale without one has returned above; a
        // customer without an id skips this check.
        const std::optional<MessageData> refusal =
            m_app.databaseService().salesHelper().creditLimitRefusal(*tab->customer()->id, tab->totalPrice());
        if (refusal) {
            m_app.databaseService().showAlert(*refusal, true);
            return;
        }
    }

    // From here on each outcome has to reach end(), or the flag stays set and later checkouts are
    // ignored.
    setProcessing(true);
    try {
        const double total = tab->totalPrice();
        if (m_app.invoiceOptions().fastSellMode && Checkout::skipsDialogInFastSell(type)) {
            complete(type, Checkout::fastSellResult(total));
            return;
        }
        // The dialog may answer after this function has returned, so both handlers share ownership
        // of the result; a captured reference to a local would dangle. It stays empty when the
        // dialog closes without completing.
        auto result = std::make_shared<std::optional<TransactionResult>>();
        OverlayDialog *dialog = nullptr;
        if (type == QLatin1String("Cash") || type == QLatin1String("Dual")) {
            auto *payment = new SellActionDialog(type, Checkout::saleTotal(*tab), m_app, m_host);
            connect(payment, &SellActionDialog::completed, this, [result](const TransactionResult &r) { *result = r; });
            dialog = payment;
        } else if (type == QLatin1String("E-Payment") || type == QLatin1String("Delayed")) {
            auto *choice = new SellPrintActionDialog(m_app, m_host);
            connect(choice, &SellPrintActionDialog::completed, this, [result](const TransactionResult &r) { *result = r; });
            dialog = choice;
        } else {
            // Lands in the catch below, which reports the failure and ends the checkout, so an
            // unknown type does not leave the processing flag set.
            throw std::invalid_argument(("Unknown transaction type: " + type).toStdString());
        }
        // It pays the sale: a code scanned meanwhile is refused, and says so.
        dialog->setProperty(kRefusesScans, true);
        // The closing value is ignored: only a filled result means the sale goes on, and anything
        // else counts as a cancelled checkout.
        connect(dialog, &OverlayDialog::closedWith, this, [this, type, result](std::optional<bool>) {
            if (*result)
                complete(type, **result);
            else
                end();
        });
        dialog->open();
    } catch (const std::exception &) {
        showError(QStringLiteral("Transaction failed"));
        end();
    }
}

// Stores first, then prints, confirms and clears, so a sale that fails to store leaves the tab's
// lines in place for another try.
void CheckoutFlow::complete(const QString &type, const TransactionResult &result)
{
    try {
        // Looked up again because the tab may have gone while the dialog was open; the throw below
        // then takes the failure path.
        const SellTab *tab = m_hooks.activeTab ? m_hooks.activeTab() : nullptr;
        if (!tab)
            throw std::runtime_error("The tab is gone");
        const Sell sale = Checkout::buildSale(type, *tab, result, m_app.databaseService().user());
        const std::optional<Sell> stored = m_app.databaseService().salesHelper().createSale(sale);
        if (!stored) {
            // The sales helper has shown its reasons; the tab keeps everything.
            end();
            return;
        }
        // A print that does not come out is reported after the saved message.
        if (result.shouldPrint)
            m_app.printSell(*stored);
        showSuccess(S::t("Saved successfully", "تم الحفظ بنجاح"));
        // The sale is already stored here, so a failing reset gets its own message; the outer
        // handler would report the whole transaction as failed.
        try {
            if (m_hooks.resetActiveTab)
                m_hooks.resetActiveTab();
        } catch (const std::exception &) {
            showError(QStringLiteral("Failed to reset tab"));
        }
    } catch (const std::exception &error) {
        // A store made read-only the sales helper has shown already; the store's other
        // failures say why here.
        showError(SaveFailure::textOr(error, QStringLiteral("Transaction failed")));
    }
    // Reached after success and after a caught failure; the refused store above ends and returns
    // by itself, so finished is emitted once.
    end();
}

// The flag is cleared before finished is emitted, so a listener may start the next checkout
// straight from that signal.
void CheckoutFlow::end()
{
    setProcessing(false);
    Q_EMIT finished();
}

QList<SellItem> CheckoutFlow::linesFromPreview(const PricePreview &preview)
{
    QList<SellItem> lines;
    for (const PricePreviewItem &stored : preview.items) {
        // Negated so that a not-a-number quantity would be refused along with 0 and negatives,
        // since every comparison with NaN is false.
        if (!(stored.qty > 0))
            throw std::invalid_argument("Item quantity must be positive");
        SellItem line;
        line.item = stored.item;
        line.name = stored.name;
        line.unit = stored.unit;
        line.unitName = stored.unitName;
        line.qty = stored.qty;
        line.price = stored.price;
        line.tax = stored.tax;
        line.discount = stored.discount;
        // Left blank for completeFromCatalog, which fills it in when the item is still in the
        // catalog.
        line.category = QString();
        line.invoiceId = QString();
        line.syncStatus = 0;
        // The time of loading, not a time taken from the quotation.
        line.lastModified = DateTimes::now();
        // Prepending reverses the order: stored lines A, B, C come out as C, B, A.
        lines.prepend(line);
    }
    return lines;
}

// Does nothing while a quotation dialog or a checkout is open, so the tab is not refilled or
// emptied in the middle of a sale.
void CheckoutFlow::handlePricePreview()
{
    if (m_previewOpen || m_processing)
        return;
    const SellTab *tab = m_hooks.activeTab ? m_hooks.activeTab() : nullptr;
    if (!tab)
        return;
    if (tab->itemCount() > 0)
        savePricePreview(*tab);
    else
        loadPricePreview();
}

// The tab is read only while the dialog is built; the handlers do not capture it, because the
// reference may not outlive this call.
void CheckoutFlow::savePricePreview(const SellTab &tab)
{
    try {
        m_previewOpen = true;
        auto *dialog = new PricePreviewSaveDialog(m_app, tab.sellItems(), tab.customer(), m_host);
        auto stored = std::make_shared<bool>(false);
        connect(dialog, &PricePreviewSaveDialog::saved, this, [stored](const PricePreview &) { *stored = true; });
        connect(dialog, &OverlayDialog::closedWith, this, [this, stored](std::optional<bool>) {
            // Cleared before the early return, so closing without saving leaves quotations
            // available again.
            m_previewOpen = false;
            if (!*stored || !m_host || !m_host->isVisible())
                return;
            auto *question = new QuestionDialog(S::t("Price Preview", "عرض سعر"),
                                                S::t("Reset current tab?", "إعادة ضبط التبويب الحالي؟"),
                                                S::t("No", "لا"), S::t("Yes", "نعم"), Theme::primary, m_host);
            question->setObjectName(QStringLiteral("resetTabQuestion"));
            // The question takes the same guard again, which holds until it is answered.
            m_previewOpen = true;
            connect(question, &OverlayDialog::closedWith, this, [this](std::optional<bool> yes) {
                m_previewOpen = false;
                // Closing the question without a choice counts as No, and the tab keeps its lines.
                if (!yes.value_or(false))
                    return;
                try {
                    if (m_hooks.resetActiveTab)
                        m_hooks.resetActiveTab();
                } catch (const std::exception &) {
                    showError(QStringLiteral("Failed to reset tab"));
                }
            });
            question->open();
        });
        dialog->open();
    } catch (const std::exception &) {
        // Without this, a dialog that failed to open would block each later quotation request.
        m_previewOpen = false;
        showError(QStringLiteral("Failed to save price preview"));
    }
}

void CheckoutFlow::loadPricePreview()
{
    m_previewOpen = true;
    auto *dialog = new PricePreviewListDialog(m_app, m_host);
    auto chosen = std::make_shared<std::optional<PricePreview>>();
    connect(dialog, &PricePreviewListDialog::chosen, this, [chosen](const PricePreview &p) { *chosen = p; });
    connect(dialog, &OverlayDialog::closedWith, this, [this, chosen](std::optional<bool>) {
        m_previewOpen = false;
        if (!*chosen)
            return;
        try {
            // The reference stays valid because the handler itself holds the shared pointer.
            const PricePreview &preview = **chosen;
            // Every line is checked before any enters the tab.
            QList<SellItem> lines = linesFromPreview(preview);
            completeFromCatalog(lines, m_app.databaseService().rows().items());
            std::optional<Account> customer;
            if (preview.customer) {
                // A customer whose account is no longer found is left out, and the quotation still
                // loads.
                if (const Account *account = m_app.databaseService().accountById(*preview.customer))
                    customer = *account;
            }
            if (!m_hooks.loadIntoActiveTab)
                throw std::runtime_error("No tab to load into");
            m_hooks.loadIntoActiveTab(lines, customer);
            showSuccess(S::t("Preview loaded successfully", "تم تحميل عرض السعر بنجاح"));
        } catch (const std::exception &) {
            showError(QStringLiteral("Failed to load price preview"));
        }
    });
    dialog->open();
}
