#include "screens/purchases/buy_lines_table.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/change_quantity.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------
// Model

BuyLinesModel::BuyLinesModel(QObject *parent) : QAbstractTableModel(parent) {}

void BuyLinesModel::setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered)
{
    beginResetModel();
    m_lines = lines;
    m_expiryOffered = expiryOffered;
    endResetModel();
}

QString BuyLinesModel::nameText(const BuyItem &line)
{
    const QString unit = line.unitDisplayName();
    return line.displayName() + QLatin1Char(' ') + (unit.isEmpty() ? QString() : QLatin1Char('(') + unit + QLatin1Char(')'));
}

QString BuyLinesModel::expiryText(const QDateTime &date)
{
    const QDate day = date.date();
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

int BuyLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max<int>(kMinRows, int(m_lines.size()) + 1);
}

int BuyLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BuyLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (row >= m_lines.size()) {
        if (role == IsAddItemRowRole)
            return row == m_lines.size();
        if (role == Qt::DisplayRole && row == m_lines.size() && index.column() == Name)
            return S::t("Add Item", "أضف منتج");
        return {};
    }
    const BuyItem &line = m_lines[row];
    switch (role) {
    case IsAddItemRowRole:
        return false;
    case ExpiryOfferedRole:
        return expiryOffered(row);
    case HasExpiryDateRole:
        return line.expiryDate.has_value();
    case Qt::DisplayRole:
        switch (index.column()) {
        case Number:
            return QString::number(row + 1);
        case Name:
            return nameText(line);
        case Quantity:
            return ChangeQuantity::initialText(line.qty);
        case Price:
            return DoubleActions::formatCurrency(line.price);
        case Tax:
            return DoubleActions::formatCurrency(line.tax);
        case Total:
            return DoubleActions::formatCurrency((line.price + line.tax) * line.qty);
        case Expires:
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

QVariant BuyLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Number:
        return QStringLiteral("#");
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

void BuyLinesModel::retranslate()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// ---------------------------------------------------------------------------------------
// Painting of the cells

namespace {

class BuyLinesDelegate : public QStyledItemDelegate
{
public:
    explicit BuyLinesDelegate(BuyLinesTable *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = static_cast<const BuyLinesModel *>(index.model());
        const int row = index.row();
        const int lineCount = int(model->lines().size());
        QRect r = option.rect;
        const bool rtl = option.direction == Qt::RightToLeft;
        const int windowHeight = m_view->window() ? m_view->window()->height() : 800;
        const int lineSize = std::max(11, int(windowHeight * 0.016));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A line dragged aside is drawn moved towards the start, over an opaque ground.
        if (row == m_view->swipeRow()) {
            painter->translate(rtl ? m_view->swipeDistance() : -m_view->swipeDistance(), 0);
            painter->fillRect(r, Qt::white);
        }
        if (row < lineCount && row % 2 == 0)
            painter->fillRect(r, QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 14));
        painter->setPen(QColor(0, 0, 0, 25));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        // The painter follows the view's direction: AlignLeft is the start side.
        const Qt::Alignment start = Qt::AlignLeft;
        QFont f = painter->font();
        f.setPixelSize(lineSize);

        if (row >= lineCount) {
            if (row == lineCount && index.column() == BuyLinesModel::Name) {
                f.setItalic(true);
                painter->setFont(f);
                painter->setPen(Theme::shade(Swatch::Grey, 500));
                const QRect icon(rtl ? r.right() - 28 : r.left() + 6, r.center().y() - 10, 20, 20);
                painter->drawPixmap(icon, LineIcons::pixmap(LineIcon::Add, Theme::shade(Swatch::Grey, 500), 20));
                const QRect text = rtl ? r.adjusted(4, 0, -34, 0) : r.adjusted(34, 0, -4, 0);
                painter->drawText(text, start | Qt::AlignVCenter, index.data().toString());
            }
            painter->restore();
            return;
        }
        const QString text = index.data().toString();
        switch (index.column()) {
        case BuyLinesModel::Number:
            painter->setFont(f);
            painter->setPen(Theme::shade(Swatch::Grey, 900));
            painter->drawText(r, Qt::AlignCenter, text);
            break;
        case BuyLinesModel::Name: {
            f.setBold(true);
            painter->setFont(f);
            painter->setPen(Theme::shade(Swatch::Grey, 900));
            const QRect inner = r.adjusted(8, 2, -8, -2);
            painter->drawText(inner, start | Qt::AlignVCenter, QFontMetrics(f).elidedText(text, Qt::ElideRight, inner.width()));
            break;
        }
        case BuyLinesModel::Quantity: {
            painter->setFont(f);
            const int w = std::min(r.width() - 12, QFontMetrics(f).horizontalAdvance(text) + 24);
            const QRectF box(r.center().x() - w / 2.0, r.center().y() - 15, w, 30);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 30));
            painter->drawRoundedRect(box, 8, 8);
            painter->setPen(Theme::primaryDark);
            painter->drawText(box, Qt::AlignCenter, text);
            break;
        }
        case BuyLinesModel::Price:
            painter->setFont(f);
            drawAmount(painter, r, text, Theme::primary, lineSize);
            break;
        case BuyLinesModel::Tax:
            painter->setFont(f);
            drawAmount(painter, r, text, Theme::shade(Swatch::Grey, 800), lineSize);
            break;
        case BuyLinesModel::Total:
            f.setBold(true);
            painter->setFont(f);
            drawAmount(painter, r, text, Theme::shade(Swatch::Grey, 900), lineSize);
            break;
        case BuyLinesModel::Expires:
            paintExpiry(painter, r, index, f);
            break;
        case BuyLinesModel::Actions: {
            const QRectF round(r.center().x() - 16, r.center().y() - 16, 32, 32);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::shade(Swatch::Red, 50));
            painter->drawEllipse(round);
            Glyphs::paint(*painter, round.adjusted(7, 7, -7, -7), Glyph::Delete, Theme::shade(Swatch::Red, 600));
            break;
        }
        default:
            break;
        }
        painter->restore();
    }

private:
    static void paintExpiry(QPainter *painter, const QRect &r, const QModelIndex &index, QFont f)
    {
        const QString text = index.data().toString();
        if (!index.data(BuyLinesModel::ExpiryOfferedRole).toBool()) {
            painter->setFont(f);
            painter->setPen(Theme::shade(Swatch::Grey, 500));
            painter->drawText(r, Qt::AlignCenter, text);
            return;
        }
        const bool dated = index.data(BuyLinesModel::HasExpiryDateRole).toBool();
        f.setPixelSize(std::max(10, f.pixelSize() - 2));
        f.setBold(true);
        painter->setFont(f);
        const QColor colour = dated ? Theme::primary : Theme::shade(Swatch::Orange, 800);
        const QString shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width() - 20);
        const int w = std::min(r.width() - 8, QFontMetrics(f).horizontalAdvance(shown) + 16);
        const QRectF box(r.center().x() - w / 2.0, r.center().y() - 13, w, 26);
        QColor tint = colour;
        tint.setAlpha(28);
        painter->setPen(QPen(QColor(colour.red(), colour.green(), colour.blue(), 90), 1));
        painter->setBrush(tint);
        painter->drawRoundedRect(box, 6, 6);
        painter->setPen(colour);
        painter->drawText(box, Qt::AlignCenter, shown);
    }

    // The amount centred, followed by the currency symbol (before it right to left).
    static void drawAmount(QPainter *painter, const QRect &r, const QString &text, const QColor &color, int size)
    {
        const QFontMetrics fm(painter->font());
        const int symbol = std::max(10, size * 3 / 4);
        const int width = fm.horizontalAdvance(text) + 4 + symbol;
        const bool rtl = painter->layoutDirection() == Qt::RightToLeft;
        const int x = r.center().x() - width / 2;
        painter->setPen(color);
        const QRect textRect(rtl ? x + symbol + 4 : x, r.top(), fm.horizontalAdvance(text) + 1, r.height());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
        const QRectF symRect(rtl ? x : x + fm.horizontalAdvance(text) + 4, r.center().y() - symbol / 2.0, symbol, symbol);
        CurrencySymbol::paint(*painter, symRect, color);
    }

    BuyLinesTable *m_view;
};

} // namespace

// ---------------------------------------------------------------------------------------
// View

BuyLinesTable::BuyLinesTable(QWidget *parent) : QTableView(parent), m_model(new BuyLinesModel(this))
{
    setObjectName(QStringLiteral("buyLinesTable"));
    setModel(m_model);
    setItemDelegate(new BuyLinesDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(48);
    horizontalHeader()->setFixedHeight(35);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setStyleSheet(QStringLiteral("QTableView#buyLinesTable { background: white; border: 1px solid %1; border-radius: 8px; }"
                                 "QHeaderView::section { background: %2; color: white; font-weight: 700; border: none;"
                                 " padding: 0 4px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)), Theme::cssColor(Theme::primary)));
    applyColumnWidths();
}

void BuyLinesTable::setLines(const QList<BuyItem> &lines, const QList<bool> &expiryOffered)
{
    endSwipe();
    m_model->setLines(lines, expiryOffered);
}

void BuyLinesTable::activateCell(int row, int column)
{
    const auto &lines = m_model->lines();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (row >= lines.size()) {
        Q_EMIT addItemRequested();
        return;
    }
    switch (column) {
    case BuyLinesModel::Quantity:
        Q_EMIT quantityChangeRequested(row);
        break;
    case BuyLinesModel::Price:
        Q_EMIT priceChangeRequested(row);
        break;
    case BuyLinesModel::Expires:
        if (m_model->expiryOffered(row))
            Q_EMIT expiryChangeRequested(row);
        break;
    case BuyLinesModel::Actions:
        Q_EMIT removeRequested(row);
        break;
    default:
        break;
    }
}

void BuyLinesTable::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    m_pressRow = event->button() == Qt::LeftButton ? rowAt(m_pressAt.y()) : -1;
    endSwipe();
    QTableView::mousePressEvent(event);
}

void BuyLinesTable::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || m_pressRow < 0 || m_pressRow >= m_model->lines().size())
        return;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    // Towards the start side: to the left, or to the right in a right-to-left layout.
    const int towardsStart = layoutDirection() == Qt::RightToLeft ? moved.x() : -moved.x();
    if (m_swipeRow < 0 && (towardsStart < 8 || std::abs(moved.x()) <= std::abs(moved.y())))
        return;
    m_swipeRow = m_pressRow;
    m_swipeDistance = std::clamp(towardsStart, 0, viewport()->width());
    viewport()->update();
}

void BuyLinesTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swipeRow < 0) {
        QTableView::mouseReleaseEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index.isValid() && index.row() == m_pressRow)
            activateCell(index.row(), index.column());
        m_pressRow = -1;
        return;
    }
    // A swipe is no tap: the press is forgotten rather than released as a click.
    const int row = m_swipeRow;
    const bool far = m_swipeDistance >= viewport()->width() * kSwipeShare;
    m_pressRow = -1;
    endSwipe();
    setState(QAbstractItemView::NoState);
    if (far)
        Q_EMIT removeRequested(row);
}

void BuyLinesTable::endSwipe()
{
    if (m_swipeRow < 0)
        return;
    m_swipeRow = -1;
    m_swipeDistance = 0;
    viewport()->update();
}

void BuyLinesTable::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_swipeRow < 0 || m_swipeDistance <= 0)
        return;
    // The band the dragged line uncovers at the end side.
    const int top = rowViewportPosition(m_swipeRow);
    const int height = rowHeight(m_swipeRow);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect band(rtl ? 0 : viewport()->width() - m_swipeDistance, top, m_swipeDistance, height);
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(band, Theme::shade(Swatch::Red, 600));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    const QString text = S::t("Delete", "حذف");
    const int textWidth = QFontMetrics(f).horizontalAdvance(text);
    const int contentWidth = 20 + 6 + textWidth;
    // Icon and text at the end side of the band, as far in as the band allows.
    const int inset = 16;
    const int x = rtl ? band.left() + inset : band.right() - inset - contentWidth;
    const QRect icon(rtl ? x + textWidth + 6 : x, band.center().y() - 10, 20, 20);
    Glyphs::paint(p, icon, Glyph::Delete, Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRect(rtl ? x : x + 26, band.top(), textWidth + 1, band.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
}

void BuyLinesTable::retranslate()
{
    m_model->retranslate();
}

void BuyLinesTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void BuyLinesTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}

void BuyLinesTable::applyColumnWidths()
{
    // "#" and the delete button are fixed; the name takes three shares, the others one.
    const int fixed = 44 + 56;
    const int share = std::max(40, (viewport()->width() - fixed) / 8);
    setColumnWidth(BuyLinesModel::Number, 44);
    setColumnWidth(BuyLinesModel::Name, std::max(3 * share, viewport()->width() - fixed - 5 * share));
    for (const int column : {BuyLinesModel::Quantity, BuyLinesModel::Price, BuyLinesModel::Tax, BuyLinesModel::Total,
                             BuyLinesModel::Expires})
        setColumnWidth(column, share);
    setColumnWidth(BuyLinesModel::Actions, 56);
}
