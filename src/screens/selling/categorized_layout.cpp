/*
 * Shows the categories as a strip of chips and, below it, the items of the selected one as a grid
 * of tiles or a list. A tap on a chip only emits categorySelected; the selection itself changes
 * when the owner hands it back through setInputs, which refreshes the chips and has
 * loadCategoryItems read the items. These are sorted by name and put into CategoryItemsModel, and
 * CategoryItemDelegate paints them from there. Which page stands in the area is worked out afresh
 * from the loading flags, the selection and the model, so updateArea must run after a change to
 * any of them. The cell size is kept in the view's grid size, which applyDisplayMode sets and the
 * delegate reads.
 */
#include "screens/selling/categorized_layout.h"

#include "l10n/s.h"
#include "models/display_name.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/list_filters.h"
#include "utils/double_actions.h"
#include "widgets/button_text.h"
#include "widgets/currency_symbol.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------

void CategoryItemsModel::setItems(std::vector<Item> items)
{
    // The swap has to stand between the two reset calls: they make the view drop the indexes and
    // layout it holds for the old rows.
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// The list is flat: a valid parent is an item, and items have no children.
int CategoryItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant CategoryItemsModel::data(const QModelIndex &index, int role) const
{
    // A row past the end gives an empty value instead of reading outside the vector.
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_items[index.row()].displayName();
    return {};
}

// Has the view ask for the names again without touching the items, which stay in the order
// setItems gave them. An empty model is left alone, as it has no first and last row to report.
void CategoryItemsModel::relabel()
{
    if (!m_items.empty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
}

// ---------------------------------------------------------------------------------------

namespace {

// The name of a grid tile laid out in its room: as large as it fits on at most two lines,
// from `largest` pixels down to 9; a name still too long keeps the lines that fit, the last
// cut with an ellipsis. Lines are measured as they are drawn, with the faces that draw them
// (an Arabic name's lines are much taller than a Latin face says: two of them sat on the
// price).
struct TileName
{
    struct Line
    {
        QString text;
        // The height the layout reported for this line, so lines of one name may differ when their
        // letters come from different faces.
        qreal height;
    };
    QFont font;
    QList<Line> lines;

    qreal height() const
    {
        qreal sum = 0;
        for (const Line &line : lines)
            sum += line.height;
        return sum;
    }
};

// The font is taken by value and resized at each try, so the one returned has the very size its
// lines were measured at. With `largest` 14 the sizes tried are 14, 13, 12 and so on, ending at
// the first that fits or at 9.
TileName layOutTileName(const QSizeF &room, QFont font, const QString &name, int largest)
{
    constexpr int kSmallest = 9;
    QTextOption option(Qt::AlignHCenter);
    // A single word wider than the tile is broken inside, so it counts as more lines and shrinks
    // the font instead of running over the edges.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The direction comes from the name itself, so an Arabic name reads rightly in an English
    // interface and the other way round.
    option.setTextDirection(name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    QList<TileName::Line> lines;
    // Fills `lines` for one size and leaves `font` at that size; the cut with an ellipsis further
    // down relies on both being from the last try.
    const auto layOut = [&](int size) {
        font.setPixelSize(size);
        QTextLayout layout(name, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        lines.clear();
        layout.beginLayout();
        // createLine() gives an invalid line once the text is used up, which ends the loop.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            // The space at which a line was wrapped is trimmed, as it would push the centred text
            // off the middle.
            lines.append({name.mid(line.textStart(), line.textLength()).trimmed(), line.height()});
        }
        layout.endLayout();
    };
    const auto height = [&lines](qsizetype count) {
        qreal sum = 0;
        for (qsizetype i = 0; i < count && i < lines.size(); ++i)
            sum += lines[i].height;
        return sum;
    };
    // A `largest` below 9 is raised to 9; the name is then laid out once and not shrunk.
    int size = std::max(largest, kSmallest);
    for (layOut(size); size > kSmallest && (lines.size() > 2 || height(lines.size()) > room.height());)
        layOut(--size);
    qsizetype shown = std::min<qsizetype>(lines.size(), 2);
    // At least one line stays, even when it is taller than the room. Two lines of 12 in a room 20
    // high make 24, so one is kept.
    while (shown > 1 && height(shown) > room.height())
        --shown;
    if (shown < lines.size()) {
        // What does not fit ends the last line shown, cut.
        QString rest;
        // Starts at the last line to be shown and takes in those after it: with four lines and two
        // shown, the second, third and fourth are joined and cut to one width.
        for (qsizetype i = shown - 1; i < lines.size(); ++i)
            rest += (rest.isEmpty() ? QString() : QStringLiteral(" ")) + lines[i].text;
        lines[shown - 1].text = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, room.width());
    }
    lines.resize(shown);
    return {font, lines};
}

// The name centred in its room.
void paintTileName(QPainter &painter, const QRectF &room, const TileName &name)
{
    painter.setFont(name.font);
    // Half the spare height goes above the name: lines of 30 in a room of 40 start 5 below its
    // top. When the lines are taller than the room the offset is negative, and they stick out
    // equally above and below. The pen is the caller's.
    qreal y = room.top() + (room.height() - name.height()) / 2;
    for (const TileName::Line &line : name.lines) {
        painter.drawText(QRectF(room.left(), y, room.width(), line.height), Qt::AlignCenter, line.text);
        y += line.height;
    }
}

// Paints a whole entry by hand, with nothing left to the base class. The look depends on the
// pane's display mode, read at each paint, so a change of mode needs no new delegate.
class CategoryItemDelegate : public QStyledItemDelegate
{
public:
    CategoryItemDelegate(const CategorizedLayout *pane, QObject *parent) : QStyledItemDelegate(parent), m_pane(pane) {}

    // Every entry fills its cell: five square cells across, or a row of the list.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return m_pane->itemsView()->gridSize();
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked: the view must show a CategoryItemsModel directly, with no proxy
        // model between them.
        const auto *model = static_cast<const CategoryItemsModel *>(index.model());
        const Item &item = model->items()[index.row()];
        // Pen, font and clip are changed below; without the restore at the end they would carry
        // over to the next entry.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const bool hover = option.state & QStyle::State_MouseOver;
        const QString name = item.displayName();
        // The price is that of the first unit. An item without units has no price line, and in the
        // grid its name gets that room too.
        const QString price = item.units.empty() ? QString() : DoubleActions::formatCurrency(item.units.front().price);
        QFont f = option.font;
        if (m_pane->displayMode() == CategorizedLayout::GridDisplayMode::grid) {
            const QRectF cell = QRectF(option.rect).adjusted(6, 6, -6, -6);
            // A plain outline: a thousand cards scroll by, shadows cost too much to paint.
            p->setPen(QColor(0, 0, 0, hover ? 60 : 30));
            p->setBrush(Qt::NoBrush);
            // A pen one pixel wide is centred on its path, so half a pixel outwards puts the
            // outline just outside the card, where the fills below do not cover it.
            p->drawRoundedRect(cell.adjusted(-0.5, -0.5, 0.5, 0.5), 12, 12);
            QPainterPath path;
            path.addRoundedRect(cell, 12, 12);
            // The picture and the coloured part are plain rectangles; the clip is what rounds
            // their outer corners.
            p->setClipPath(path);
            // The picture takes four ninths of the height. A grid cell of 120 leaves a card of
            // 108: 48 for the picture and 60 for the coloured part.
            const QRectF top(cell.left(), cell.top(), cell.width(), cell.height() * 4 / 9);
            const QRectF bottom(cell.left(), top.bottom(), cell.width(), cell.height() - top.height());
            const QPixmap picture = SellDialogParts::recordPicture(item.image.value_or(QString()), int(top.width()), int(top.height()));
            // Without a picture the same room gets a pale tint and an icon half as large as its
            // shorter side.
            if (!picture.isNull()) {
                p->drawPixmap(top.toRect(), picture);
            } else {
                p->fillRect(top, QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 26));
                const qreal s = std::min(top.height(), top.width()) * 0.5;
                Glyphs::paint(*p, QRectF(top.center().x() - s / 2, top.center().y() - s / 2, s, s), Glyph::Inventory,
                              Theme::primary);
            }
            p->fillRect(bottom, hover ? Theme::primaryDark : Theme::primary);
            p->setPen(Qt::white);
            // The price on the last line of the coloured part, the name in the room above it.
            qreal nameBottom = bottom.bottom() - 4;
            if (!price.isEmpty()) {
                QFont pf = option.font;
                pf.setPixelSize(std::max(10, int(cell.width() / 12)));
                p->setFont(pf);
                const QFontMetricsF pm(pf);
                const qreal w = pm.horizontalAdvance(price);
                // Price and currency symbol are centred as one group: the text's width, a gap of 4
                // and a symbol of 12, hence the 16.
                const qreal x = bottom.center().x() - (w + 16) / 2;
                const QRectF line(x, bottom.bottom() - 4 - pm.height(), w + 2, pm.height());
                // AlignAbsolute stops Qt from mirroring the alignment in a right-to-left
                // interface, so the text stays next to the symbol, whose place is reckoned from
                // the left.
                p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute, price);
                CurrencySymbol::paint(*p, QRectF(x + w + 4, line.center().y() - 6, 12, 12), Qt::white);
                nameBottom = line.top() - 2;
            }
            f.setBold(true);
            // For a card 108 by 108 without a price the room is 96 wide and 53 high: 60 for the
            // coloured part, less 3 above and 4 below. With a price it ends 2 above the price
            // line.
            const QRectF nameRoom(bottom.left() + 6, bottom.top() + 3, bottom.width() - 12, nameBottom - bottom.top() - 3);
            paintTileName(*p, nameRoom, tileName(nameRoom.size(), f, name, std::max(11, int(cell.width() / 10))));
        } else {
            const bool rtl = option.direction == Qt::RightToLeft;
            const QRectF row = QRectF(option.rect).adjusted(6, 3, -6, -3);
            p->setPen(QColor(0, 0, 0, hover ? 60 : 30));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(row.adjusted(-0.5, -0.5, 0.5, 0.5), 10, 10);
            QPainterPath path;
            path.addRoundedRect(row, 10, 10);
            p->fillPath(path, Qt::white);
            // The painter's coordinates do not turn with the layout direction, so avatar, text and
            // mark are each placed by hand for both. The avatar is 40 wide and stands 12 from the
            // leading edge.
            const QRectF avatar(rtl ? row.right() - 52 : row.left() + 12, row.center().y() - 20, 40, 40);
            QPainterPath round;
            round.addEllipse(avatar);
            const QPixmap picture = SellDialogParts::recordPicture(item.image.value_or(QString()), 40, 40);
            // A second save keeps the round clip to the avatar; without its restore the name and
            // the price would be clipped away.
            p->save();
            p->setClipPath(round);
            p->fillPath(round, Theme::primaryLight);
            if (!picture.isNull())
                p->drawPixmap(avatar.toRect(), picture);
            else
                Glyphs::paint(*p, avatar.adjusted(10, 10, -10, -10), Glyph::Inventory, Theme::primary);
            p->restore();
            // The text begins 12 past the avatar and stops 48 short of the far edge. The mark
            // takes 24 of that with 14 outside it, which leaves 10 between text and mark.
            const QRectF text = rtl ? QRectF(row.left() + 48, row.top() + 6, avatar.left() - row.left() - 60, row.height() - 12)
                                    : QRectF(avatar.right() + 12, row.top() + 6, row.right() - avatar.right() - 60, row.height() - 12);
            f.setBold(true);
            f.setPixelSize(14);
            p->setFont(f);
            p->setPen(Theme::shade(Swatch::Grey, 900));
            // Here AlignLeft goes without AlignAbsolute, so it follows the layout direction and
            // the text keeps to the avatar's side.
            p->drawText(QRectF(text.left(), text.top(), text.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(f).elidedText(name, Qt::ElideRight, int(text.width())));
            if (!price.isEmpty()) {
                QFont pf = option.font;
                pf.setPixelSize(12);
                p->setFont(pf);
                p->setPen(Theme::primary);
                p->drawText(QRectF(text.left(), text.top() + 22, text.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, price);
            }
            const QRectF mark(rtl ? row.left() + 14 : row.right() - 38, row.center().y() - 12, 24, 24);
            p->drawPixmap(mark.toRect(), LineIcons::pixmap(LineIcon::Add, Theme::primary, 24));
        }
        p->restore();
    }

private:
    // A tile's name is laid out once for its room, not at every paint: the laying out
    // tries each size down from the largest, and the grid repaints as it scrolls and as
    // the pointer moves over it.
    const TileName &tileName(const QSizeF &room, const QFont &font, const QString &name, int largest) const
    {
        constexpr qsizetype kKept = 4096;
        // The key holds whatever changes the layout: name, room, largest size and font. Hovering
        // changes only colours, so it is not part of it.
        const QString key = name + QLatin1Char('\n') + QString::number(room.width()) + QLatin1Char('x')
                            + QString::number(room.height()) + QLatin1Char('/') + QString::number(largest)
                            + QLatin1Char('/') + font.key();
        // The reference points into the hash, and a later call may clear or grow it; it must be
        // used up before the next call, as paint does.
        if (const auto found = m_names.constFind(key); found != m_names.cend())
            return *found;
        // A full store is emptied at once instead of entry by entry, which also drops the layouts
        // for cell sizes the window no longer has.
        if (m_names.size() >= kKept)
            m_names.clear();
        return *m_names.insert(key, layOutTileName(room, font, name, largest));
    }

    const CategorizedLayout *m_pane;
    // Mutable because paint() is const and yet fills the store.
    mutable QHash<QString, TileName> m_names;
};

// The category details: its id, type and English name.
class CategoryDetailsDialog : public OverlayDialog
{
public:
    CategoryDetailsDialog(const Category &c, QWidget *parent) : OverlayDialog(parent)
    {
        setObjectName(QStringLiteral("categoryDetailsDialog"));
        setCardWidthRange(300, 420);
        card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
        auto *layout = new QVBoxLayout(card());
        layout->setContentsMargins(24, 20, 24, 20);
        layout->setSpacing(8);
        auto *title = new QLabel(c.displayName());
        title->setObjectName(QStringLiteral("dialogTitle"));
        title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
        layout->addWidget(title);
        QStringList lines = {S::t("Category", "الفئه") + QStringLiteral(": ") + c.id.value_or(QString()),
                             S::t("Type", "نوع") + QStringLiteral(": ") + c.type};
        // The English name is listed only when it differs from the name; a missing one counts as
        // different.
        if (std::optional<QString>(c.name) != c.nameEn)
            lines << S::t("English Name", "الإسم الإنجليزي") + QStringLiteral(": ")
                         + (DisplayName::given(c.nameEn) ? *c.nameEn : QStringLiteral("N/A"));
        auto *body = new QLabel(lines.join(QLatin1Char('\n')));
        body->setObjectName(QStringLiteral("detailsText"));
        layout->addWidget(body);
        auto *cancel = new QPushButton(S::t("Cancel", "إلغاء"));
        cancel->setObjectName(QStringLiteral("cancelButton"));
        SellDialogParts::styleOutlined(cancel, Theme::primary);
        connect(cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
        layout->addWidget(cancel);
    }
};

// A chip reports a long press as well as a tap.
class CategoryChip : public QPushButton
{
public:
    // Runs while the button is still held down; may be left empty.
    std::function<void()> onLongPress;

    CategoryChip() : m_timer(new QTimer(this))
    {
        m_timer->setSingleShot(true);
        m_timer->setInterval(500);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // Set before the callback, so that the release that follows is already known to end a
            // long press.
            m_long = true;
            if (onLongPress)
                onLongPress();
        });
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // Cleared at each press, or a tap after a long press would be swallowed.
        m_long = false;
        m_timer->start();
        QPushButton::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        m_timer->stop();
        // The base class never sees this release, so no clicked() follows: a press of 300 ms
        // selects the category, one of 700 ms opens its details alone. The button's pressed look
        // then has to be ended by hand.
        if (m_long) {
            setDown(false);
            return;
        }
        QPushButton::mouseReleaseEvent(e);
    }

private:
    QTimer *m_timer;
    bool m_long = false;
};

} // namespace

// ---------------------------------------------------------------------------------------

CategorizedLayout::CategorizedLayout(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_bar(new QFrame)
    , m_chipScroll(new QScrollArea)
    , m_chipStrip(new QWidget)
    , m_chipLayout(new QHBoxLayout(m_chipStrip))
    , m_noCategories(new QLabel)
    , m_modeToggle(new QPushButton)
    , m_area(new QStackedWidget)
    , m_loadingPage(new QWidget)
    , m_loadingText(new QLabel)
    , m_selectTitle(new QLabel)
    , m_selectText(new QLabel)
    , m_emptyTitle(new QLabel)
    , m_emptyText(new QLabel)
    , m_view(new QListView)
    , m_model(new CategoryItemsModel(this))
{
    setObjectName(QStringLiteral("categorizedLayout"));
    m_bar->setObjectName(QStringLiteral("categoryBar"));
    m_bar->setFixedHeight(60);
    m_bar->setStyleSheet(QStringLiteral("QFrame#categoryBar { background: white; border: 1px solid %1; border-radius: 12px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    // The bar is hidden but still works: a tap on a chip moves the strip through its value.
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setWidgetResizable(true);
    m_chipScroll->setWidget(m_chipStrip);
    m_chipScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_chipStrip->setObjectName(QStringLiteral("chipStrip"));
    m_chipStrip->setStyleSheet(QStringLiteral("QWidget#chipStrip { background: transparent; }"));
    m_chipLayout->setContentsMargins(6, 0, 6, 0);
    m_chipLayout->setSpacing(8);
    m_noCategories->setObjectName(QStringLiteral("noCategories"));
    m_noCategories->setAlignment(Qt::AlignCenter);
    m_modeToggle->setObjectName(QStringLiteral("displayModeToggle"));
    m_modeToggle->setFixedSize(40, 40);
    m_modeToggle->setCursor(Qt::PointingHandCursor);
    m_modeToggle->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 20px; background: %1; }")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    connect(m_modeToggle, &QPushButton::clicked, this, &CategorizedLayout::toggleDisplayMode);
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    barLayout->addWidget(m_chipScroll, 1);
    // The strip and this text have the same stretch because they take turns in the same place;
    // rebuildChips shows one and hides the other.
    barLayout->addWidget(m_noCategories, 1);
    barLayout->addWidget(m_modeToggle);

    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 32), 0, Qt::AlignCenter);
    loadingLayout->addWidget(m_loadingText, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    auto *selectIcon = new QLabel;
    selectIcon->setPixmap(Glyphs::pixmap(Glyph::Inventory, Theme::shade(Swatch::Grey, 400), 48));
    m_selectPage = SellDialogParts::emptyState(QStringLiteral("selectCategory"), selectIcon, m_selectTitle, m_selectText);
    auto *emptyIcon = new QLabel;
    emptyIcon->setPixmap(Glyphs::pixmap(Glyph::Inventory, Theme::shade(Swatch::Grey, 400), 48));
    m_emptyPage = SellDialogParts::emptyState(QStringLiteral("noItemsInCategory"), emptyIcon, m_emptyTitle, m_emptyText);

    m_view->setObjectName(QStringLiteral("categoryItemsView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CategoryItemDelegate(this, m_view));
    // Holds because sizeHint gives the same size for each entry; the view can then measure one
    // instead of all.
    m_view->setUniformItemSizes(true);
    m_view->setMouseTracking(true);
    // A tap leaves no mark in the view and is passed on through itemSelected. With no focus policy
    // either, it does not take the keyboard from the field that has it.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("QListView { background: white; border-radius: 12px; }"));
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() < int(m_model->items().size()))
            Q_EMIT itemSelected(m_model->items()[index.row()]);
    });
    // The viewport is watched and not the pane, because its width is what the cells share, and a
    // scroll bar can change it while the pane keeps its size.
    m_view->viewport()->installEventFilter(this);
    // A stacked widget shows the page added first, so the loading page stands until setInputs
    // picks another.
    m_area->addWidget(m_loadingPage);
    m_area->addWidget(m_selectPage);
    m_area->addWidget(m_emptyPage);
    m_area->addWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(m_bar);
    layout->addWidget(m_area, 1);
    applyDisplayMode();
    retranslate();
}

void CategorizedLayout::setInputs(const std::vector<Category> &categories, const std::optional<Category> &selected,
                                  bool isLoading)
{
    // The comparisons with the former inputs come first, as the members are overwritten below.
    const bool first = !m_hasInputs;
    const bool countChanged = categories.size() != m_categories.size();
    const std::optional<QString> oldId = m_selected ? m_selected->id : std::nullopt;
    const std::optional<QString> newId = selected ? selected->id : std::nullopt;
    // Whether something is selected is compared as well as the id, since a category without an id
    // would otherwise look the same as no selection. The first call has its own way of loading and
    // does not count as a change.
    const bool idChanged = first ? false : (m_selected.has_value() != selected.has_value() || oldId != newId);
    m_hasInputs = true;
    m_categories = categories;
    m_selected = selected;
    m_inputLoading = isLoading;
    // rebuildChips restyles the chips itself, so one of the two is enough.
    if (first || countChanged)
        rebuildChips();
    else if (idChanged)
        restyleChips();
    if (first) {
        // After the first frame.
        QTimer::singleShot(0, this, [this] {
            // The selection is read when the timer fires, so inputs that arrive in the meantime
            // are the ones loaded.
            if (m_selected)
                loadCategoryItems();
        });
    } else if (idChanged) {
        // When the selection was cleared this returns at once, and updateArea then shows the page
        // that asks for a category.
        loadCategoryItems();
    }
    updateArea();
}

void CategorizedLayout::sortByDisplayName(std::vector<Item> &items)
{
    // Each name is worked out once.
    std::vector<std::pair<QString, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(items[i].displayName(), i);
    // Compares names by character code, so "Zebra" comes before "apple"; items of the same name
    // keep the order they came in.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    // Items named B and A give the keys (B, 0) and (A, 1), sorted to (A, 1), (B, 0), so item 1 is
    // taken first. Each index occurs once, so no item is moved from twice.
    for (const auto &key : keys)
        sorted.push_back(std::move(items[key.second]));
    items = std::move(sorted);
}

// Reads the selected category's items in one blocking call and puts them into the model. Nothing
// is read while a load is under way, or without a selected category that has an id.
void CategorizedLayout::loadCategoryItems()
{
    if (m_isLoadingItems || !m_selected || !m_selected->id)
        return;
    m_isLoadingItems = true;
    updateArea();
    try {
        ListOptions options;
        // At most this many items are read, from the first on; the sort by name then works on what
        // was read.
        options.limit = kItemLimit;
        options.offset = 0;
        std::vector<Item> items = m_app.databaseService().rows().items().find(
            Filters::itemsInCategory(*m_selected->id), options);
        sortByDisplayName(items);
        m_model->setItems(std::move(items));
    } catch (const std::exception &e) {
        // The list is emptied on failure, or the former category's items would stand under the new
        // selection.
        m_model->setItems({});
        FloatingMessage::show(this, QStringLiteral("Failed to load items: ") + QString::fromUtf8(e.what()),
                              FloatingMessage::Kind::Error);
    }
    // Reached after a failure too. It has to come before updateArea, which shows the loading page
    // for as long as the flag is set.
    m_isLoadingItems = false;
    m_view->scrollToTop();
    updateArea();
}

const std::vector<Item> &CategorizedLayout::shownItems() const
{
    return m_model->items();
}

// The order of the tests matters: loading comes before all else, and a missing selection before
// the items, because the model may still hold those of the category selected last.
QString CategorizedLayout::areaState() const
{
    if (m_inputLoading || m_isLoadingItems)
        return QStringLiteral("loading");
    if (!m_selected)
        return QStringLiteral("select");
    if (m_model->items().empty())
        return QStringLiteral("empty");
    return QStringLiteral("items");
}

void CategorizedLayout::updateArea()
{
    const QString state = areaState();
    if (state == QLatin1String("loading"))
        m_area->setCurrentWidget(m_loadingPage);
    else if (state == QLatin1String("select"))
        m_area->setCurrentWidget(m_selectPage);
    else if (state == QLatin1String("empty"))
        m_area->setCurrentWidget(m_emptyPage);
    else
        m_area->setCurrentWidget(m_view);
}

void CategorizedLayout::rebuildChips()
{
    // Deleted later and not at once: a chip's own click can lead through categorySelected and
    // setInputs back to here, while that chip is still handling it.
    for (QPushButton *chip : std::as_const(m_chips))
        chip->deleteLater();
    m_chips.clear();
    // takeAt hands the layout item over to the caller, so it is deleted here. This also removes
    // the stretch left at the end by the last build.
    while (QLayoutItem *item = m_chipLayout->takeAt(0))
        delete item;
    for (int i = 0; i < int(m_categories.size()); ++i) {
        // A copy, which the handlers below keep: they outlast this loop and the vector may be
        // replaced meanwhile.
        const Category c = m_categories[i];
        auto *chip = new CategoryChip;
        chip->setObjectName(QStringLiteral("categoryChip%1").arg(i));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(40);
        connect(chip, &QPushButton::clicked, this, [this, c, i] {
            Q_EMIT categorySelected(c);
            // Put off until the receivers of the signal are done and the strip has had a chance to
            // be laid out anew.
            QTimer::singleShot(0, this, [this, i] {
                QScrollBar *bar = m_chipScroll->horizontalScrollBar();
                // Reckons 120 pixels for each chip before this one, whatever their real widths:
                // chip 5 asks for 600, and gets 450 if the bar ends there.
                bar->setValue(std::clamp(i * 120, bar->minimum(), bar->maximum()));
            });
        });
        chip->onLongPress = [this, c] { showCategoryDetails(c); };
        m_chipLayout->addWidget(chip);
        m_chips.append(chip);
    }
    // Takes the spare width, so a few chips stay together at the start of the strip instead of
    // spreading over it.
    m_chipLayout->addStretch(1);
    restyleChips();
    const bool none = m_categories.empty();
    m_noCategories->setVisible(none);
    m_chipScroll->setVisible(!none);
    m_modeToggle->setVisible(!none);
}

void CategorizedLayout::restyleChips()
{
    // Only chips whose look changes get a new style sheet: setting one polishes the chip again.
    for (int i = 0; i < m_chips.size() && i < int(m_categories.size()); ++i) {
        QPushButton *chip = m_chips[i];
        const Category &c = m_categories[size_t(i)];
        const bool selected = m_selected && m_selected->id == c.id;
        // The text is set even when the look stays the same, since the check mark is part of it
        // and the name may have changed.
        ButtonText::set(chip, c.displayName() + (selected ? QStringLiteral("  ✓") : QString()));
        // A new chip has no such property yet, which equals neither true nor false, so it gets its
        // first style sheet here.
        if (chip->property("selected") == QVariant(selected))
            continue;
        chip->setProperty("selected", selected);
        chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %2;"
                                                      " border-radius: 20px; padding: 0 16px; font-weight: 700; }")
                                           .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryDark))
                                     : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                                      " border-radius: 20px; padding: 0 16px; font-weight: 700; }"
                                                      "QPushButton:hover { background: %3; }")
                                           .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryLight),
                                                Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    }
}

void CategorizedLayout::showCategoryDetails(const Category &category)
{
    auto *dialog = new CategoryDetailsDialog(category, window());
    dialog->open();
}

bool CategorizedLayout::eventFilter(QObject *watched, QEvent *event)
{
    // Five square cells across whatever the width.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        // The same sums as in applyDisplayMode, and the two must agree, or the sizes would differ
        // at each resize. A viewport of 802 gives 800 and cells of 159, five of which take 795.
        // One of 402 would give 79, is held at 90, and so has room for four.
        const int width = std::max(100, m_view->viewport()->width() - 2);
        const QSize wanted = m_displayMode == GridDisplayMode::grid ? QSize(std::max(90, width / 5 - 1), std::max(90, width / 5 - 1))
                                                                     : QSize(width, 64);
        // Put off, because laying out the view anew inside its own resize could set off another
        // one. When the size already fits nothing is done, which ends the chain.
        if (m_view->gridSize() != wanted)
            QTimer::singleShot(0, this, [this] { applyDisplayMode(); });
    }
    return QWidget::eventFilter(watched, event);
}

void CategorizedLayout::toggleDisplayMode()
{
    m_displayMode = m_displayMode == GridDisplayMode::grid ? GridDisplayMode::list : GridDisplayMode::grid;
    applyDisplayMode();
}

void CategorizedLayout::applyDisplayMode()
{
    const bool grid = m_displayMode == GridDisplayMode::grid;
    m_view->setViewMode(grid ? QListView::IconMode : QListView::ListMode);
    // Flow and wrapping are set for both modes: once set by hand, a QListView property no longer
    // follows the view mode.
    m_view->setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    m_view->setWrapping(grid);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    m_view->setSpacing(0);
    const int width = std::max(100, m_view->viewport()->width() - 2);
    const int cell = grid ? std::max(90, width / 5 - 1) : 0;
    m_view->setGridSize(grid ? QSize(cell, cell) : QSize());
    m_view->setIconSize(QSize());
    // A list row is as wide as the viewport and 64 high; the delegate's sizeHint returns this
    // size, so it must not be left empty.
    if (!grid)
        m_view->setGridSize(QSize(width, 64));
    // The button shows the mode a tap would switch to, not the present one.
    m_modeToggle->setIcon(grid ? LineIcons::icon(LineIcon::Sort, Theme::primary, 20) : Glyphs::icon(Glyph::Inventory, Theme::primary, 20));
    m_modeToggle->setToolTip(grid ? S::t("List View", "عرض القائمة") : S::t("Grid View", "عرض الشبكة"));
    m_view->doItemsLayout();
}

void CategorizedLayout::retranslate()
{
    m_noCategories->setText(S::t(QStringLiteral("No ") + QStringLiteral("Categories") + QStringLiteral(" found"),
                                 QStringLiteral("لم يتم العثور على ") + QStringLiteral("الفئات")));
    m_loadingText->setText(S::t("Loading", "جارٍ التحميل"));
    m_selectTitle->setText(S::t("Select Category", "إختيار مجموعة"));
    m_selectText->setText(S::t("Select Category", "إختيار مجموعة"));
    m_emptyTitle->setText(S::t("There's No Items In Category", "لا توجد عناصر في الفئة"));
    m_emptyText->setText(S::t("There's No Items In Category", "لا توجد عناصر في الفئة"));
    // The chips and the toggle's tooltip take their language when they are made or set, so both
    // are done again. The tiles need no more than relabel: their layouts are stored by name, and a
    // changed name gets a new one.
    rebuildChips();
    m_model->relabel();
    applyDisplayMode();
}
