/*
 * Presents the invoice's lines as a table and turns taps on its cells into requests. The model
 * formats each line into cell text and extra roles, while the view decides which columns act as
 * buttons and paints the discounted price and the add-ons button itself. Requests carry the line's
 * key instead of its row, and the handlers here change no line: new contents arrive through
 * setLines. The add-ons column depends on the additive items, being hidden while there are none,
 * and column widths are applied again after the lines or that column change.
 */
#include "screens/selling/invoice_lines_table.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/change_quantity.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------
// Model

InvoiceLinesModel::InvoiceLinesModel(QObject *parent) : LinesModel(ColumnCount, parent) {}

// Replaces the whole list in a model reset, so indexes obtained earlier are no longer valid
// afterwards.
void InvoiceLinesModel::setLines(const QList<SellItem> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

// A full reset, because the add-on names of any row may change with this list even though the
// lines do not.
void InvoiceLinesModel::setAdditiveItems(const std::vector<Item> &items)
{
    beginResetModel();
    m_additives = items;
    endResetModel();
}

// The call is qualified because this one-argument overload hides the base class's version of the
// same name.
QString InvoiceLinesModel::nameText(const SellItem &line)
{
    return LinesModel::nameText(line.displayName(), line.unitDisplayName());
}

// Names follow the order of the additive items, not the order in which they were added to the
// line. An extra that is not among those items is skipped, so a line with three extras, one of
// them unknown, gives two names while AddonCountRole still says 3.
QString InvoiceLinesModel::addonNames(const SellItem &line) const
{
    QStringList names;
    for (const Item &add : m_additives) {
        if (add.id && line.extras.contains(*add.id))
            names.append(add.displayName());
    }
    return names.join(QStringLiteral(", "));
}

// The row is used without a range check, so callers must pass one that exists in the current
// lines.
QVariant InvoiceLinesModel::lineData(int row, int column, int role) const
{
    const SellItem &line = m_lines[row];
    switch (role) {
    case LineRole:
        return QVariant::fromValue(line.lineKey);
    case AddonNamesRole:
        return addonNames(line);
    case AddonCountRole:
        return int(line.extras.size());
    case Qt::DisplayRole:
        switch (column) {
        case Name:
            return nameText(line);
        case Quantity:
            return ChangeQuantity::initialText(line.qty);
        case Price:
            // The price after the discount; paintCell reads the original price from the line
            // itself when it has to show both.
            return DoubleActions::formatCurrency(line.priceAfterDiscount());
        case Total:
            return DoubleActions::formatCurrency(line.totalPrice());
        case Additives:
            return line.extras.isEmpty() ? QString() : QString::number(line.extras.size());
        default:
            return {};
        }
    default:
        return {};
    }
}

// The add-ons column falls to the default and has a blank heading, as do the other columns not
// listed.
QString InvoiceLinesModel::heading(int column) const
{
    switch (column) {
    case Name:
        return S::t("Name", "الإسم");
    case Quantity:
        return S::t("Quantity", "كمية");
    case Price:
        return S::t("Price", "السعر");
    case Total:
        return S::t("Total", "الإجمالي");
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------------------
// The price options dialog

namespace {

// The choice between the price edit and the discount edit of a line.
class PriceOptionsDialog : public OverlayDialog
{
public:
    // The answer leaves through the two callbacks and not through the closing value: each exit
    // closes with NoValue, and cancelling runs neither callback.
    PriceOptionsDialog(std::function<void()> onChangePrice, std::function<void()> onChangeDiscount, QWidget *parent)
        : OverlayDialog(parent)
    {
        setObjectName(QStringLiteral("priceOptionsDialog"));
        setCardWidthRange(320, 400);
        setOpeningAnimation(200, QEasingCurve::OutCubic, 0.9, 200, QEasingCurve::OutBack);
        card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
        auto *layout = new QVBoxLayout(card());
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(16);
        auto *cards = new QHBoxLayout;
        cards->setSpacing(12);
        // Builds one gradient button and wires its action, but leaves placing it to the caller.
        // The action is copied into the click handler, as the parameter itself is gone once this
        // lambda returns.
        auto option = [this](const QString &name, const QString &text, const QString &from, const QString &to,
                             std::function<void()> action) {
            auto *button = new QPushButton(text);
            button->setObjectName(name);
            button->setMinimumHeight(120);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 15px; font-weight: 700; border: none;"
                                                 " border-radius: 16px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                                 " stop:0 %1, stop:1 %2); }"
                                                 "QPushButton:hover { border: 2px solid rgba(255,255,255,120); }")
                                      .arg(from, to));
            connect(button, &QPushButton::clicked, this, [this, action] {
                QPointer<PriceOptionsDialog> self(this);
                // The choice is closed before the action runs, so the edit that follows is
                // requested after this dialog has been told to close.
                done(NoValue);
                action();
            });
            return button;
        };
        cards->addWidget(option(QStringLiteral("changePriceOption"), S::t("Change Price", "تغيير السعر"),
                                QStringLiteral("#3F51B5"), QStringLiteral("#7E57C2"), std::move(onChangePrice)));
        cards->addWidget(option(QStringLiteral("changeDiscountOption"), S::t("Change Discount", "تغيير الخصم"),
                                QStringLiteral("#43A047"), QStringLiteral("#26A69A"), std::move(onChangeDiscount)));
        // Joining the card's layout also gives the two buttons their parent widget, which they
        // lack until this point.
        layout->addLayout(cards);
        auto *cancel = new QPushButton(S::t("Cancel", "إلغاء"));
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setMinimumHeight(48);
        cancel->setCursor(Qt::PointingHandCursor);
        cancel->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; color: %2;"
                                             " font-size: 15px; font-weight: 600; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
        connect(cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
        layout->addWidget(cancel);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// View

InvoiceLinesTable::InvoiceLinesTable(QWidget *parent)
    : LinesTable(QStringLiteral("invoiceLinesTable"), new InvoiceLinesModel,
                 {
                     {Column::Number, 40},
                     {Column::Name},
                     {Column::Quantity},
                     {Column::Amount, 0, Theme::primary},
                     {Column::Amount, 0, Theme::shade(Swatch::Grey, 900)},
                     {Column::Own, 50},
                     {Column::Delete, 50},
                 },
                 50, parent)
    , m_model(static_cast<InvoiceLinesModel *>(baseModel()))
{
    setMouseTracking(true);
    // A line dragged towards the start side past the threshold goes, as the delete icon does.
    setSwipeToRemove(true);
    // Hidden from the start, as no additive items are known yet; setAdditiveItems shows it once it
    // receives some.
    setColumnHidden(InvoiceLinesModel::Additives, true);
    // Comes after the column is hidden, so the widths are worked out for the columns that remain
    // visible.
    applyColumnWidths();
}

void InvoiceLinesTable::setLines(const QList<SellItem> &lines)
{
    m_model->setLines(lines);
    applyColumnWidths();
}

// The column's visibility is settled before the widths are applied; in the other order they would
// be computed for the previous set of columns.
void InvoiceLinesTable::setAdditiveItems(const std::vector<Item> &items)
{
    m_model->setAdditiveItems(items);
    setColumnHidden(InvoiceLinesModel::Additives, items.empty());
    applyColumnWidths();
}

// Adds the add-ons column to those the base class already treats as buttons.
bool InvoiceLinesTable::isButtonColumn(int column) const
{
    return column == InvoiceLinesModel::Additives || LinesTable::isButtonColumn(column);
}

// The row must exist in the current lines. It is turned into the line's key at once, since a row
// number may point to another line after the next setLines.
void InvoiceLinesTable::lineCellActivated(int row, int column)
{
    const quint64 key = m_model->lines()[row].lineKey;
    switch (column) {
    case InvoiceLinesModel::Name:
    case InvoiceLinesModel::Additives:
        // A tap on the name opens the same add-ons request as the button, and does nothing when
        // there are no additive items to offer.
        if (m_model->hasAdditives())
            Q_EMIT additivesRequested(key);
        break;
    case InvoiceLinesModel::Quantity:
        Q_EMIT quantityChangeRequested(key);
        break;
    case InvoiceLinesModel::Price:
        showPriceOptionsDialog(key);
        break;
    default:
        break;
    }
}

void InvoiceLinesTable::showPriceOptionsDialog(quint64 key)
{
    // The dialog belongs to the window and not to this table, so the table may be destroyed while
    // the dialog is open; the guarded pointer then turns both callbacks into no-ops.
    QPointer<InvoiceLinesTable> self(this);
    auto *dialog = new PriceOptionsDialog(
        [self, key] {
            if (self)
                Q_EMIT self->priceChangeRequested(key);
        },
        [self, key] {
            if (self)
                Q_EMIT self->discountChangeRequested(key);
        },
        window());
    dialog->open();
}

// Returns true when the cell has been drawn here and false to leave it to the caller's ordinary
// painting.
bool InvoiceLinesTable::paintCell(QPainter *painter, const QRect &r, const QModelIndex &index, const QFont &font) const
{
    switch (index.column()) {
    case InvoiceLinesModel::Price: {
        // A discounted price: the price struck through above the price after the discount.
        const SellItem &line = m_model->lines()[index.row()];
        // Without a discount there is a single amount, which the ordinary painting takes from the
        // model's display text.
        if (line.discount <= 0)
            return false;
        const int lineSize = lineTextSize();
        const int smallSize = smallTextSize();
        QFont struck = font;
        struck.setPixelSize(smallSize);
        struck.setStrikeOut(true);
        painter->setFont(struck);
        QRect top = r;
        // The cell is split at its centre. In one 50 pixels high starting at 0 the centre is 24,
        // so after the 4 pixel insets the old price takes 4 to 24 and the new one 24 to 45.
        top.setBottom(r.center().y());
        paintAmount(painter, top.adjusted(0, 4, 0, 0), DoubleActions::formatCurrency(line.price),
                    Theme::shade(Swatch::Grey, 500), smallSize);
        // Puts back the normal font, or the lower amount would be struck through as well.
        painter->setFont(font);
        QRect bottom = r;
        bottom.setTop(r.center().y());
        // The display text is already the price after the discount, formatted by lineData.
        paintAmount(painter, bottom.adjusted(0, 0, 0, -4), index.data().toString(), Theme::shade(Swatch::Green, 700),
                    lineSize);
        return true;
    }
    case InvoiceLinesModel::Additives: {
        // The add-ons button, with the count of the line's add-ons on a badge.
        const QRect icon(r.center().x() - 12, r.center().y() - 12, 24, 24);
        painter->drawPixmap(icon, LineIcons::pixmap(LineIcon::Add, Theme::primary, 24));
        // Counts all the line's extras, including those that addonNames cannot name.
        const int count = index.data(InvoiceLinesModel::AddonCountRole).toInt();
        if (count > 0) {
            // Overlaps the icon's top right corner. For a 50 by 50 cell at 0,0 the icon spans 12
            // to 35 both ways, so the badge starts at x 29 and y 6 and is 16 wide and high.
            const QRectF badge(icon.right() - 6, icon.top() - 6, 16, 16);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::main(Swatch::Orange));
            painter->drawEllipse(badge);
            QFont bf = font;
            bf.setPixelSize(10);
            bf.setBold(true);
            painter->setFont(bf);
            // Text is drawn with the pen, which was switched off to give the badge no outline;
            // without setting it again the count would not appear.
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, QString::number(count));
        }
        return true;
    }
    default:
        return false;
    }
}
