/*
 * Shows a list of texts in a view that is as high as its rows need, up to a limit. The texts sit
 * in a small model, and a delegate gives each row the same height, computed from the font. The
 * widget sizes itself with that same computation, so new rows or a new font both end in
 * fitHeight(). Copying goes the other way: the selected indexes are turned back into texts through
 * the model and joined for the clipboard.
 */
#include "screens/catalog/import_result_list.h"

#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

using Theme::Swatch;

namespace {

// In pixels, and used twice: above and below the text in the row height, left and right of it in
// the style sheet.
constexpr int kListedRowPadding = 6;
constexpr int kListedRowLines = 2;

class ListedRows : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The reset makes the view drop its selection and current row, so no index of the old rows can
    // point into the new ones.
    void setRows(const QStringList &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QStringList &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat list: only the root has children, and a row answers 0.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_rows.at(index.row());
        return {};
    }

private:
    QStringList m_rows;
};

// Every row is two lines high, whatever its text: the list asks for one size only.
class ListedRowHeight : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // With a line spacing of 15 this gives 2 * 15 + 2 * 6 = 42 pixels.
    static int height(const QFont &font) { return kListedRowLines * QFontMetrics(font).lineSpacing() + 2 * kListedRowPadding; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), height(option.font)};
    }
};

} // namespace

ImportResultList::ImportResultList(QWidget *parent) : QListView(parent), m_model(new ListedRows(this))
{
    setObjectName(QStringLiteral("importResultErrors"));
    setModel(m_model);
    setItemDelegate(new ListedRowHeight(this));
    // The view may now measure one row and reuse the size for the rest, which holds because
    // sizeHint() ignores the index.
    setUniformItemSizes(true);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setStyleSheet(QStringLiteral("QListView { color: %1; font-size: 12px; background: white; alternate-background-color: %2;"
                                 " border: 1px solid %3; border-radius: 8px; }"
                                 " QListView::item { padding: 0px %4px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Red, 900)), Theme::cssColor(Theme::shade(Swatch::Grey, 50)),
                           Theme::cssColor(Theme::shade(Swatch::Grey, 300)))
                      .arg(kListedRowPadding));
    fitHeight();
}

void ImportResultList::setRows(const QStringList &rows)
{
    static_cast<ListedRows *>(m_model)->setRows(rows);
    scrollToTop();
    fitHeight();
}

QString ImportResultList::row(int index) const
{
    // value() gives an empty string for an index outside the list, where at() would assert.
    return static_cast<const ListedRows *>(m_model)->rows().value(index);
}

int ImportResultList::rowCount() const
{
    return m_model->rowCount();
}

int ImportResultList::rowHeight() const
{
    return ListedRowHeight::height(font());
}

void ImportResultList::fitHeight()
{
    // An empty list keeps the height of one row: 0 rows count as 1, 3 as 3, 100 as 4.
    const int rows = std::clamp(rowCount(), 1, kRowsInView);
    setFixedHeight(rows * rowHeight() + 2 * frameWidth());
}

void ImportResultList::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

void ImportResultList::keyPressEvent(QKeyEvent *event)
{
    // Taken before the base class sees it, since QAbstractItemView's own copy takes the current
    // item alone.
    if (event->matches(QKeySequence::Copy)) {
        copySelected();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ImportResultList::copySelected() const
{
    QModelIndexList selected = selectionModel()->selectedRows();
    // The selection lists rows in the order they were picked; sorting puts row 2 before row 5 even
    // if 5 was clicked first.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(selected.size());
    for (const QModelIndex &index : selected)
        lines.append(row(index.row()));
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}
