#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <vector>

class QLayout;

// One row of a list page (sales, purchases, vouchers, employees, customers, suppliers): shaded
// alternately, tinted under the pointer, closed by a rule, its columns each taking their weight's share of the
// width whatever their content, as the list's header does. A kind of row builds its
// columns and hands them to layOutColumns(), or lays out its own.
class DocumentRow : public QWidget
{
    Q_OBJECT

public:
    bool isHovered() const { return m_hovered; }

protected:
    // `index` is the row's place in its page (even rows are shaded); `hoverTint` fills the
    // row under the pointer (a light blue when not given).
    DocumentRow(int index, QWidget *parent, QColor hoverTint = {});

    // Lays the columns out side by side, the i-th taking weights[i] shares; `margins`
    // around them, 8 px between.
    void layOutColumns(const std::vector<QLayout *> &columns, const int *weights, const QMargins &margins);

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_index;
    QColor m_hoverTint;
    bool m_hovered = false;
};
