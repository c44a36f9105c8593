#pragma once

#include "models/amount_summary.h"
#include "models/sell.h"
#include "screens/sales/sale_adjustment_parts.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "widgets/adjustment_dialog.h"

#include <optional>
#include <vector>

class DatabaseService;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Spinner;

// Takes goods of one stored sale back, all the customer kept of it ("Full Return") or
// chosen quantities of its sold lines, with a reason, through
// EnhancedSalesExtension::processReturn. Each sold line is one tile whose
// quantity runs from 0 to its "Max": what is left of it after earlier returns, and
// never more than the refund that remains of the sale after earlier returns and credit
// notes. Prices are the sold ones as the notes left them, and the summary shows what
// the stored return carries (SalesHelper::planReturn on SaleRemains). A refusal
// shows its reason in the red bar and keeps everything entered; a stored return is
// reported through returned() and the dialog closes. While it stores, the dialog
// cannot be closed. The kind of adjustment dialog with a red band, a tile per sold
// line and a full-return switch.
class SaleReturnDialog : public AdjustmentDialog
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 560;
    static constexpr int kMaxWidth = 720;
    // A tile's column of its quantity field, "Max" and the amount returned.
    static constexpr int kControlsWidth = 180;

    SaleReturnDialog(const Sell &sale, DatabaseService &service, QWidget *parent);

    bool isFullReturn() const { return m_full; }
    // Whether the whole sale can still be returned (something is still kept).
    bool fullReturnAvailable() const { return m_fullAvailable; }
    int entryCount() const { return int(m_entries.size()); }
    double quantity(int entry) const { return m_entries[size_t(entry)].qty; }
    double maxQuantity(int entry) const { return m_entries[size_t(entry)].most; }
    QLineEdit *quantityField(int entry) const { return m_entries[size_t(entry)].field; }
    QAbstractButton *fullReturnSwitch() const { return m_switch; }
    QPushButton *processButton() const { return actionButton(); }
    // The main button's text (its face is drawn by labels).
    QString processText() const;
    QPlainTextEdit *reasonField() const { return m_reason; }

    // The lines of a partial return: each sold line with its quantity to return, named
    // by the sold line's id.
    QList<SellItem> returnLines() const;
    double calculateReturnSubtotal() const;
    double calculateReturnTax() const;
    double calculateReturnDiscount() const;
    double calculateReturnTotal() const;

public Q_SLOTS:
    void retranslate();
    void setFullReturn(bool full);
    // A quantity as typed into a tile's field (a text the field would not take changes
    // nothing): stored up to the tile's "Max"; more than that stores "Max", turns "Max"
    // red and says why. The field keeps the text until its editing ends, and then shows
    // the quantity stored.
    void enterQuantity(int entry, const QString &text);
    // "Process Return".
    void processReturn();

Q_SIGNALS:
    void returned(const Sell &stored);

protected:
    void showEvent(QShowEvent *event) override;
    std::optional<Stored> store(QString &error) override;
    void reportStored() override;
    void refresh() override;
    void showBusy(bool busy) override;

private:
    // A sold line's tile and the figures it shows of the line.
    struct Entry : QuantityTile
    {
        double sold = 0;
        double left = 0; // sold less returned before
        QLabel *unit = nullptr;
        QLabel *soldText = nullptr;
        QLabel *totalCaption = nullptr;
        QLabel *totalValue = nullptr;
        QWidget *returnRow = nullptr;
        QLabel *returnCaption = nullptr;
        QLabel *returnValue = nullptr;
    };

    QWidget *buildHeader();
    QWidget *buildDetails();
    QWidget *buildFullReturn();
    QWidget *buildTiles();
    QWidget *buildSummary();
    QWidget *buildReason();
    QWidget *buildButtons();
    SellItem returnLine(const Entry &entry, double qty) const;
    SalesHelper::ReturnPlan plan() const;
    // The figures a plan shows, as its paper prints them: the subtotal and the discount
    // without its tax.
    static AmountSummary summaryOf(const SalesHelper::ReturnPlan &p);

    Sell m_sale;
    DatabaseService &m_service;
    SaleRemains m_remains;
    std::vector<Entry> m_entries;
    bool m_full = false;
    bool m_fullAvailable = true;
    std::optional<Sell> m_stored;

    QLabel *m_headerIcon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_invoiceNo = nullptr;
    QLabel *m_originalCaption = nullptr;
    QLabel *m_originalValue = nullptr;
    Spinner *m_headerSpinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_buttons = nullptr;
    QLabel *m_detailsTitle = nullptr;
    QList<QLabel *> m_detailLabels;
    QWidget *m_discountRow = nullptr;
    QLabel *m_fullIcon = nullptr;
    QLabel *m_fullTitle = nullptr;
    QLabel *m_fullText = nullptr;
    QAbstractButton *m_switch = nullptr;
    QWidget *m_tilesBox = nullptr;
    QLabel *m_tilesHeading = nullptr;
    std::optional<AdjustmentParts::Summary> m_summary;
    QLabel *m_subtotal = nullptr;
    QLabel *m_tax = nullptr;
    QLabel *m_discount = nullptr;
    QWidget *m_summaryDiscountRow = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_refundCaption = nullptr;
    QLabel *m_refund = nullptr;
    QLabel *m_reasonHeading = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QLabel *m_processIcon = nullptr;
    QLabel *m_processText = nullptr;
    QLabel *m_processAmount = nullptr;
    QLabel *m_processOpen = nullptr;
    QLabel *m_processSymbol = nullptr;
    QLabel *m_processClose = nullptr;
    bool m_reasonFilled = false;
};
