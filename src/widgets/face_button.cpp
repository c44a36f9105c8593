/*
 * Paints a button from a picture kept in QPixmapCache, so that a repaint with nothing changed
 * costs a lookup and a copy. paintEvent() picks the hover state and asks face(), which draws the
 * picture only when the cache holds none under its key. Buttons equal in size, look, text and icon
 * share one picture.
 */
#include "widgets/face_button.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyle>

namespace {

// An invalid colour gets a mark of its own, as QColor would name it like black. The alpha is kept,
// since two fills may differ by it alone.
QString colourKey(const QColor &colour)
{
    return colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("-");
}

} // namespace

FaceButton::FaceButton(QWidget *parent) : QPushButton(parent)
{
    // Qt then repaints the button as the pointer enters or leaves, which is what swaps the fills.
    setAttribute(Qt::WA_Hover);
}

void FaceButton::setLook(const Look &look)
{
    m_look = look;
    update();
}

QPixmap FaceButton::face(bool hovered) const
{
    const qreal ratio = devicePixelRatioF();
    const QColor fill = hovered && m_look.hoverFill.isValid() ? m_look.hoverFill : m_look.fill;
    // Whatever the drawing below depends on must be in the key, or a button would pick up a
    // picture made for another. The hover state enters through the fill chosen above.
    const QStringList parts = {QString::number(width()), QString::number(height()), QString::number(ratio),
                               colourKey(fill), QString::number(m_look.radius), colourKey(m_look.text), text(),
                               font().key(), QString::number(icon().cacheKey()), QString::number(iconSize().width()),
                               QString::number(iconSize().height()), QString::number(int(layoutDirection()))};
    const QString key = QStringLiteral("faceButton/") + parts.join(QLatin1Char('/'));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    // The pixmap counts device pixels: 100 by 40 at a ratio of 1.5 makes 150 by 60.
    picture = QPixmap(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
    // The icon, then the text, centred together (mirrored right to left).
    const QPixmap symbol = icon().isNull() ? QPixmap() : icon().pixmap(iconSize(), ratio);
    const QFontMetrics metrics(font());
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int symbolWidth = symbol.isNull() ? 0 : iconSize().width();
    const int gap = symbolWidth > 0 && textWidth > 0 ? 6 : 0;
    // In a width of 120, an icon of 16 and a text of 50 start at 24, the text at 46.
    const int left = (width() - symbolWidth - gap - textWidth) / 2;
    const QRect symbolRect(left, (height() - iconSize().height()) / 2, symbolWidth, iconSize().height());
    const QRect textRect(left + symbolWidth + gap, 0, textWidth, height());
    if (!symbol.isNull())
        painter.drawPixmap(QStyle::visualRect(layoutDirection(), rect(), symbolRect), symbol);
    if (textWidth > 0) {
        painter.setFont(font());
        painter.setPen(m_look.text);
        painter.drawText(QStyle::visualRect(layoutDirection(), rect(), textRect), Qt::AlignCenter | Qt::TextDontClip, text());
    }
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

void FaceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fade is laid on here and not in the picture, so both states use the same cache entry.
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, face(underMouse() && isEnabled()));
}
