/*
 * Paints the label's text itself on one line, left to right whatever the layout direction.
 */
#include "widgets/amount_label.h"

#include <QPainter>
#include <QTextOption>

void AmountLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.setPen(palette().color(foregroundRole()));
    // AlignAbsolute keeps left meaning left in a right-to-left layout.
    QTextOption option(Qt::AlignVCenter | (alignment() & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(contentsRect()), text(), option);
}
