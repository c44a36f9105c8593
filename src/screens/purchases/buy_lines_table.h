#pragma once

#include "models/buy_item.h"
#include "widgets/lines_table.h"

#include <QList>

// The lines of the purchase being entered: number, name, quantity, price, tax, total, the
// expiry date (where the item asks for one) and delete.
class BuyLinesModel : public LinesModel
{
    Q_OBJECT

public:
    enum Column { Number, Name, Quantity, Price, Tax, Total, Expires, Actions, ColumnCount };
    enum Role { ExpiryOfferedRole = FirstOwnRole, HasExpiryDateRole };

    explicit BuyLinesModel(QObject *parent = nullptr);

    // The lines, and for each whether its item asks for an expiry date.
    void setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered);
    const QList<BuyItem> &lines() const { return m_lines; }
    bool expiryOffered(int row) const { return row >= 0 && row < m_expiryOffered.size() && m_expiryOffered[row]; }
    int lineCount() const override { return int(m_lines.size()); }

    // The name text: display name, a blank, and the unit's display name in brackets.
    static QString nameText(const BuyItem &line);
    // An expiry date as day/month/year without leading zeros (5/3/2026).
    static QString expiryText(const QDateTime &date);

protected:
    QVariant lineData(int row, int column, int role) const override;
    QString heading(int column) const override;

private:
    QList<BuyItem> m_lines;
    QList<bool> m_expiryOffered;
};

// The lines table of the purchase screen. A tap on a cell asks for one change of its line
// (by the line's index): the quantity, the price, the expiry date (only where the item
// asks for one) or its removal; a tap on the "Add Item" row or a blank row asks for an
// item. A line can be swiped aside to remove it.
class BuyLinesTable : public LinesTable
{
    Q_OBJECT

public:
    explicit BuyLinesTable(QWidget *parent = nullptr);

    BuyLinesModel *linesModel() const { return m_model; }
    void setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered);

Q_SIGNALS:
    void quantityChangeRequested(int row);
    void priceChangeRequested(int row);
    void expiryChangeRequested(int row);

protected:
    void lineCellActivated(int row, int column) override;
    bool paintCell(QPainter *painter, const QRect &rect, const QModelIndex &index, const QFont &font) const override;

private:
    BuyLinesModel *m_model;
};
