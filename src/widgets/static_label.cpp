/*
 * Paints plain one-line text from a stored layout. paintEvent() first leaves to QLabel what it
 * can't draw itself, then renews the layout if the text, font or direction has changed, and
 * finally places it by the label's alignment.
 */
#include "widgets/static_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextOption>

StaticLabel::StaticLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void StaticLabel::paintEvent(QPaintEvent *event)
{
    if (textFormat() != Qt::PlainText || wordWrap() || !pixmap().isNull() || frameShape() != QFrame::NoFrame
        || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    const QString fontKey = font().key();
    // Anything else that affects the layout would have to join this comparison, or a stale one
    // would be painted.
    if (text() != m_laidOutText || fontKey != m_laidOutFont || layoutDirection() != m_laidOutDirection) {
        m_laidOutText = text();
        m_laidOutFont = fontKey;
        m_laidOutDirection = layoutDirection();
        QTextOption option;
        option.setTextDirection(layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        m_laidOut.setTextFormat(Qt::PlainText);
        m_laidOut.setTextOption(option);
        m_laidOut.setText(text());
        m_laidOut.prepare(QTransform(), font());
    }
    // Placed as a label places its text: by its alignment within its contents, a margin
    // aside; cut at its edges.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QSizeF size = m_laidOut.size();
    // Swaps left and right for right to left labels, so the tests below deal with real sides.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = area.left();
    if (align & Qt::AlignRight)
        x = area.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    qreal y = area.top();
    if (align & Qt::AlignBottom)
        y = area.bottom() + 1 - size.height();
    else if (align & Qt::AlignVCenter)
        y = area.top() + (area.height() - size.height()) / 2;
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawStaticText(QPointF(x, y), m_laidOut);
}
