#pragma once

#include "models/buy.h"
#include "services/helpers/purchase_helper.h"
#include "widgets/adjustment_dialog.h"

#include <functional>
#include <optional>
#include <vector>

class ButtonSpinner;
class DatabaseService;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// Gives goods of a stored purchase back to its supplier, in whole or in part, through
// PurchaseHelper::processReturn. Each bought line is one entry whose quantity runs
// from 0 to what is left to return of it (bought less earlier returns): its field takes
// the quantity as typed and keeps the keys as they are until editing ends, when it shows
// the quantity stored; more than is left stores what is left, and says so. "Full
// Return" offers all that is left (nothing once everything went back, and then "Process
// Return" stays disabled) in the place of the lines, so that nothing else moves; the
// summary shows the amounts the stored return will carry, each with the currency symbol. After a stored return the
// dialog closes and then runs its callback; a refusal shows "Error saving data" with
// the first reason (a failure of the store: SaveFailure's words) and keeps everything
// entered. The dialog never closes with a value.
class PurchaseReturnDialog : public AdjustmentDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 800;
    static constexpr int kMaxHeight = 900;
    static inline const QString kReason = QStringLiteral("Return to supplier");

    PurchaseReturnDialog(const Buy &purchase, DatabaseService &service, std::function<void()> onReturned,
                         QWidget *parent);

    // The payment type's label: "Deposit" for "E-Payment", "Return", "Dual", "Delayed",
    // and "Cash" for any other.
    static QString getTypeLabel(const QString &type);

    bool isFullReturn() const { return m_full; }
    // The entries: one per bought line, in the purchase's order.
    int entryCount() const { return int(m_entries.size()); }
    double quantity(int entry) const { return m_entries[size_t(entry)].qty; }
    double available(int entry) const { return m_entries[size_t(entry)].most; }
    // The return lines the entered quantities make: each the bought line itself (named
    // by its id), with its per-unit price and tax.
    QList<BuyItem> returnLines() const;

    double calculateReturnSubtotal() const;
    double calculateReturnTax() const;
    double calculateReturnDiscount() const;
    double calculateReturnTotal() const;

public Q_SLOTS:
    void retranslate();
    void setFullReturn(bool full);
    // Stores the entry's quantity clamped to 0 .. what is left, and shows it in its field
    // (the minus and plus buttons).
    void updateQuantity(int entry, double value);
    // A quantity as typed into the entry's field: stored up to what is left, the field
    // left as it is.
    void enterQuantity(int entry, const QString &text);
    // "Process Return".
    void processReturn();

protected:
    void changeEvent(QEvent *event) override;
    QString refusalBeforeStoring() const override;
    std::optional<Stored> store(QString &error) override;
    void reportStored() override;
    void refresh() override;
    void showBusy(bool busy) override;

private:
    // A bought line's tile (what is left of the line is what it offers) and what it shows
    // of the line.
    struct Entry : QuantityTile
    {
        QLabel *position = nullptr;
        QLabel *unitPrice = nullptr; // the unit's name and its price
        QPushButton *minus = nullptr;
        QPushButton *plus = nullptr;
    };

    QWidget *buildInfo();
    QWidget *buildOptions();
    QWidget *buildList();
    QWidget *buildSummary();
    QWidget *buildButtons();
    QLabel *infoValue(const QString &objectName);
    // Full mode before any return gives the whole purchase back; after earlier returns it
    // gives back what they left of each line.
    bool returnsWholePurchase() const;
    QList<BuyItem> restLines() const;
    // The bought lines of the entries with `quantity` above zero, each with that quantity.
    QList<BuyItem> linesOf(double Entry::*quantity) const;
    // What "Process Return" sends: no lines for the whole purchase, else the lines.
    QList<BuyItem> linesToReturn() const;
    PurchaseHelper::ReturnAmounts amounts() const;

    Buy m_purchase;
    DatabaseService &m_service;
    std::function<void()> m_onReturned;
    PurchaseRemains m_remains;
    std::vector<Entry> m_entries;
    bool m_full = false;

    QLabel *m_headerIcon;
    QLabel *m_title;
    QLabel *m_invoiceNo;
    QPushButton *m_close;
    QList<QLabel *> m_infoLabels;
    QList<QLabel *> m_infoValues;
    QPushButton *m_fullCard = nullptr;
    QPushButton *m_partialCard = nullptr;
    QStackedWidget *m_listBox = nullptr;
    QLabel *m_listHeading = nullptr;
    QLabel *m_fullText = nullptr;
    std::optional<AdjustmentParts::Summary> m_summary;
    QLabel *m_subtotal = nullptr;
    QLabel *m_tax = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_total = nullptr;
    ButtonSpinner *m_spinner = nullptr;
};
