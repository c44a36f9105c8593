/*
 * Shows the purchase's lines as table rows and turns taps on them into requests. The model keeps
 * its own copy of the lines with a parallel list of expiry flags, and makes each cell's text from
 * them when asked. The view changes no line itself: a tap emits a signal with the row, and the
 * changed lines come back through setLines(). Only the expiry column is painted here, from the
 * text and the two extra roles of the model.
 */
#include "screens/purchases/buy_lines_table.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/change_quantity.h"
#include "widgets/theme.h"

#include <QPainter>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------
// Model

BuyLinesModel::BuyLinesModel(QObject *parent) : LinesModel(ColumnCount, parent) {}

void BuyLinesModel::setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered)
{
    // Both lists change inside one reset, so a view never meets new lines with old flags. They are
    // matched by position; a row beyond the end of the flags counts as not offered.
    beginResetModel();
    m_lines = lines;
    m_expiryOffered = expiryOffered;
    endResetModel();
}

QString BuyLinesModel::nameText(const BuyItem &line)
{
    return LinesModel::nameText(line.displayName(), line.unitDisplayName());
}

QString BuyLinesModel::expiryText(const QDateTime &date)
{
    const QDate day = date.date();
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QVariant BuyLinesModel::lineData(int row, int column, int role) const
{
    // The row is not checked here, so it must be below lineCount().
    const BuyItem &line = m_lines[row];
    switch (role) {
    case ExpiryOfferedRole:
        return expiryOffered(row);
    case HasExpiryDateRole:
        return line.expiryDate.has_value();
    case Qt::DisplayRole:
        switch (column) {
        case Name:
            return nameText(line);
        case Quantity:
            return ChangeQuantity::initialText(line.qty);
        case Price:
            return DoubleActions::formatCurrency(line.price);
        case Tax:
            return DoubleActions::formatCurrency(line.tax);
        case Total:
            return DoubleActions::formatCurrency(line.total());
        case Expires:
            // The item's setting is asked before the line's date, so a line that holds a date
            // still shows the dash when its item asks for none.
            if (!expiryOffered(row))
                return QStringLiteral("-");
            return line.expiryDate ? expiryText(*line.expiryDate) : S::t("Set Expiry Date", "تعيين تاريخ الانتهاء");
        default:
            return {};
        }
    default:
        return {};
    }
}

QString BuyLinesModel::heading(int column) const
{
    switch (column) {
    case Name:
        return S::t("Name", "الإسم");
    case Quantity:
        return S::t("Quantity", "كمية");
    case Price:
        return S::t("Price", "السعر");
    case Tax:
        return S::t("Tax", "الضريبة");
    case Total:
        return S::t("Total", "الإجمالي");
    case Expires:
        return S::t("Expires", "ينتهي");
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------------------
// View

BuyLinesTable::BuyLinesTable(QWidget *parent)
    : LinesTable(QStringLiteral("buyLinesTable"), new BuyLinesModel,
                 {
                     {Column::Number, 44},
                     {Column::Name},
                     {Column::Quantity},
                     {Column::Amount, 0, Theme::primary},
                     {Column::Amount, 0, Theme::shade(Swatch::Grey, 800)},
                     {Column::Amount, 0, Theme::shade(Swatch::Grey, 900), true},
                     {Column::Own},
                     {Column::Delete, 56},
                 },
                 48, parent)
    , m_model(static_cast<BuyLinesModel *>(baseModel()))
{
    // The column list above follows BuyLinesModel::Column position by position: the three amounts
    // are price, tax and total, and the Own column is Expires. A column added to one needs its
    // place in the other.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSwipeToRemove(true);
    applyColumnWidths();
}

void BuyLinesTable::setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered)
{
    // Ended first, so that a swipe in progress is not left on a row that the reset replaces.
    endSwipe();
    m_model->setLines(lines, expiryOffered);
    applyColumnWidths();
}

void BuyLinesTable::lineCellActivated(int row, int column)
{
    switch (column) {
    case BuyLinesModel::Quantity:
        Q_EMIT quantityChangeRequested(row);
        break;
    case BuyLinesModel::Price:
        Q_EMIT priceChangeRequested(row);
        break;
    case BuyLinesModel::Expires:
        // A row showing the dash takes no tap.
        if (m_model->expiryOffered(row))
            Q_EMIT expiryChangeRequested(row);
        break;
    default:
        break;
    }
}

bool BuyLinesTable::paintCell(QPainter *painter, const QRect &r, const QModelIndex &index, const QFont &font) const
{
    // False leaves the cell to LinesTable; true means it has been painted in full here.
    if (index.column() != BuyLinesModel::Expires)
        return false;
    // A dash where the item asks for no expiry date; else the date, or the request to set
    // one, in a tinted rounded box.
    const QString text = index.data().toString();
    QFont f = font;
    if (!index.data(BuyLinesModel::ExpiryOfferedRole).toBool()) {
        painter->setFont(f);
        painter->setPen(Theme::shade(Swatch::Grey, 500));
        painter->drawText(r, Qt::AlignCenter, text);
        return true;
    }
    const bool dated = index.data(BuyLinesModel::HasExpiryDateRole).toBool();
    // Two pixels smaller than the table's font but never below 10: 15 gives 13, 11 gives 10. A
    // font sized in points reports -1 and so gets 10.
    f.setPixelSize(std::max(10, f.pixelSize() - 2));
    f.setBold(true);
    painter->setFont(f);
    const QColor colour = dated ? Theme::primary : Theme::shade(Swatch::Orange, 800);
    const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width() - 20);
    // The box is the text plus 16, kept 8 inside the cell. In a cell 120 wide, a text of 60 gives
    // a box of 76; a text at its limit of 100 would give 116 and is cut to 112.
    const int w = std::min(r.width() - 8, QFontMetrics(f).horizontalAdvance(shown) + 16);
    const QRectF box(r.center().x() - w / 2.0, r.center().y() - 13, w, 26);
    QColor tint = colour;
    tint.setAlpha(28);
    painter->setPen(QPen(QColor(colour.red(), colour.green(), colour.blue(), 90), 1));
    painter->setBrush(tint);
    painter->drawRoundedRect(box, 6, 6);
    painter->setPen(colour);
    painter->drawText(box, Qt::AlignCenter, shown);
    return true;
}
