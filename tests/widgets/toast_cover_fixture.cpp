/*
 * Turns a window's widgets into named rectangles that a test can compare. keptClear walks a layer
 * and collects what must stay readable, alertsShown collects the alerts in the message strip, and
 * covered reports each pair that overlaps. Separately, placesOf takes a snapshot that the caller
 * holds, and moved later compares it with the widgets as they stand. The rectangles all pass
 * through inWindow, so two lists can be compared only when their widgets share a window.
 */
#include "toast_cover_fixture.h"

#include "widgets/floating_message.h"
#include "widgets/message_strip.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace ToastCover {

namespace {

QString nameOf(const QWidget *widget)
{
    QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(label->text().left(40));
    return name;
}

bool inAlert(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const MessageStrip *>(w))
            return true;
    }
    return false;
}

bool isControl(const QWidget *widget)
{
    // QTextEdit and QPlainTextEdit are both listed because neither derives from the other; scroll
    // bars match as QAbstractSlider. Enabled state plays no part.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QTabBar *>(widget);
}

// Where the label's text or picture is drawn, in the window.
QRect labelText(const QLabel *label)
{
    const QRect box = label->contentsRect();
    QRect drawn;
    if (!label->pixmap().isNull()) {
        // The size is in logical pixels like the box: a 40x40 picture with a device pixel ratio of
        // 2 takes 20x20.
        drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                    label->pixmap().deviceIndependentSize().toSize(), box);
    } else if (!label->text().isEmpty()) {
        // Left and right are resolved here for the label's own direction, so AlignLeft becomes
        // AlignRight in a right-to-left label. AlignAbsolute below keeps that side from being
        // mirrored again.
        const Qt::Alignment side = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        drawn = label->fontMetrics().boundingRect(box, int(side | Qt::AlignAbsolute) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                  label->text());
    }
    return drawn.isEmpty() ? QRect() : drawn.translated(inWindow(label).topLeft());
}

// Each row's cells in view, in the window.
void addRows(const QAbstractItemView *view, Named &out)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    // Taken from the viewport, not the view, so that headers and scroll bars don't count as room
    // for rows.
    const QRect port = shownPart(view->viewport());
    const QPoint origin = inWindow(view->viewport()).topLeft();
    const QString name = nameOf(view);
    QList<QModelIndex> rows;
    if (const auto *tree = qobject_cast<const QTreeView *>(view)) {
        // indexBelow follows the tree as laid out, entering expanded branches and passing over
        // collapsed ones. The cap bounds the walk at 2000 rows.
        for (QModelIndex index = model->index(0, 0, tree->rootIndex()); index.isValid() && rows.size() < 2000;
             index = tree->indexBelow(index))
            rows.append(index);
    } else {
        for (int row = 0; row < model->rowCount(view->rootIndex()) && row < 2000; ++row)
            rows.append(model->index(row, 0, view->rootIndex()));
    }
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *list = qobject_cast<const QListView *>(view);
    for (const QModelIndex &first : rows) {
        if ((table && table->isRowHidden(first.row())) || (list && list->isRowHidden(first.row())))
            continue;
        QRect cells;
        for (int column = 0; column < model->columnCount(first.parent()); ++column) {
            if (table && table->isColumnHidden(column))
                continue;
            // A list draws a single column of its model, so the others have no cell to measure.
            if (list && column != list->modelColumn())
                continue;
            cells |= view->visualRect(first.siblingAtColumn(column));
        }
        // visualRect answers in viewport coordinates, hence the shift before clipping. With the
        // viewport at (20,100 300x200), a row at (0,-10 300x30) becomes (20,90 300x30) and is kept
        // as (20,100 300x20).
        if (const QRect shown = cells.translated(origin) & port; !shown.isEmpty())
            out.append({QStringLiteral("row %1 of %2").arg(first.row() + 1).arg(name), shown});
    }
}

} // namespace

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QRect shownPart(const QWidget *widget)
{
    QRect shown = inWindow(widget);
    // Each parent can only shrink the rectangle, so a widget scrolled wholly out of its area ends
    // up empty and keptClear skips it. Siblings drawn on top are not subtracted.
    for (const QWidget *around = widget->parentWidget(); around && !around->isWindow(); around = around->parentWidget())
        shown &= inWindow(around);
    return shown;
}

Named keptClear(const QWidget *layer)
{
    Named out;
    for (const QWidget *widget : layer->findChildren<QWidget *>()) {
        if (!widget->isVisible() || inAlert(widget))
            continue;
        const QRect shown = shownPart(widget);
        if (shown.isEmpty())
            continue;
        // Headers must be caught here: QHeaderView is itself a QAbstractItemView and would
        // otherwise reach addRows.
        if (isControl(widget) || qobject_cast<const QHeaderView *>(widget)) {
            out.append({nameOf(widget), shown});
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            // Only the drawn part of a label counts, so an alert may lie over its blank space.
            if (const QRect text = labelText(label) & shown; !text.isEmpty())
                out.append({nameOf(widget), text});
        } else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget)) {
            addRows(view, out);
        }
    }
    return out;
}

Named alertsShown(const QWidget *window)
{
    Named out;
    for (const MessageStrip *strip : window->findChildren<MessageStrip *>()) {
        for (const StripMessage *message : strip->inView()) {
            if (!message->isVisible())
                continue;
            const bool toast = !qobject_cast<const FloatingMessage *>(message);
            // Both arguments go in with one call, so a "%1" inside the message's own text stays as
            // it is.
            out.append({QStringLiteral("the %1 \"%2\"").arg(toast ? QStringLiteral("toast") : QStringLiteral("message"), message->text()),
                        inWindow(message)});
        }
    }
    return out;
}

QStringList covered(const Named &alerts, const Named &kept)
{
    QStringList out;
    for (const auto &[alert, place] : alerts) {
        for (const auto &[what, area] : kept) {
            // Sharing an edge is no overlap: areas 10 wide at x 0 and x 10 don't intersect.
            if (place.intersects(area))
                out.append(alert + QStringLiteral(" covers ") + what);
        }
    }
    return out;
}

Place placeOf(const QWidget *widget)
{
    return {widget, nameOf(widget), inWindow(widget)};
}

QList<Place> placesOf(const QWidget *root)
{
    QList<Place> places;
    // findChildren leaves out the root, so it is added by hand. Widgets hidden now are not
    // recorded, and moved won't mention them if they appear later.
    if (root->isVisible())
        places.append(placeOf(root));
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->isVisible())
            places.append(placeOf(widget));
    }
    return places;
}

QStringList moved(const QList<Place> &before)
{
    const auto box = [](const QRect &r) { return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    QStringList out;
    for (const Place &place : before) {
        // The QPointer goes null once its widget is destroyed; such entries are skipped, not
        // reported.
        if (!place.widget)
            continue;
        if (!place.widget->isVisible())
            out.append(place.name + QStringLiteral(" hidden"));
        else if (const QRect now = inWindow(place.widget); now != place.rect)
            out.append(place.name + QLatin1Char(' ') + box(place.rect) + QStringLiteral(" -> ") + box(now));
    }
    return out;
}

} // namespace ToastCover
