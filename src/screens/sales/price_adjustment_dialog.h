#pragma once

#include "models/price_note.h"
#include "models/sell.h"
#include "screens/sales/sale_adjustment_parts.h"
#include "services/helpers/sale_remains.h"
#include "widgets/adjustment_dialog.h"

#include <optional>
#include <vector>

class DatabaseService;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// A credit note (lowered prices) or a debit note (raised prices) on one stored sale,
// stored through EnhancedSalesExtension::createCreditNote / createDebitNote. Each
// product sold (the sold lines of one item and unit variation under one name) is one
// card with a new-price field, starting from the unit price as the earlier notes left
// it; the note adjusts only the quantity still kept (sold less earlier returns). Its
// lines are PriceNote's, so the summary shows what the stored note carries. A refusal shows its reason in the red bar and
// keeps everything entered; a stored note is reported through stored() and the dialog
// closes. While it stores, the dialog cannot be closed. The kind of adjustment dialog
// with a title in the note's colour, a card per product and a reason that stays in view.
class PriceAdjustmentDialog : public AdjustmentDialog
{
    Q_OBJECT

public:
    using Kind = PriceNote::Kind;
    static constexpr int kMinWidth = 540;
    static constexpr int kMaxWidth = 680;
    // A card's new-price field, and the column of it, its caption and its error or badge.
    static constexpr int kFieldWidth = 150;
    static constexpr int kControlsWidth = 200;

    PriceAdjustmentDialog(Kind kind, const Sell &sale, DatabaseService &service, QWidget *parent);

    Kind kind() const { return m_kind; }
    int entryCount() const { return int(m_entries.size()); }
    // The quantity a card adjusts: sold less returned.
    double keptQuantity(int entry) const { return m_entries[size_t(entry)].kept; }
    // The new price entered, or the line's current price.
    double newPrice(int entry) const;
    QLineEdit *priceField(int entry) const { return m_entries[size_t(entry)].field; }
    // The error shown under a card's field, or empty: a price entered that does not move
    // the note's way, or one above the largest amount; nothing for an untouched card.
    QString fieldError(int entry) const;
    QPushButton *createButton() const { return actionButton(); }
    QPlainTextEdit *reasonField() const { return m_reason; }

    // The note's lines: one per card whose price moved the note's way.
    QList<SellItem> adjustmentLines() const;
    double calculateSubtotal() const;
    double calculateTax() const;
    double calculateTotal() const;

public Q_SLOTS:
    void retranslate();
    // A new price as typed (a text the field would not take changes nothing): an empty
    // field stands for the line's own price; a number above the largest amount the
    // program takes is shown refused with its reason, never counted, and holds the note
    // back until it is changed. The field keeps the text until its editing ends, and then
    // shows the price stored.
    void enterPrice(int entry, const QString &text);
    // The create button.
    void process();

Q_SIGNALS:
    void stored(const Sell &note);

protected:
    std::optional<Stored> store(QString &error) override;
    void reportStored() override;
    void refresh() override;
    void showBusy(bool busy) override;

private:
    // A product's card (its line: the first sold line of the product) and the figures it
    // shows of the product.
    struct Entry : AdjustmentTile
    {
        double kept = 0;
        double unitPrice = 0; // as sold, moved by the earlier notes
        std::optional<double> price; // entered
        QLabel *quantity = nullptr;
        QLabel *priceCaption = nullptr;
        QLabel *priceValue = nullptr;
        QLabel *error = nullptr;
        QWidget *badge = nullptr;
        QLabel *badgeCaption = nullptr;
        QLabel *badgeValue = nullptr;
    };

    QWidget *buildInfo();
    QWidget *buildCards();
    QWidget *buildSummary();
    QWidget *buildReason();
    QWidget *buildButtons();
    // A price no document can carry: shown with its reason, never counted, the note held back.
    static bool refused(const Entry &entry);
    // δ of a card, above 0 when its price moved the note's way; 0 otherwise (PriceNote::move).
    double difference(const Entry &entry) const;
    QString titleText() const;

    Kind m_kind;
    Sell m_sale;
    DatabaseService &m_service;
    std::vector<Entry> m_entries;
    // What is left of the sale when the dialog opened: a note's amount is what its lines
    // change of the sale's running sum, in cents, as the sales helper stores it.
    std::optional<SaleRemains> m_remains;
    std::optional<Sell> m_stored;

    QLabel *m_title = nullptr;
    QList<QLabel *> m_infoLabels;
    QLabel *m_invoiceNo = nullptr;
    QLabel *m_instruction = nullptr;
    QScrollArea *m_scroll = nullptr;
    std::optional<AdjustmentParts::Summary> m_summary;
    QLabel *m_subtotal = nullptr;
    QLabel *m_tax = nullptr;
    QLabel *m_total = nullptr;
    QWidget *m_newTotalRow = nullptr;
    QLabel *m_newTotal = nullptr;
    QLabel *m_reasonLabel = nullptr;
    QWidget *m_reasonBox = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QWidget *m_buttons = nullptr;
};

// Lowers prices of a sale: "Create Credit Note".
class CreditNoteDialog : public PriceAdjustmentDialog
{
    Q_OBJECT

public:
    CreditNoteDialog(const Sell &sale, DatabaseService &service, QWidget *parent)
        : PriceAdjustmentDialog(Kind::Credit, sale, service, parent)
    {
    }
};

// Raises prices of a sale: "Create Debit Note".
class DebitNoteDialog : public PriceAdjustmentDialog
{
    Q_OBJECT

public:
    DebitNoteDialog(const Sell &sale, DatabaseService &service, QWidget *parent)
        : PriceAdjustmentDialog(Kind::Debit, sale, service, parent)
    {
    }
};
