#pragma once

#include "models/item.h"
#include "models/sell_item.h"
#include "widgets/lines_table.h"

#include <QList>
#include <vector>

// The lines of the active sale tab: number, name (with the names of its add-ons under it),
// quantity, price, total, the add-ons button (shown when add-ons are offered) and delete.
class InvoiceLinesModel : public LinesModel
{
    Q_OBJECT

public:
    enum Column { Number, Name, Quantity, Price, Total, Additives, Actions, ColumnCount };
    enum Role { AddonNamesRole = NameNoteRole, LineRole = FirstOwnRole, AddonCountRole };

    explicit InvoiceLinesModel(QObject *parent = nullptr);

    void setLines(const QList<SellItem> &lines);
    void setAdditiveItems(const std::vector<Item> &items);
    const QList<SellItem> &lines() const { return m_lines; }
    bool hasAdditives() const { return !m_additives.empty(); }
    int lineCount() const override { return int(m_lines.size()); }

    // The name text: display name, a blank, and the unit's display name in brackets.
    static QString nameText(const SellItem &line);
    // The names of the line's add-ons among the offered ones, in their order, joined by ", ".
    QString addonNames(const SellItem &line) const;

protected:
    QVariant lineData(int row, int column, int role) const override;
    QString heading(int column) const override;

private:
    QList<SellItem> m_lines;
    std::vector<Item> m_additives;
};

// The lines table of the active tab. Each cell leads to one change of its line, reported
// by the line's key (the row index for removal); a tap on an empty row asks to add an
// item. A tap on a price opens the price options dialog, which chooses between the price
// and the discount edit; a tap on a name or the add-ons button asks for the line's
// add-ons when some are offered. A discounted price shows the price struck through above
// the price after the discount. A line swiped towards the start side past the threshold
// is removed at once, without a question, as by its delete icon.
class InvoiceLinesTable : public LinesTable
{
    Q_OBJECT

public:
    explicit InvoiceLinesTable(QWidget *parent = nullptr);

    InvoiceLinesModel *linesModel() const { return m_model; }
    void setLines(const QList<SellItem> &lines);
    void setAdditiveItems(const std::vector<Item> &items);

    // Opens the price options dialog for the line with this key.
    void showPriceOptionsDialog(quint64 key);

Q_SIGNALS:
    void quantityChangeRequested(quint64 key);
    void priceChangeRequested(quint64 key);
    void discountChangeRequested(quint64 key);
    void additivesRequested(quint64 key);

protected:
    // The add-ons button is a line's button too.
    bool isButtonColumn(int column) const override;
    void lineCellActivated(int row, int column) override;
    bool paintCell(QPainter *painter, const QRect &rect, const QModelIndex &index, const QFont &font) const override;

private:
    InvoiceLinesModel *m_model;
};
