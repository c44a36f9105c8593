#pragma once

#include "models/account.h"
#include "models/price_preview.h"
#include "models/sell_item.h"
#include "models/transaction_result.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AppProvider;
class SellTab;
class QWidget;

// The selling screen's checkout and its price quotations. Checkout turns the active tab
// into a stored sale: it checks the tab, asks for the payment details (payment dialog or
// print choice, unless fast-sell mode answers), stores the sale through the sales
// helper, prints it when asked, confirms and clears the tab. A quotation is saved from
// a tab with lines, or chosen from the list and loaded into an empty tab. The screen
// hands in how to reach and change its active tab.
class CheckoutFlow : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The active tab, or null.
        std::function<const SellTab *()> activeTab;
        // Validates the invoice panel's fields; false when one is invalid.
        std::function<bool()> validateForm;
        // Empties the active tab (lines, customer, discount text "0.00").
        std::function<void()> resetActiveTab;
        // Puts the lines (in display order) and the customer into the empty active tab.
        std::function<void(const QList<SellItem> &lines, const std::optional<Account> &customer)> loadIntoActiveTab;
    };

    CheckoutFlow(AppProvider &app, QWidget *host, Hooks hooks, QObject *parent = nullptr);

    bool isProcessing() const { return m_processing; }

    // The lines of a stored quotation as they enter a tab: newest first, so the tab lists
    // them in reverse stored order, with their stored amounts; throws when a line's
    // quantity is not above 0 (nothing is loaded then).
    static QList<SellItem> linesFromPreview(const PricePreview &preview);

public Q_SLOTS:
    // The whole checkout of the active tab for "Cash", "E-Payment", "Dual" or "Delayed".
    void processTransaction(const QString &type);
    // Saves the active tab as a quotation when it has lines, else loads one into it.
    void handlePricePreview();

Q_SIGNALS:
    void processingChanged(bool processing);
    // A checkout has ended, whatever its outcome.
    void finished();

private:
    void showError(const QString &text) const;
    void showSuccess(const QString &text) const;
    void setProcessing(bool processing);
    void complete(const QString &type, const TransactionResult &result);
    void end();
    void savePricePreview(const SellTab &tab);
    void loadPricePreview();

    AppProvider &m_app;
    QPointer<QWidget> m_host;
    Hooks m_hooks;
    bool m_processing = false;
    bool m_previewOpen = false;
};
