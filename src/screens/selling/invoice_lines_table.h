#pragma once

#include "models/item.h"
#include "models/sell_item.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>
#include <vector>

// The rows of the invoice lines table: max(15, lines + 1) rows, so every line has a row
// and one "Add Item" row always follows; the rows after it are blank.
class InvoiceLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Name, Quantity, Price, Total, Additives, Actions, ColumnCount };
    static constexpr int kMinRows = 15;
    enum Role { LineRole = Qt::UserRole + 1, AddonNamesRole, AddonCountRole, IsAddItemRowRole };

    explicit InvoiceLinesModel(QObject *parent = nullptr);

    void setLines(const QList<SellItem> &lines);
    void setAdditiveItems(const std::vector<Item> &items);
    const QList<SellItem> &lines() const { return m_lines; }
    bool hasAdditives() const { return !m_additives.empty(); }

    // The name text: display name, a blank, and the unit's display name in brackets.
    static QString nameText(const SellItem &line);
    // The names of the line's add-ons among the offered ones, in their order, joined by ", ".
    QString addonNames(const SellItem &line) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void retranslate();

private:
    QList<SellItem> m_lines;
    std::vector<Item> m_additives;
};

// The ruled table of the active tab's lines. Each cell leads to one change of its line,
// reported by the line's key (the row index for removal); a tap on an empty row asks to
// add an item. A tap on a price opens the price options dialog, which chooses between
// the price and the discount edit. The table changes nothing itself.
class InvoiceLinesTable : public QTableView
{
    Q_OBJECT

public:
    explicit InvoiceLinesTable(QWidget *parent = nullptr);

    InvoiceLinesModel *linesModel() const { return m_model; }
    void setLines(const QList<SellItem> &lines);
    void setAdditiveItems(const std::vector<Item> &items);

    // What a tap on a cell does (the tests tap through it too).
    void activateCell(int row, int column);
    // Opens the price options dialog for the line with this key.
    void showPriceOptionsDialog(quint64 key);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void quantityChangeRequested(quint64 key);
    void priceChangeRequested(quint64 key);
    void discountChangeRequested(quint64 key);
    void additivesRequested(quint64 key);
    void removeRequested(int index);
    void addItemRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int kMinNameWidth = 80;
    // The width a figure column (quantity, price, total) needs for its heading and for
    // what it shows of the lines.
    int contentWidth(int column) const;
    void applyColumnWidths();

    InvoiceLinesModel *m_model;
};
