#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// One row of the closing page's balance list: a dot, the account's name over its number,
// the amount with the currency symbol at the row's end, in green for zero or more and red below.
// A row holds the account's name as its text and its number and amount under the roles below.
class ClosingBalanceDelegate : public QStyledItemDelegate
{
public:
    enum Role { NumberRole = Qt::UserRole, AmountRole };

    ClosingBalanceDelegate(const QByteArray &currency, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 48}; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_green;
    QPixmap m_red;
};
