/*
 * Shows the lines of a document as a table in which a tap or a swipe asks for a change. The model
 * puts an "Add Item" row and blank filler rows after the real lines, the delegate paints every
 * cell itself, and the view works out column widths and tells taps from swipes. lineCount(),
 * lineData() and heading() supply the contents, while paintCell() and lineCellActivated() take
 * what the common column kinds do not cover. The view removes and adds nothing: it emits
 * removeRequested() or addItemRequested() and leaves the lines to the owner.
 */
#include "widgets/lines_table.h"

#include "l10n/s.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------
// Model

LinesModel::LinesModel(int columnCount, QObject *parent) : QAbstractTableModel(parent), m_columnCount(columnCount) {}

// "Tea" with the unit "box" gives "Tea (box)"; an empty unit leaves the name followed by the
// joining space.
QString LinesModel::nameText(const QString &name, const QString &unit)
{
    return name + QLatin1Char(' ') + (unit.isEmpty() ? QString() : QLatin1Char('(') + unit + QLatin1Char(')'));
}

// One row more than the lines, for "Add Item", and never fewer than kMinRows, so a short document
// still fills the table. A valid parent answers 0 because cells have no children.
int LinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(kMinRows, lineCount() + 1);
}

int LinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant LinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int lines = lineCount();
    // Rows from here on are not lines, and lineData() must not be asked about them. The first is
    // the "Add Item" row, with text in the name column only; those after it stay blank.
    if (row >= lines) {
        if (role == IsAddItemRowRole)
            return row == lines;
        if (role == Qt::DisplayRole && row == lines && index.column() == NameColumn)
            return S::t("Add Item", "أضف منتج");
        return {};
    }
    if (role == IsAddItemRowRole)
        return false;
    // Counted from the position rather than stored, so the numbers close up when a line goes.
    // Other roles of this column still reach lineData().
    if (role == Qt::DisplayRole && index.column() == NumberColumn)
        return QString::number(row + 1);
    return lineData(row, index.column(), role);
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == NumberColumn)
        return QStringLiteral("#");
    return heading(section);
}

void LinesModel::retranslate()
{
    // Headings and cells are fetched when they are shown, so announcing a change is enough to
    // bring in the new language.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_columnCount - 1));
}

// ---------------------------------------------------------------------------------------
// Painting of the cells

namespace {

// Three quarters of the text size but at least 10: text of 16 gets a symbol of 12, text of 12 gets
// 10 instead of 9.
int currencySymbolSize(int textSize)
{
    return std::max(10, textSize * 3 / 4);
}
// What the currency symbol adds after an amount's figure.
int currencyMarkWidth(int textSize)
{
    return 4 + currencySymbolSize(textSize);
}
// The width an amount takes followed by the currency symbol, in the font given.
int amountInkWidth(const QFont &font, const QString &text, int textSize)
{
    return QFontMetrics(font).horizontalAdvance(text) + currencyMarkWidth(textSize);
}
// Room left on each side of a cell's content.
constexpr int kCellPadding = 6;
// What the tinted box of a quantity adds to its figure.
constexpr int kQuantityBox = 24;

} // namespace

// Paints whole cells without the base class, so no selection, hover or focus look from the style
// appears. It sorts rows into lines, the "Add Item" row and fillers, and hands the lines to
// LinesTable::paintLineCell().
class LinesDelegate : public QStyledItemDelegate
{
public:
    explicit LinesDelegate(LinesTable *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const int lines = m_view->m_model->lineCount();
        const QRect r = option.rect;
        const bool rtl = option.direction == Qt::RightToLeft;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A line dragged aside is drawn moved towards the start, over an opaque ground.
        if (row == m_view->swipeRow()) {
            // Moving the painter instead of the rectangle shifts everything drawn for this cell,
            // up to restore(). The other cells of the row are moved in their own calls.
            painter->translate(rtl ? m_view->swipeDistance() : -m_view->swipeDistance(), 0);
            painter->fillRect(r, Qt::white);
        }
        if (row < lines && row % 2 == 0)
            painter->fillRect(r, QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 14));
        // The rule under the row as whole pixels: a row painted in parts (under a toast, say)
        // comes out as one painted at once.
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0, 0, 0, 25));

        if (row >= lines) {
            if (row == lines && index.column() == LinesModel::NameColumn) {
                QFont f = painter->font();
                f.setItalic(true);
                f.setPixelSize(m_view->lineTextSize());
                painter->setFont(f);
                painter->setPen(Theme::shade(Swatch::Grey, 500));
                // Left to right, the icon takes 6 to 26 from the edge and the text starts at 34.
                // The painter does not mirror rectangles, so the right-to-left places are worked
                // out by hand.
                const QRect icon(rtl ? r.right() - 28 : r.left() + 6, r.center().y() - 10, 20, 20);
                painter->drawPixmap(icon, LineIcons::pixmap(LineIcon::Add, Theme::shade(Swatch::Grey, 500), 20));
                const QRect text = rtl ? r.adjusted(4, 0, -34, 0) : r.adjusted(34, 0, -4, 0);
                // The painter follows the view's direction: AlignLeft is the start side.
                painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
            }
        } else {
            m_view->paintLineCell(painter, r, index);
        }
        painter->restore();
    }

private:
    LinesTable *m_view;
};

// Draws one cell of a real line. paintCell() is asked first, with the font already sized, and by
// answering true takes the cell over entirely. Pen, brush and font may be left changed, since the
// delegate restores the painter afterwards.
void LinesTable::paintLineCell(QPainter *painter, const QRect &r, const QModelIndex &index) const
{
    QFont f = painter->font();
    f.setPixelSize(lineTextSize());
    if (paintCell(painter, r, index, f))
        return;
    // The painter follows the view's direction: AlignLeft is the start side.
    const Qt::Alignment start = Qt::AlignLeft;
    // Relies on the list having one entry for each model column, which the constructor asserts.
    const Column &column = m_columns[index.column()];
    const QString text = index.data().toString();
    switch (column.kind) {
    case Column::Number:
        painter->setFont(f);
        painter->setPen(Theme::shade(Swatch::Grey, 900));
        painter->drawText(r, Qt::AlignCenter, text);
        break;
    case Column::Name: {
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(Theme::shade(Swatch::Grey, 900));
        const QRect inner = r.adjusted(8, 2, -8, -2);
        const QString note = index.data(LinesModel::NameNoteRole).toString();
        // Taken after setBold(): the plain font is usually narrower, and measuring with it would
        // shorten long names too late.
        const QFontMetrics fm(f);
        if (note.isEmpty()) {
            painter->drawText(inner, start | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, inner.width()));
            break;
        }
        QRect top = inner;
        // The name gets three fifths and the note the rest: of an inner height of 36 that is 21
        // and 15. Aligning one to the bottom and the other to the top keeps the pair together at
        // the split.
        top.setHeight(inner.height() * 3 / 5);
        painter->drawText(top, start | Qt::AlignBottom, fm.elidedText(text, Qt::ElideRight, inner.width()));
        QFont small = f;
        small.setBold(false);
        small.setPixelSize(smallTextSize());
        painter->setFont(small);
        painter->setPen(Theme::shade(Swatch::Orange, 800));
        QRect bottom = inner;
        bottom.setTop(top.bottom() + 1);
        painter->drawText(bottom, start | Qt::AlignTop, QFontMetrics(small).elidedText(note, Qt::ElideRight, inner.width()));
        break;
    }
    case Column::Quantity: {
        painter->setFont(f);
        // A figure 30 wide gets a box of 54. The cap leaves 6 on each side of the cell and matters
        // where the column is narrower than contentWidth() asks, as a fixed width can be.
        const int w = std::min(r.width() - 12, QFontMetrics(f).horizontalAdvance(text) + kQuantityBox);
        const QRectF box(r.center().x() - w / 2.0, r.center().y() - 15, w, 30);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 30));
        painter->drawRoundedRect(box, 8, 8);
        painter->setPen(Theme::primaryDark);
        painter->drawText(box, Qt::AlignCenter, text);
        break;
    }
    case Column::Amount:
        f.setBold(column.bold);
        painter->setFont(f);
        paintAmount(painter, r, text, column.ink, lineTextSize());
        break;
    case Column::Delete: {
        // The circle is only a picture: activateCell() takes a tap anywhere in the cell.
        const QRectF round(r.center().x() - 16, r.center().y() - 16, 32, 32);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::shade(Swatch::Red, 50));
        painter->drawEllipse(round);
        Glyphs::paint(*painter, round.adjusted(7, 7, -7, -7), Glyph::Delete, Theme::shade(Swatch::Red, 600));
        break;
    }
    // Reached when paintCell() answered false for such a column; the cell then stays empty.
    case Column::Own:
        break;
    }
}

// Default for tables without cells of their own: false sends the cell on to the common painting.
bool LinesTable::paintCell(QPainter *, const QRect &, const QModelIndex &, const QFont &) const
{
    return false;
}

bool LinesTable::isButtonColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].kind == Column::Delete;
}

// Answers one rectangle for each shown button column, in viewport coordinates, spanning the lines
// now in view. Hidden columns, the "Add Item" row and fillers are left out.
QList<QRect> LinesTable::rowButtons() const
{
    QList<QRect> out;
    const int lines = m_model->lineCount();
    if (lines == 0)
        return out;
    const int first = qMax(0, rowAt(0));
    const int lastShown = rowAt(viewport()->height() - 1);
    // rowAt() gives -1 when the rows end above the lower edge, and then the last line counts.
    // Otherwise the smaller index wins: with 3 lines and row 9 at the edge, the result is 2.
    const int last = lastShown < 0 ? lines - 1 : qMin(lastShown, lines - 1);
    // Happens when the table is scrolled so far that only rows after the lines are in view.
    if (first > last)
        return out;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (isColumnHidden(column) || !isButtonColumn(column))
            continue;
        // The two cells share a column, so uniting the first and last also covers the ones
        // between.
        out.append(visualRect(m_model->index(first, column)).united(visualRect(m_model->index(last, column))));
    }
    return out;
}

// Draws a figure and its currency symbol as one centred group. The painter's font must already
// have the pixel size passed in, because the first measurement uses it unchanged.
void LinesTable::paintAmount(QPainter *painter, const QRect &r, const QString &text, const QColor &color, int size)
{
    QFont font = painter->font();
    // Shrinks by one pixel at a time until the group fits between the paddings. It stops at 8, so
    // a very long figure can still be wider than its cell.
    while (size > 8 && amountInkWidth(font, text, size) > r.width() - 2 * kCellPadding) {
        --size;
        font.setPixelSize(size);
    }
    painter->setFont(font);
    const QFontMetrics fm(font);
    const int symbol = currencySymbolSize(size);
    // The same sum as amountInkWidth(): figure, gap of 4, symbol. contentWidth() reserves room by
    // that sum, so the two have to change together.
    const int width = fm.horizontalAdvance(text) + 4 + symbol;
    const bool rtl = painter->layoutDirection() == Qt::RightToLeft;
    const int x = r.center().x() - width / 2;
    painter->setPen(color);
    // The symbol stands after the figure in reading order, hence on its left in a right-to-left
    // layout. The sides are settled here, so AlignAbsolute keeps the painter from swapping them
    // again.
    const QRect textRect(rtl ? x + symbol + 4 : x, r.top(), fm.horizontalAdvance(text) + 1, r.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
    const QRectF symRect(rtl ? x : x + fm.horizontalAdvance(text) + 4, r.center().y() - symbol / 2.0, symbol, symbol);
    CurrencySymbol::paint(*painter, symRect, color);
}

// ---------------------------------------------------------------------------------------
// View

LinesTable::LinesTable(const QString &name, LinesModel *model, const QList<Column> &columns, int rowHeight, QWidget *parent)
    : QTableView(parent), m_model(model), m_columns(columns)
{
    Q_ASSERT(m_columns.size() == m_model->columnCount());
    setObjectName(name);
    // The table takes the model over and deletes it with itself; the caller must not delete it or
    // share it with a longer-lived view.
    m_model->setParent(this);
    setModel(m_model);
    // setItemDelegate() takes no ownership, so the delegate is made a child of the table.
    setItemDelegate(new LinesDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setFixedHeight(35);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    // The name becomes an id selector in the style sheet, so it has to be usable as one: a space
    // in it would break the rule.
    setStyleSheet(QStringLiteral("QTableView#%3 { background: white; border: 1px solid %1; border-radius: 8px; }"
                                 "QHeaderView::section { background: %2; color: white; font-weight: 700; border: none;"
                                 " padding: 0 4px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)), Theme::cssColor(Theme::primary), name));
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) { activateCell(index.row(), index.column()); });
    // A first estimate only, as the viewport gets its real width later; resizeEvent() repeats the
    // work then.
    applyColumnWidths();
}

int LinesTable::lineTextSize() const
{
    const int windowHeight = window() ? window()->height() : 800;
    // Follows the window's height, so text grows with the screen: 1000 gives 16, while 600 would
    // give 9 and is raised to 11.
    return std::max(11, int(windowHeight * 0.016));
}

int LinesTable::smallTextSize() const
{
    const int windowHeight = window() ? window()->height() : 800;
    // The same for notes at a smaller share: 1000 gives 12, and 700 would give 8 and is raised to
    // 9.
    return std::max(9, int(windowHeight * 0.012));
}

void LinesTable::activateCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Tested before the column, so a tap in the delete column of a row after the lines asks for a
    // new item and not for a removal. Filler rows count as "Add Item" too.
    if (row >= m_model->lineCount()) {
        Q_EMIT addItemRequested();
        return;
    }
    if (column >= 0 && column < m_columns.size() && m_columns[column].kind == Column::Delete) {
        Q_EMIT removeRequested(row);
        return;
    }
    lineCellActivated(row, column);
}

void LinesTable::retranslate()
{
    m_model->retranslate();
    // Headings differ in length between the languages, and contentWidth() starts from them.
    applyColumnWidths();
}

void LinesTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void LinesTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Icons, amounts and the swipe band are placed by direction in our own painting, so what is on
    // screen has to be drawn again.
    if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}

// The least width at which a column shows its heading and, for quantities and amounts, its widest
// figure. All lines are measured, not just those in view, so scrolling never meets a figure that
// was left out.
int LinesTable::contentWidth(int column) const
{
    const Column &kind = m_columns[column];
    int widest = horizontalHeader()->sectionSizeHint(column);
    // Only figures are measured: other columns give way down to their heading.
    if (kind.kind != Column::Quantity && kind.kind != Column::Amount)
        return widest;
    QFont font = this->font();
    const int size = lineTextSize();
    font.setPixelSize(size);
    // Must match the weight paintLineCell() uses: quantities are plain, and amounts are bold only
    // when the column says so.
    font.setBold(kind.kind == Column::Amount && kind.bold);
    const QFontMetrics metrics(font);
    // The figure, in its tinted box for a quantity, beside its currency mark for an amount.
    const int extra = kind.kind == Column::Quantity ? kQuantityBox : currencyMarkWidth(size);
    for (int row = 0; row < m_model->lineCount(); ++row) {
        const QString text = m_model->index(row, column).data().toString();
        // At text size 16 an amount 50 wide needs 50 + 16 for gap and symbol + 12 of padding = 78.
        widest = std::max(widest, metrics.horizontalAdvance(text) + extra + 2 * kCellPadding);
    }
    return widest;
}

// Shares out the viewport: fixed columns first, then figure columns at an even share or wider if
// their content needs it, and the name column gets what is left. With 800 wide, 100 fixed, a name
// and three figure columns, a share is 700 / 6 = 116 and the name gets 700 - 348 = 352. If one
// amount needs 150, the name drops to 318.
void LinesTable::applyColumnWidths()
{
    int fixed = 0;
    int shares = 0;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (isColumnHidden(column))
            continue;
        if (m_columns[column].fixedWidth > 0)
            fixed += m_columns[column].fixedWidth;
        else
            shares += m_columns[column].kind == Column::Name ? 3 : 1;
    }
    const int free = viewport()->width() - fixed;
    // The divisor is kept at 1 or more for a table whose shown columns are all fixed.
    const int share = std::max(30, free / std::max(1, shares));
    int figures = 0;
    for (int column = 0; column < m_columns.size(); ++column) {
        const Column &c = m_columns[column];
        if (c.fixedWidth > 0) {
            setColumnWidth(column, c.fixedWidth);
        } else if (c.kind != Column::Name) {
            const int width = std::max(share, contentWidth(column));
            // A hidden column also gets a width, ready for when it is shown, but it takes no room
            // from the name.
            setColumnWidth(column, width);
            if (!isColumnHidden(column))
                figures += width;
        }
    }
    // Taking the remainder instead of three shares also absorbs what the whole-number division
    // lost. The lower limit can push the total past the viewport.
    setColumnWidth(LinesModel::NameColumn, std::max(kMinNameWidth, free - figures));
}

// ---------------------------------------------------------------------------------------
// Swiping a line aside

void LinesTable::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position().toPoint();
    // Other buttons leave -1, which keeps mouseMoveEvent() from starting a swipe.
    m_pressRow = event->button() == Qt::LeftButton ? rowAt(m_pressAt.y()) : -1;
    // Clears a swipe whose release never arrived, before a new press begins.
    endSwipe();
    QTableView::mousePressEvent(event);
}

void LinesTable::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (!m_swipeToRemove || !(event->buttons() & Qt::LeftButton) || m_pressRow < 0 || m_pressRow >= m_model->lineCount())
        return;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    // Towards the start side: to the left, or to the right in a right-to-left layout.
    const int towardsStart = layoutDirection() == Qt::RightToLeft ? moved.x() : -moved.x();
    // A swipe starts after 8 pixels towards the start side and only if the move is more sideways
    // than vertical: (-10, 4) starts one left to right, (-10, 12) does not. Once it runs this test
    // is skipped, so the pointer may wander or turn back.
    if (m_swipeRow < 0 && (towardsStart < 8 || std::abs(moved.x()) <= std::abs(moved.y())))
        return;
    // The line pressed stays the one swiped, even if the pointer drifts over another row.
    m_swipeRow = m_pressRow;
    // Going back past the press point gives 0, not a shift the other way; the swipe itself goes on
    // until release.
    m_swipeDistance = std::clamp(towardsStart, 0, viewport()->width());
    viewport()->update();
}

void LinesTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_swipeRow < 0) {
        // Compares sideways movement alone with the platform's drag distance, so the small slip of
        // a tap still counts as a tap.
        const bool dragged = m_pressRow >= 0
            && std::abs(event->position().toPoint().x() - m_pressAt.x()) > QApplication::startDragDistance();
        m_pressRow = -1;
        if (dragged && m_swipeToRemove) {
            // A drag the other way (or one that never became a swipe) is no tap either.
            setState(QAbstractItemView::NoState);
            return;
        }
        QTableView::mouseReleaseEvent(event); // a tap: clicked() activates the cell
        return;
    }
    // A swipe is no tap: the press is forgotten rather than released as a click.
    const int row = m_swipeRow;
    // Read before endSwipe() sets the distance to zero.
    const bool far = m_swipeDistance >= viewport()->width() * kSwipeShare;
    m_pressRow = -1;
    endSwipe();
    // The base class saw the press but is not given the release, so the state it entered has to be
    // reset by hand.
    setState(QAbstractItemView::NoState);
    // Comes last, when the swipe is fully cleared: a receiver may remove the line or open a dialog
    // from here.
    if (far)
        Q_EMIT removeRequested(row);
}

void LinesTable::endSwipe()
{
    if (m_swipeRow < 0)
        return;
    m_swipeRow = -1;
    m_swipeDistance = 0;
    viewport()->update();
}

void LinesTable::paintEvent(QPaintEvent *event)
{
    // The cells go first, so the band lies over them.
    QTableView::paintEvent(event);
    if (m_swipeRow < 0 || m_swipeDistance <= 0)
        return;
    // The band the dragged line uncovers at the end side.
    const int top = rowViewportPosition(m_swipeRow);
    const int height = rowHeight(m_swipeRow);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a viewport 600 wide a swipe of 80 uncovers 520 to 600, or 0 to 80 in a right-to-left
    // layout.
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
    // Icon (20), gap (6) and text form one group set 16 in from the outer edge. Right to left the
    // order inside the group turns round as well, with the icon after the text.
    const int x = rtl ? band.left() + inset : band.right() - inset - contentWidth;
    const QRect icon(rtl ? x + textWidth + 6 : x, band.center().y() - 10, 20, 20);
    Glyphs::paint(p, icon, Glyph::Delete, Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRect(rtl ? x : x + 26, band.top(), textWidth + 1, band.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
}
