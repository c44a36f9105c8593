#pragma once

#include <QListView>
#include <QStringList>

class QAbstractListModel;

// The rows an import lists in its result (a row that could not be written, a barcode
// dropped, ...), each with its reason: a list that lays out only the rows in view, so
// that a result of a hundred thousand rows shows at once. Every row takes two lines of
// text (a longer one ends in an ellipsis and shows whole as its tip); the selected rows
// are copied with the usual key.
class ImportResultList : public QListView
{
    Q_OBJECT

public:
    // Rows shown without scrolling, at most.
    static constexpr int kRowsInView = 4;

    explicit ImportResultList(QWidget *parent = nullptr);

    void setRows(const QStringList &rows);
    // The row as it was listed.
    QString row(int index) const;
    int rowCount() const;
    // The height of one row.
    int rowHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();
    void copySelected() const;

    QAbstractListModel *m_model;
};
