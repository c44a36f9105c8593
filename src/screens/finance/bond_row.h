#pragma once

#include "models/bond.h"

#include <QColor>
#include "widgets/document_row.h"

#include <functional>

class QLabel;
class QPushButton;

// One voucher of the voucher list: its number over the chip of its type, the two
// accounts' names as stored on it, the user and the time, the amount, and the view
// button. Rows are shaded alternately and highlighted under the pointer.
class BondRow : public DocumentRow
{
    Q_OBJECT

public:
    static constexpr int kWeights[5] = {2, 3, 2, 2, 1};

    // `onView` is given the voucher the row shows when its button is clicked.
    BondRow(const Bond &bond, int index, std::function<void(const Bond &)> onView, QWidget *parent = nullptr);

    const Bond &bond() const { return m_bond; }
    // Shows another voucher in the row (a list's row kept for the next page).
    void setBond(const Bond &bond);

    // The label of a voucher type code; a code not in the table reads as itself.
    static QString typeLabel(const QString &type);
    // Green for receipts, red for payments, blue for transfers, blue-grey for the rest.
    static QColor typeColour(const QString &type);
    // "2026-03-01   09:00 AM" in English, "2026-03-01   09:00 ص" in Arabic.
    static QString timeText(const QDateTime &createdAt);

public Q_SLOTS:
    void retranslate();

private:
    Bond m_bond;
    QLabel *m_serial;
    QLabel *m_chip;
    QColor m_chipColour; // as shown (none before the first voucher)
    QLabel *m_from; // names too long for their cell end with an ellipsis
    QLabel *m_to;
    QLabel *m_user;
    QLabel *m_time;
    QLabel *m_amount;
    QList<QLabel *> m_leadingLabels;
    QPushButton *m_view;
};
