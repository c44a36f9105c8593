#include "screens/selling/invoice_lines_table.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/change_quantity.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------
// Model

InvoiceLinesModel::InvoiceLinesModel(QObject *parent) : QAbstractTableModel(parent) {}

void InvoiceLinesModel::setLines(const QList<SellItem> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

void InvoiceLinesModel::setAdditiveItems(const std::vector<Item> &items)
{
    beginResetModel();
    m_additives = items;
    endResetModel();
}

QString InvoiceLinesModel::nameText(const SellItem &line)
{
    const QString unit = line.unitDisplayName();
    return line.displayName() + QLatin1Char(' ') + (unit.isEmpty() ? QString() : QLatin1Char('(') + unit + QLatin1Char(')'));
}

QString InvoiceLinesModel::addonNames(const SellItem &line) const
{
    QStringList names;
    for (const Item &add : m_additives) {
        if (add.id && line.extras.contains(*add.id))
            names.append(add.displayName());
    }
    return names.join(QStringLiteral(", "));
}

int InvoiceLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max<int>(kMinRows, int(m_lines.size()) + 1);
}

int InvoiceLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InvoiceLinesModel::data(const QModelIndex &index, int role) const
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
    const SellItem &line = m_lines[row];
    switch (role) {
    case LineRole:
        return QVariant::fromValue(line.lineKey);
    case AddonNamesRole:
        return addonNames(line);
    case AddonCountRole:
        return int(line.extras.size());
    case IsAddItemRowRole:
        return false;
    case Qt::DisplayRole:
        switch (index.column()) {
        case Number:
            return QString::number(row + 1);
        case Name:
            return nameText(line);
        case Quantity:
            return ChangeQuantity::initialText(line.qty);
        case Price:
            return line.discount > 0 ? DoubleActions::formatCurrency(line.price - line.discount)
                                     : DoubleActions::formatCurrency(line.price);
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

QVariant InvoiceLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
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
    case Total:
        return S::t("Total", "الإجمالي");
    default:
        return QString();
    }
}

void InvoiceLinesModel::retranslate()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// ---------------------------------------------------------------------------------------
// Painting of the cells

namespace {

// The lines' texts are sized from the window's height: 1.6 % of it, the second line of a
// name and a struck-through price 1.2 %.
int lineTextSize(const QWidget *view)
{
    const int windowHeight = view->window() ? view->window()->height() : 800;
    return std::max(11, int(windowHeight * 0.016));
}
int smallTextSize(const QWidget *view)
{
    const int windowHeight = view->window() ? view->window()->height() : 800;
    return std::max(9, int(windowHeight * 0.012));
}
int symbolSize(int textSize)
{
    return std::max(10, textSize * 3 / 4);
}
// The width an amount takes followed by the currency symbol, in the font given.
int amountWidth(const QFont &font, const QString &text, int textSize)
{
    return QFontMetrics(font).horizontalAdvance(text) + 4 + symbolSize(textSize);
}
// Room left on each side of a cell's content.
constexpr int kCellPadding = 6;

class InvoiceLinesDelegate : public QStyledItemDelegate
{
public:
    explicit InvoiceLinesDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = static_cast<const InvoiceLinesModel *>(index.model());
        const int row = index.row();
        const QRect r = option.rect;
        const bool rtl = option.direction == Qt::RightToLeft;
        const int lineSize = lineTextSize(m_view);
        const int smallSize = smallTextSize(m_view);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (row < model->lines().size() && row % 2 == 0)
            painter->fillRect(r, QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 14));
        // The rule under the row as whole pixels: a row painted in parts (under a toast, say)
        // comes out as one painted at once.
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0, 0, 0, 25));
        // The painter follows the view's direction: AlignLeft is the start side.
        const Qt::Alignment start = Qt::AlignLeft;

        if (row >= model->lines().size()) {
            if (row == model->lines().size() && index.column() == InvoiceLinesModel::Name) {
                QFont f = painter->font();
                f.setItalic(true);
                f.setPixelSize(lineSize);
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
        const SellItem &line = model->lines()[row];
        QFont f = painter->font();
        f.setPixelSize(lineSize);
        switch (index.column()) {
        case InvoiceLinesModel::Number:
        case InvoiceLinesModel::Total:
            painter->setFont(f);
            painter->setPen(Theme::shade(Swatch::Grey, 900));
            if (index.column() == InvoiceLinesModel::Total) {
                drawAmount(painter, r, index.data().toString(), Theme::shade(Swatch::Grey, 900), lineSize);
            } else {
                painter->drawText(r, Qt::AlignCenter, index.data().toString());
            }
            break;
        case InvoiceLinesModel::Name: {
            f.setBold(true);
            painter->setFont(f);
            painter->setPen(Theme::shade(Swatch::Grey, 900));
            const QRect inner = r.adjusted(8, 2, -8, -2);
            const QString addons = index.data(InvoiceLinesModel::AddonNamesRole).toString();
            QFontMetrics fm(f);
            if (addons.isEmpty()) {
                painter->drawText(inner, start | Qt::AlignVCenter,
                                  fm.elidedText(index.data().toString(), Qt::ElideRight, inner.width()));
            } else {
                QRect top = inner;
                top.setHeight(inner.height() * 3 / 5);
                painter->drawText(top, start | Qt::AlignBottom,
                                  fm.elidedText(index.data().toString(), Qt::ElideRight, inner.width()));
                QFont sf = f;
                sf.setBold(false);
                sf.setPixelSize(smallSize);
                painter->setFont(sf);
                painter->setPen(Theme::shade(Swatch::Orange, 800));
                QRect bottom = inner;
                bottom.setTop(top.bottom() + 1);
                painter->drawText(bottom, start | Qt::AlignTop,
                                  QFontMetrics(sf).elidedText(addons, Qt::ElideRight, inner.width()));
            }
            break;
        }
        case InvoiceLinesModel::Quantity: {
            painter->setFont(f);
            const QString text = index.data().toString();
            const int w = std::min(r.width() - 12, QFontMetrics(f).horizontalAdvance(text) + 24);
            const QRectF box(r.center().x() - w / 2.0, r.center().y() - 15, w, 30);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 30));
            painter->drawRoundedRect(box, 8, 8);
            painter->setPen(Theme::primaryDark);
            painter->drawText(box, Qt::AlignCenter, text);
            break;
        }
        case InvoiceLinesModel::Price: {
            if (line.discount > 0) {
                QFont sf = f;
                sf.setPixelSize(smallSize);
                sf.setStrikeOut(true);
                painter->setFont(sf);
                QRect top = r;
                top.setBottom(r.center().y());
                drawAmount(painter, top.adjusted(0, 4, 0, 0), DoubleActions::formatCurrency(line.price),
                           Theme::shade(Swatch::Grey, 500), smallSize);
                painter->setFont(f);
                QRect bottom = r;
                bottom.setTop(r.center().y());
                drawAmount(painter, bottom.adjusted(0, 0, 0, -4), index.data().toString(), Theme::shade(Swatch::Green, 700),
                           lineSize);
            } else {
                painter->setFont(f);
                drawAmount(painter, r, index.data().toString(), Theme::primary, lineSize);
            }
            break;
        }
        case InvoiceLinesModel::Additives: {
            const QRect icon(r.center().x() - 12, r.center().y() - 12, 24, 24);
            painter->drawPixmap(icon, LineIcons::pixmap(LineIcon::Add, Theme::primary, 24));
            const int count = index.data(InvoiceLinesModel::AddonCountRole).toInt();
            if (count > 0) {
                const QRectF badge(icon.right() - 6, icon.top() - 6, 16, 16);
                painter->setPen(Qt::NoPen);
                painter->setBrush(Theme::main(Swatch::Orange));
                painter->drawEllipse(badge);
                QFont bf = f;
                bf.setPixelSize(10);
                bf.setBold(true);
                painter->setFont(bf);
                painter->setPen(Qt::white);
                painter->drawText(badge, Qt::AlignCenter, QString::number(count));
            }
            break;
        }
        case InvoiceLinesModel::Actions: {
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
    // The amount centred, followed by the currency symbol (before it right to left); in a
    // smaller type when the column is too narrow for it, never over its neighbours.
    static void drawAmount(QPainter *painter, const QRect &r, const QString &text, const QColor &color, int size)
    {
        QFont font = painter->font();
        while (size > 8 && amountWidth(font, text, size) > r.width() - 2 * kCellPadding) {
            --size;
            font.setPixelSize(size);
        }
        painter->setFont(font);
        const QFontMetrics fm(font);
        const int symbol = symbolSize(size);
        const int width = fm.horizontalAdvance(text) + 4 + symbol;
        const bool rtl = painter->layoutDirection() == Qt::RightToLeft;
        int x = r.center().x() - width / 2;
        painter->setPen(color);
        const QRect textRect(rtl ? x + symbol + 4 : x, r.top(), fm.horizontalAdvance(text) + 1, r.height());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
        const QRectF symRect(rtl ? x : x + fm.horizontalAdvance(text) + 4, r.center().y() - symbol / 2.0, symbol, symbol);
        CurrencySymbol::paint(*painter, symRect, color);
    }

    QTableView *m_view;
};

// The choice between the price edit and the discount edit of a line.
class PriceOptionsDialog : public OverlayDialog
{
public:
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
                done(NoValue);
                action();
            });
            return button;
        };
        cards->addWidget(option(QStringLiteral("changePriceOption"), S::t("Change Price", "تغيير السعر"),
                                QStringLiteral("#3F51B5"), QStringLiteral("#7E57C2"), std::move(onChangePrice)));
        cards->addWidget(option(QStringLiteral("changeDiscountOption"), S::t("Change Discount", "تغيير الخصم"),
                                QStringLiteral("#43A047"), QStringLiteral("#26A69A"), std::move(onChangeDiscount)));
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

InvoiceLinesTable::InvoiceLinesTable(QWidget *parent) : QTableView(parent), m_model(new InvoiceLinesModel(this))
{
    setObjectName(QStringLiteral("invoiceLinesTable"));
    setModel(m_model);
    setItemDelegate(new InvoiceLinesDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(50);
    horizontalHeader()->setFixedHeight(35);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setStyleSheet(QStringLiteral("QTableView#invoiceLinesTable { background: white; border: 1px solid %1; border-radius: 8px; }"
                                 "QHeaderView::section { background: %2; color: white; font-weight: 700; border: none;"
                                 " padding: 0 4px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)), Theme::cssColor(Theme::primary)));
    setColumnHidden(InvoiceLinesModel::Additives, true);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) { activateCell(index.row(), index.column()); });
    applyColumnWidths();
}

void InvoiceLinesTable::setLines(const QList<SellItem> &lines)
{
    m_model->setLines(lines);
    applyColumnWidths();
}

void InvoiceLinesTable::setAdditiveItems(const std::vector<Item> &items)
{
    m_model->setAdditiveItems(items);
    setColumnHidden(InvoiceLinesModel::Additives, items.empty());
    applyColumnWidths();
}

void InvoiceLinesTable::activateCell(int row, int column)
{
    const auto &lines = m_model->lines();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (row >= lines.size()) {
        Q_EMIT addItemRequested();
        return;
    }
    const quint64 key = lines[row].lineKey;
    switch (column) {
    case InvoiceLinesModel::Name:
        if (m_model->hasAdditives())
            Q_EMIT additivesRequested(key);
        break;
    case InvoiceLinesModel::Quantity:
        Q_EMIT quantityChangeRequested(key);
        break;
    case InvoiceLinesModel::Price:
        showPriceOptionsDialog(key);
        break;
    case InvoiceLinesModel::Additives:
        if (m_model->hasAdditives())
            Q_EMIT additivesRequested(key);
        break;
    case InvoiceLinesModel::Actions:
        Q_EMIT removeRequested(row);
        break;
    default:
        break;
    }
}

void InvoiceLinesTable::showPriceOptionsDialog(quint64 key)
{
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

void InvoiceLinesTable::retranslate()
{
    m_model->retranslate();
    applyColumnWidths();
}

void InvoiceLinesTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void InvoiceLinesTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}

int InvoiceLinesTable::contentWidth(int column) const
{
    QFont font = this->font();
    const int size = lineTextSize(this);
    font.setPixelSize(size);
    int widest = horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < m_model->lines().size(); ++row) {
        const QString text = m_model->index(row, column).data().toString();
        switch (column) {
        case InvoiceLinesModel::Quantity:
            // The figure in its tinted box.
            widest = std::max(widest, QFontMetrics(font).horizontalAdvance(text) + 24 + 2 * kCellPadding);
            break;
        case InvoiceLinesModel::Price:
        case InvoiceLinesModel::Total:
            widest = std::max(widest, amountWidth(font, text, size) + 2 * kCellPadding);
            break;
        default:
            break;
        }
    }
    return widest;
}

void InvoiceLinesTable::applyColumnWidths()
{
    // The name takes three shares and the figures one each, as far as the figures and
    // their headings fit; a figure's column is never narrower than what it shows, and
    // the name gives up the difference (its text is cut with an ellipsis).
    const int fixed = 40 + 50 + (isColumnHidden(InvoiceLinesModel::Additives) ? 0 : 50);
    const int free = viewport()->width() - fixed;
    const int share = std::max(30, free / 6);
    int figures[3] = {share, share, share};
    const int columns[3] = {InvoiceLinesModel::Quantity, InvoiceLinesModel::Price, InvoiceLinesModel::Total};
    for (int i = 0; i < 3; ++i)
        figures[i] = std::max(share, contentWidth(columns[i]));
    setColumnWidth(InvoiceLinesModel::Number, 40);
    setColumnWidth(InvoiceLinesModel::Name, std::max(kMinNameWidth, free - figures[0] - figures[1] - figures[2]));
    for (int i = 0; i < 3; ++i)
        setColumnWidth(columns[i], figures[i]);
    setColumnWidth(InvoiceLinesModel::Additives, 50);
    setColumnWidth(InvoiceLinesModel::Actions, 50);
}
