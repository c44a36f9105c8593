#pragma once

#include "models/buy_item.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "widgets/overlay_dialog.h"

#include <QDateTime>

#include <functional>

class QLabel;
class QPushButton;

// The purchase-time warning: a purchase adds much stock of an item that expires soon.
// "Continue" closes with True, "Cancel" with False; a tap outside gives no value (a no).
class ExpiryInventoryAlert : public OverlayDialog
{
    Q_OBJECT

public:
    struct Details
    {
        QDateTime expiryDate;
        QString unitDisplayName;
        QString lineName;
        QString unitName;
        double currentStock = 0;
        double added = 0;
        double quantity = 0;
    };

    ExpiryInventoryAlert(const Details &details, QWidget *parent);

    // Whether the purchase line may take this expiry date: answers true at once when no
    // warning is due, otherwise shows the warning and answers the user's choice.
    static void validateBuyItemExpiry(QWidget *parent, const BuyItem &line, const QDateTime &expiryDate,
                                      const Item &item, const ItemUnit &unit, std::function<void(bool)> answer);
    // Shows the warning; answer(true) for "Continue", false for "Cancel" or a dismissal.
    static ExpiryInventoryAlert *showExpiryInventoryAlert(QWidget *parent, const Details &details,
                                                          std::function<void(bool)> answer);

    // The four amount rows, in order.
    QStringList amountRows() const;

public Q_SLOTS:
    void retranslate();

private:
    Details m_details;
    int m_days;
    QLabel *m_title;
    QLabel *m_item;
    QLabel *m_unit;
    QList<QLabel *> m_rows;
    QLabel *m_expires;
    QLabel *m_remaining;
    QLabel *m_note;
    QPushButton *m_cancel;
    QPushButton *m_continue;
};
