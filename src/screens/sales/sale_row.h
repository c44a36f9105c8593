#pragma once

#include "models/sell.h"

#include <QColor>
#include "widgets/document_row.h"

#include <functional>

class AmountLabel;
class DocumentTypeBadge;
class QLabel;
class QPushButton;

// One document of the sales list: number and user, customer and time, the type's
// badge, total, tax and discount (a refund's below zero, in the refund colour), and the
// "Invoice Options" and "View Invoice" buttons. Returns and notes have no options (the place stays empty). A click
// anywhere else on the row views the invoice too. Rows are shaded alternately and
// highlighted under the pointer.
class SaleRow : public DocumentRow
{
    Q_OBJECT

public:
    static constexpr int kWeights[5] = {2, 2, 2, 2, 1};

    // `onOptions` and `onView` are given the sale the row shows when its button is clicked.
    SaleRow(const Sell &sale, int index, std::function<void(const Sell &)> onOptions,
            std::function<void(const Sell &)> onView, QWidget *parent = nullptr);

    const Sell &sale() const { return m_sale; }
    // Shows another sale in the row (a list's row kept for the next page).
    void setSale(const Sell &sale);
    // Whether a document of this type can be returned or adjusted (a plain sale).
    static bool offersOptions(const QString &type);
    // An amount of the document as the row shows it: a refund's (a return's, a credit
    // note's) below zero whatever sign it is stored with, others as stored.
    static double shownAmount(const QString &type, double amount);
    // The colour of the row's total: refunds in the refund colour, a debit note in its
    // type's colour, sales in green.
    static QColor totalColour(const QString &type);
    // The document's discount as its papers print it (without its tax, with the paper's
    // sign; 0 without one).
    double invoiceDiscount() const;
    // The creation time as the row shows it: "2026-03-15 02:05 PM" in English,
    // "2026-03-15 02:05 م" in Arabic (as the title bar's clock).
    static QString timeText(const QDateTime &createdAt);

public Q_SLOTS:
    void retranslate();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Sell m_sale;
    std::function<void(const Sell &)> m_onView;
    QList<QLabel *> m_leadingLabels;
    QLabel *m_invoiceNo;
    QLabel *m_user;
    QLabel *m_customer;
    QLabel *m_time;
    DocumentTypeBadge *m_badge;
    AmountLabel *m_total;
    QLabel *m_currency;
    QColor m_totalColour; // as shown (none before the first sale)
    QLabel *m_totalLabel;
    QLabel *m_taxLabel;
    QLabel *m_discountLabel;
    QPushButton *m_options;
    QPushButton *m_view;
};
