/*
 * Draws a quick amount as a rounded card that turns red under the mouse, and leaves clicks to
 * QAbstractButton. The amount is kept as the button's text.
 */
#include "screens/settings/quick_amount_tile.h"

#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QPainter>

using Theme::Swatch;

QuickAmountTile::QuickAmountTile(const QString &amount, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(amount);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes entering and leaving repaint the tile; paintEvent reads underMouse for its colours.
    setAttribute(Qt::WA_Hover);
}

void QuickAmountTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(underMouse() ? Theme::shade(Swatch::Red, 300) : Theme::primaryLight, 1));
    painter.setBrush(underMouse() ? Theme::shade(Swatch::Red, 50) : QColor(Qt::white));
    painter.drawRoundedRect(card, 12, 12);
    const qreal iconSize = qMin<qreal>(24, card.height() / 3);
    const qreal textHeight = 26;
    // Centres icon, gap and text as one block. On a tile 90 high the card is 88, the icon 24 and
    // top is 1 + (88 - 24 - 6 - 26) / 2 = 17, so the text starts at 47.
    const qreal top = card.top() + (card.height() - iconSize - 6 - textHeight) / 2;
    ShellIcons::paint(painter, QRectF(card.center().x() - iconSize / 2, top, iconSize, iconSize), ShellIcon::Delete,
                      Theme::main(Swatch::Red), true);
    QFont font = this->font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Theme::primaryDark);
    painter.drawText(QRectF(card.left(), top + iconSize + 6, card.width(), textHeight), Qt::AlignCenter, text());
}
