#pragma once

#include "models/buy.h"

#include "widgets/document_row.h"

#include <functional>

class DocumentTypeBadge;
class QLabel;
class QPushButton;

// One purchase of the purchases list: number and user, supplier and date, the payment
// type's badge, total, tax and discount, and the "Return" and "View Invoice" buttons.
// Rows are shaded alternately and highlighted under the pointer.
class PurchaseRow : public DocumentRow
{
    Q_OBJECT

public:
    static constexpr int kWeights[5] = {2, 2, 2, 2, 1};

    // `onReturn` and `onView` are given the purchase the row shows when its button is clicked.
    PurchaseRow(const Buy &purchase, int index, std::function<void(const Buy &)> onReturn,
                std::function<void(const Buy &)> onView, QWidget *parent = nullptr);

    const Buy &purchase() const { return m_purchase; }
    // Shows another purchase in the row (a list's row kept for the next page).
    void setPurchase(const Buy &purchase);
    // The creation time as the row shows it: "2026-03-15 14:05" in English,
    // "2026-03-15 02:05 م" in Arabic (as the title bar's clock).
    static QString timeText(const QDateTime &createdAt);

public Q_SLOTS:
    void retranslate();

private:
    Buy m_purchase;
    QList<QLabel *> m_leadingLabels;
    QLabel *m_invoiceNo;
    QLabel *m_user;
    QLabel *m_supplier;
    QLabel *m_time;
    DocumentTypeBadge *m_badge;
    QLabel *m_total;
    QLabel *m_totalLabel;
    QLabel *m_taxLabel;
    QLabel *m_discountLabel;
    QPushButton *m_return;
    QPushButton *m_view;
};
