#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QTableView>

class QPainter;

// The rows of a table of a document's lines: max(15, lines + 1) rows, so every line has a
// row and one "Add Item" row always follows; the rows after it are blank. The first two
// columns are the line's number and its name; a model for one kind of line gives the
// other columns' headings and the lines' texts.
class LinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum SharedColumn { NumberColumn = 0, NameColumn = 1 };
    static constexpr int kMinRows = 15;
    // IsAddItemRowRole: true on the "Add Item" row only. NameNoteRole: a second, smaller
    // line under a line's name (none when empty). A model's own roles start at FirstOwnRole.
    enum Role { IsAddItemRowRole = Qt::UserRole + 1, NameNoteRole, FirstOwnRole };

    // How many lines the model holds (the rows before the "Add Item" row).
    virtual int lineCount() const = 0;

    // The name text of a line: its name, a blank, and its unit's name in brackets.
    static QString nameText(const QString &name, const QString &unit);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Tells the views that headings and texts are to be read again (the language changed).
    void retranslate();

protected:
    LinesModel(int columnCount, QObject *parent);

    // A line's data for a column other than the number (row < lineCount()).
    virtual QVariant lineData(int row, int column, int role) const = 0;
    // The heading of a column other than the number ("#").
    virtual QString heading(int column) const = 0;

private:
    int m_columnCount;
};

// The ruled table of a document's lines, as the selling and purchase screens show them:
// striped rows of a fixed height under a coloured heading, a tap on a cell asking for one
// change of its line, a tap on the "Add Item" row or a blank row asking for an item, and
// a round delete button in the last column. No selection, no editing in place, no focus:
// the table changes nothing itself. A table for one kind of line says what its columns
// are, paints what the shared kinds do not cover and says what a tap on a line's cell
// asks for.
//
// Widths: "#", the delete button and other fixed columns keep their pixels; of the room
// left, the name takes three shares and every other column one. A figure column is never
// narrower than its heading and what it shows of the lines (an amount that still does
// not fit is drawn smaller rather than over its neighbours); the name gives up the
// difference, down to kMinNameWidth, and its text is cut with an ellipsis.
//
// With swiping on, dragging a line towards the start side uncovers a red "Delete" band
// and removes the line when released past kSwipeShare of the width.
class LinesTable : public QTableView
{
    Q_OBJECT

public:
    static constexpr double kSwipeShare = 0.4;
    static constexpr int kMinNameWidth = 80;

    // What a column shows, for the shared painting and sizing.
    struct Column
    {
        enum Kind {
            Number,   // the line's number, centred
            Name,     // the name in bold, cut to fit; NameNoteRole under it
            Quantity, // the figure in a tinted rounded box
            Amount,   // an amount followed by the currency symbol, in `ink`
            Own,      // painted by the table for one kind of line (paintCell)
            Delete,   // the round delete button
        };
        Kind kind;
        // Pixels of a fixed column; 0: a share of the room (three for the name).
        int fixedWidth = 0;
        QColor ink = {};
        bool bold = false;
    };

    // The pixel sizes of the lines' texts, from the window's height: 1.6 % of it, the
    // smaller texts (a name's note, a struck-through amount) 1.2 %.
    int lineTextSize() const;
    int smallTextSize() const;

    const QList<Column> &columns() const { return m_columns; }

    // What a tap on a cell does (the tests tap through it too): on a blank row or the "Add
    // Item" row it asks for an item, on the delete button for the line's removal, on
    // another cell of a line whatever lineCellActivated says.
    void activateCell(int row, int column);

    // Where the buttons of the lines' rows shown lie in the viewport (the delete button
    // and any other button column), one rectangle a column.
    QList<QRect> rowButtons() const;

    // The row being dragged aside (-1: none) and how far, in pixels towards the start.
    int swipeRow() const { return m_swipeRow; }
    int swipeDistance() const { return m_swipeDistance; }

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void removeRequested(int row);
    void addItemRequested();

protected:
    // `name` is the object name. The model becomes the table's own (parented to it);
    // `columns` has one entry per model column, "#" first and the name second.
    LinesTable(const QString &name, LinesModel *model, const QList<Column> &columns, int rowHeight, QWidget *parent);

    LinesModel *baseModel() const { return m_model; }

    // Whether a line's cell in the column is a button (the delete button's column; a
    // table may name others).
    virtual bool isButtonColumn(int column) const;
    // A tap on a cell of line `row` that is neither the delete button nor on a blank row.
    virtual void lineCellActivated(int row, int column) = 0;
    // Paints a line's cell itself and returns true, or returns false to leave it to the
    // shared painting of its kind; `font` is the lines' font at lineTextSize(). Called for
    // every cell of a line (Own columns must be painted here).
    virtual bool paintCell(QPainter *painter, const QRect &rect, const QModelIndex &index, const QFont &font) const;

    // Lets the lines be dragged aside to remove them.
    void setSwipeToRemove(bool on) { m_swipeToRemove = on; }
    // Ends a drag aside, if one is under way, leaving the line where it was.
    void endSwipe();

    // Sets the columns' widths by the rules above; to be called again when what the
    // lines show changes.
    void applyColumnWidths();

    // The amount centred in `rect`, followed by the currency symbol (before it right to
    // left), in the painter's font at `size` pixels or smaller when the rectangle is too
    // narrow for it.
    static void paintAmount(QPainter *painter, const QRect &rect, const QString &text, const QColor &color, int size);

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class LinesDelegate;

    // The width a shared column needs for its heading and what it shows of the lines.
    int contentWidth(int column) const;
    void paintLineCell(QPainter *painter, const QRect &rect, const QModelIndex &index) const;

    LinesModel *m_model;
    QList<Column> m_columns;
    bool m_swipeToRemove = false;
    QPoint m_pressAt;
    int m_pressRow = -1;
    int m_swipeRow = -1;
    int m_swipeDistance = 0;
};
