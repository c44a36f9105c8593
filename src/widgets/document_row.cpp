#include "widgets/document_row.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QPainter>

using Theme::Swatch;

DocumentRow::DocumentRow(int index, QWidget *parent, QColor hoverTint)
    : QWidget(parent), m_index(index), m_hoverTint(hoverTint.isValid() ? hoverTint : Theme::shade(Swatch::Blue, 50))
{
    setAttribute(Qt::WA_Hover);
    // The row paints all of itself: the list and its frame under it are not painted where
    // it stands (large fills there were handed to Qt's painting threads, and a loaded
    // machine held each frame up waiting for them).
    setAttribute(Qt::WA_OpaquePaintEvent, m_hoverTint.alpha() == 255);
}

void DocumentRow::layOutColumns(const std::vector<QLayout *> &columns, const int *weights, const QMargins &margins)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margins);
    layout->setSpacing(8);
    for (size_t i = 0; i < columns.size(); ++i) {
        auto *cell = new QWidget;
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        columns[i]->setContentsMargins(0, 0, 0, 0);
        cell->setLayout(columns[i]);
        layout->addWidget(cell, weights[i]);
    }
}

void DocumentRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_index % 2 == 0 ? Theme::shade(Swatch::Grey, 50) : QColor(Qt::white);
    if (m_hovered)
        fill = m_hoverTint;
    painter.fillRect(rect(), fill);
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::shade(Swatch::Grey, 200));
}

void DocumentRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void DocumentRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}
