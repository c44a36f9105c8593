#pragma once

#include "models/buy_item.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

// The rows of the purchase lines table: max(15, lines + 1) rows, so every line has a row
// and one "Add Item" row always follows; the rows after it are blank.
class BuyLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Name, Quantity, Price, Tax, Total, Expires, Actions, ColumnCount };
    static constexpr int kMinRows = 15;
    enum Role { IsAddItemRowRole = Qt::UserRole + 1, ExpiryOfferedRole, HasExpiryDateRole };

    explicit BuyLinesModel(QObject *parent = nullptr);

    // The lines, and for each whether its item asks for an expiry date.
    void setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered);
    const QList<BuyItem> &lines() const { return m_lines; }
    bool expiryOffered(int row) const { return row >= 0 && row < m_expiryOffered.size() && m_expiryOffered[row]; }

    // The name text: display name, a blank, and the unit's display name in brackets.
    static QString nameText(const BuyItem &line);
    // An expiry date as day/month/year without leading zeros (5/3/2026).
    static QString expiryText(const QDateTime &date);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void retranslate();

private:
    QList<BuyItem> m_lines;
    QList<bool> m_expiryOffered;
};

// The ruled table of the purchase lines. A tap on a cell asks for one change of its line
// (by the line's index): the quantity, the price, the expiry date (only where the item
// asks for one) or its removal; a tap on the "Add Item" row or a blank row asks for an
// item. Dragging a line towards the start side uncovers a red "Delete" band and removes
// the line when released past kSwipeShare of the width. The table changes nothing itself.
class BuyLinesTable : public QTableView
{
    Q_OBJECT

public:
    static constexpr double kSwipeShare = 0.4;

    explicit BuyLinesTable(QWidget *parent = nullptr);

    BuyLinesModel *linesModel() const { return m_model; }
    void setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered);

    // What a tap on a cell does (the tests tap through it too).
    void activateCell(int row, int column);
    // The row being dragged aside (-1: none) and how far, in pixels towards the start.
    int swipeRow() const { return m_swipeRow; }
    int swipeDistance() const { return m_swipeDistance; }

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void quantityChangeRequested(int row);
    void priceChangeRequested(int row);
    void expiryChangeRequested(int row);
    void removeRequested(int row);
    void addItemRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColumnWidths();
    void endSwipe();

    BuyLinesModel *m_model;
    QPoint m_pressAt;
    int m_pressRow = -1;
    int m_swipeRow = -1;
    int m_swipeDistance = 0;
};
