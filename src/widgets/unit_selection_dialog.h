#pragma once

#include "models/item.h"
#include "models/item_unit.h"
#include "widgets/overlay_dialog.h"

#include <QList>
#include <optional>

class QLabel;
class QPushButton;
class QGridLayout;

// Which price of a unit variation a dialog shows: the selling side shows what the
// customer pays, the buying side what the shop pays its supplier.
enum class PriceSide
{
    Selling,
    Buying,
};

namespace ItemUnitExtensions {
// The label of a unit variation: its English name when the interface is not Arabic and
// one is set (an empty one included), else its name.
QString displayName(const ItemUnit &unit);
// The variation's price on that side: its selling price or its purchase price.
double price(const ItemUnit &unit, PriceSide side);
} // namespace ItemUnitExtensions

// Chooses which unit variation of an item is sold (or bought): the variations as cards
// with their prices (purchase prices when buying), the first one chosen at the start, a
// summary of the chosen one.
// "Confirm" reports the chosen variation through unitChosen() and closes with true;
// "Cancel", the close mark, Escape and a tap outside close without one.
class UnitSelectionDialog : public OverlayDialog
{
    Q_OBJECT

public:
    UnitSelectionDialog(const Item &item, QWidget *parent, PriceSide side = PriceSide::Selling);

    const std::optional<ItemUnit> &selectedUnit() const { return m_selected; }
    // A tap on the card of the unit at this index.
    void selectUnit(int index);
    void confirmSelection();

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void unitChosen(const ItemUnit &unit);

private:
    void refresh();

    Item m_item;
    PriceSide m_side;
    std::optional<ItemUnit> m_selected;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_heading;
    QList<QPushButton *> m_cards;
    QWidget *m_summary;
    QLabel *m_summaryTitle;
    QLabel *m_unitsLabel;
    QLabel *m_unitsValue;
    QLabel *m_priceLabel;
    QLabel *m_priceValue;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
