// What lies under the alerts over a window: the walk through what takes the clicks.
#include "widgets/alert_places.h"

#include "widgets/lines_table.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <limits>

namespace AlertPlaces {

namespace {

// The least room kept between the title bar (or the window's top edge) and an alert.
constexpr int kUnderCeiling = kGap;
// Rows of a list looked at, at most, below the first in view (a list of rows this small
// that fills a window is far shorter).
constexpr int kMostRowsInView = 400;

bool isAlert(const QWidget *widget)
{
    return widget->property("alertLayer").toBool();
}

// What is clicked: buttons, fields, sliders and scroll bars, tab bars.
bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QTabBar *>(widget);
}

// A widget of its own class with nothing shown inside it draws its own content (a painted
// amount, a tab, a card); the plain containers, the focus frame and a list's viewport do not.
bool drawsItself(const QWidget *widget)
{
    const QMetaObject *kind = widget->metaObject();
    if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject || qobject_cast<const QFocusFrame *>(widget))
        return false;
    for (const QObject *child : widget->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget *>(child)->isHidden())
            return false;
    }
    return true;
}

// Where a label draws its text or picture, as its style draws them.
QRect drawnPart(const QLabel *label)
{
    const QRect box = label->contentsRect();
    if (const QPixmap picture = label->pixmap(); !picture.isNull())
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), picture.deviceIndependentSize().toSize(), box);
    const QString text = label->text();
    if (text.isEmpty())
        return {};
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return box;
    const Qt::Alignment side = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int flags = int(side | Qt::AlignAbsolute) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(box, flags, text) & box;
}

// The columns a table or tree shows, across its viewport.
std::pair<int, int> shownColumns(const QHeaderView *header)
{
    int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const int at = header->sectionViewportPosition(section);
        left = qMin(left, at);
        right = qMax(right, at + header->sectionSize(section));
    }
    return {left, right};
}

// The rows of a list or table in view, in its viewport's coordinates.
QList<QRect> rowsInView(const QAbstractItemView *view)
{
    QList<QRect> out;
    const QAbstractItemModel *model = view->model();
    const QRect port = view->viewport()->rect();
    if (!model || model->rowCount(view->rootIndex()) == 0 || port.isEmpty())
        return out;
    if (const auto *table = qobject_cast<const QTableView *>(view)) {
        const auto [left, right] = shownColumns(table->horizontalHeader());
        if (left >= right)
            return out;
        const int first = table->rowAt(0);
        for (int row = qMax(first, 0); first >= 0 && row < model->rowCount(table->rootIndex()); ++row) {
            const int top = table->rowViewportPosition(row);
            if (top > port.bottom())
                break;
            if (!table->isRowHidden(row) && table->rowHeight(row) > 0)
                out.append(QRect(left, top, right - left, table->rowHeight(row)) & port);
        }
        return out;
    }
    if (const auto *tree = qobject_cast<const QTreeView *>(view)) {
        const auto [left, right] = shownColumns(tree->header());
        const int across = tree->header()->sectionViewportPosition(tree->header()->logicalIndex(0)) + 1;
        QModelIndex index = tree->indexAt(QPoint(across, 0));
        for (int seen = 0; index.isValid() && seen < kMostRowsInView; ++seen, index = tree->indexBelow(index)) {
            const QRect cell = tree->visualRect(index);
            if (cell.top() > port.bottom())
                break;
            out.append(QRect(left, cell.top(), right - left, cell.height()) & port);
        }
        return out;
    }
    // A list: its rows lie one after the other down its viewport (in rows of a grid too).
    const int count = model->rowCount(view->rootIndex());
    const auto *list = qobject_cast<const QListView *>(view);
    const int column = list ? list->modelColumn() : 0;
    const auto cellOf = [&](int row) { return view->visualRect(model->index(row, column, view->rootIndex())); };
    int low = 0, high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        const QRect cell = cellOf(middle);
        if (cell.isValid() && cell.bottom() < 0)
            low = middle + 1;
        else
            high = middle;
    }
    for (int row = low; row < count && row < low + kMostRowsInView; ++row) {
        const QRect cell = cellOf(row);
        if (cell.isValid() && cell.top() > port.bottom())
            break;
        if (const QRect shown = cell & port; !shown.isEmpty())
            out.append(shown);
    }
    return out;
}

// Where a widget of the host's window lies in the host (which need not hold it: a
// dialog's toast and the window's title bar).
QRect placeIn(const QWidget *widget, const QWidget *host)
{
    const QWidget *window = host->window();
    return QRect(host->mapFrom(window, widget->mapTo(window, QPoint(0, 0))), widget->size());
}

struct Walk
{
    const QWidget *host;
    Areas &areas;
    const std::function<void(QWidget *)> &looked;
};

// Everything inside `container` that is shown within `clip` (what its scrolled lists and
// pages leave in view).
void lookThrough(const QWidget *container, const QRect &clip, Walk &walk)
{
    for (QObject *object : container->children()) {
        if (!object->isWidgetType())
            continue;
        auto *widget = static_cast<QWidget *>(object);
        if (widget->isWindow() || isAlert(widget) || qobject_cast<OverlayDialog *>(widget))
            continue;
        // A hidden widget is followed too: it may show (a list's page bar once it has loaded).
        if (walk.looked)
            walk.looked(widget);
        if (widget->isHidden())
            continue;
        const QRect place = placeIn(widget, walk.host);
        const QRect shown = place & clip;
        if (shown.isEmpty())
            continue;
        if (widget->property("alertPlace").toBool())
            walk.areas.named.append(shown);
        if (widget->property("keepClearOfAlerts").toBool())
            walk.areas.bars.append(shown);
        if (isControl(widget)) {
            // What lies inside a button or a field (a number field's line) is part of it.
            (widget->isEnabled() ? walk.areas.controls : walk.areas.texts).append(shown);
            continue;
        }
        for (const QRect &part : readParts(widget)) {
            if (const QRect read = part.translated(place.topLeft()) & shown; !read.isEmpty())
                walk.areas.texts.append(read);
        }
        if (auto *table = qobject_cast<LinesTable *>(widget); table && table->isEnabled()) {
            const QPoint origin = table->viewport()->mapTo(walk.host, QPoint(0, 0));
            const QRect port = QRect(origin, table->viewport()->size()) & shown;
            for (const QRect &button : table->rowButtons()) {
                if (const QRect inView = button.translated(origin) & port; !inView.isEmpty())
                    walk.areas.controls.append(inView);
            }
        }
        if (!qobject_cast<QHeaderView *>(widget))
            lookThrough(widget, shown, walk);
    }
}

} // namespace

QList<QRect> readParts(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const QRect drawn = drawnPart(label);
        return drawn.isEmpty() ? QList<QRect>{} : QList<QRect>{drawn};
    }
    if (qobject_cast<const QHeaderView *>(widget) || qobject_cast<const QProgressBar *>(widget))
        return {widget->rect()};
    if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
        const QPoint origin = view->viewport()->mapTo(view, QPoint(0, 0));
        QList<QRect> rows = rowsInView(view);
        for (QRect &row : rows)
            row.translate(origin);
        return rows;
    }
    if (drawsItself(widget))
        return {widget->rect()};
    return {};
}

const QWidget *layerOf(const QWidget *host)
{
    if (!host || qobject_cast<const OverlayDialog *>(host))
        return host;
    const QWidget *layer = host;
    for (const QObject *child : host->children()) {
        const auto *dialog = qobject_cast<const OverlayDialog *>(child);
        if (dialog && !dialog->isHidden() && !dialog->isClosed())
            layer = dialog; // children are in stacking order: the last one is on top
    }
    return layer;
}

int ceiling(const QWidget *host)
{
    int lowest = 0;
    for (const QWidget *widget : host->window()->findChildren<QWidget *>()) {
        if (widget->property("keepAlertsBelow").toBool() && widget->isVisible())
            lowest = qMax(lowest, placeIn(widget, host).bottom() + 1);
    }
    return lowest;
}

Areas areasOf(const QWidget *host, int margin, const std::function<void(QWidget *)> &looked,
              const std::function<bool(const QWidget *)> &skip)
{
    Areas areas;
    if (!host)
        return areas;
    areas.rightToLeft = host->layoutDirection() == Qt::RightToLeft;
    const QWidget *layer = layerOf(host);
    const auto *dialog = qobject_cast<const OverlayDialog *>(layer);
    // Over an open dialog its card may rise over the title bar, and its alerts with it.
    const int top = (dialog ? 0 : ceiling(host)) + kUnderCeiling;
    areas.room = QRect(margin, top, host->width() - 2 * margin, host->height() - margin - top);
    // A dialog opening over the page is followed too.
    if (looked) {
        for (QObject *child : host->children()) {
            if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow() && !isAlert(static_cast<QWidget *>(child)))
                looked(static_cast<QWidget *>(child));
        }
    }
    const QRect layerPlace = placeIn(layer, host) & host->rect();
    if (dialog) {
        if (looked)
            looked(const_cast<OverlayDialog *>(dialog));
        // The card is what the clerk reads and answers: beside it, where there is room.
        const QRect card = placeIn(dialog->card(), host) & layerPlace;
        areas.cards.append(card);
        // The title bar still shows around the card, dimmed: never covered.
        for (const QWidget *widget : host->window()->findChildren<QWidget *>()) {
            if (!widget->property("keepAlertsBelow").toBool() || !widget->isVisible())
                continue;
            const QRegion around = QRegion(placeIn(widget, host)) - QRegion(card);
            for (const QRect &part : around)
                areas.texts.append(part);
        }
    }
    Walk walk{host, areas, looked};
    lookThrough(layer, layerPlace, walk);
    for (const QWidget *widget : host->window()->findChildren<QWidget *>()) {
        if (!isAlert(widget) || !widget->isVisible() || (skip && skip(widget)))
            continue;
        // A toast sliding in is kept clear of where it comes to rest.
        const QRect resting = widget->property("restingPlace").toRect();
        const QRect shown = placeIn(widget, host);
        areas.alerts.append(resting.isValid() ? resting.translated(shown.topLeft() - widget->pos()) : shown);
    }
    return areas;
}

} // namespace AlertPlaces
