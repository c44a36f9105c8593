/*
 * Sets up a Picker for accounts, which it labels and compares by name, and paints its entries.
 * Painting works out each place as if the row ran left to right, then mirrors it for a
 * right-to-left one. The badge and the number's tag are measured first, and the name gets the
 * width left between them.
 */
#include "widgets/account_picker.h"

#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

using Theme::Swatch;

namespace AccountPicker {

Picker *create(Picker::EntriesFn entries, QWidget *parent)
{
    return new Picker(
        std::move(entries), [](const Account &a) { return a.name; },
        [](const Account &a, const Account &b) { return a.name == b.name; }, &paintEntry, parent);
}

// The painter comes back with its pen, brush and font changed; a caller that needs the old ones
// has to save and restore them.
void paintEntry(QPainter &painter, const QRect &rect, const Account &account, const PickerEntryState &state)
{
    const bool rtl = state.direction == Qt::RightToLeft;
    // Physical places of a leading-side layout, mirrored right to left.
    const auto place = [&](const QRect &r) { return QStyle::visualRect(state.direction, rect, r); };

    // Chosen goes before hovered, so the chosen entry keeps its blue under the mouse.
    QColor fill = Qt::white;
    if (state.chosen)
        fill = Theme::shade(Swatch::Blue, 50);
    else if (state.hovered)
        fill = Theme::shade(Swatch::Grey, 100);
    // The inset leaves a gap between neighbouring cards and room for the outline.
    const QRect card = rect.adjusted(2, 2, -2, -2);
    QPainterPath cardPath;
    cardPath.addRoundedRect(card, 8, 8);
    painter.fillPath(cardPath, fill);
    if (state.chosen) {
        painter.setPen(QPen(Theme::primary, 1.2));
        painter.drawPath(cardPath);
    }

    // The badge: a circle, widened into a pill as far as a long number needs, so that
    // the number shows whole.
    const int badge = 40;
    QFont badgeFont = painter.font();
    badgeFont.setPixelSize(account.accountNo.size() > 3 ? 10 : 12);
    badgeFont.setWeight(QFont::Bold);
    // A number up to 26 pixels wide keeps the 40-pixel circle; one of 60 gets a pill of 74.
    const int badgeWidth = qMax(badge, QFontMetrics(badgeFont).horizontalAdvance(account.accountNo) + 14);
    const QRect badgeRect(rect.left() + 12, rect.top() + (rect.height() - badge) / 2, badgeWidth, badge);
    // In a row 300 wide starting at 0, a 40-pixel badge at 12 moves to 248 when mirrored.
    const QRect badgeAt = place(badgeRect);
    // Without this the badge would get the outline pen of a chosen card.
    painter.setPen(Qt::NoPen);
    painter.setBrush(state.chosen ? Theme::primary : Theme::shade(Swatch::Blue, 100));
    painter.drawRoundedRect(badgeAt, badge / 2.0, badge / 2.0);
    painter.setFont(badgeFont);
    painter.setPen(state.chosen ? QColor(Qt::white) : Theme::primaryDark);
    painter.drawText(badgeAt, Qt::AlignCenter, account.accountNo);

    // The number's tag at the end.
    QFont tagFont = painter.font();
    tagFont.setPixelSize(11);
    tagFont.setWeight(QFont::DemiBold);
    const int tagWidth = QFontMetrics(tagFont).horizontalAdvance(account.accountNo) + 16;
    const QRect tagRect(rect.right() - 12 - tagWidth, rect.top() + (rect.height() - 22) / 2, tagWidth, 22);
    const QRect tagAt = place(tagRect);
    QPainterPath tagPath;
    tagPath.addRoundedRect(tagAt, 6, 6);
    painter.fillPath(tagPath, Theme::shade(Swatch::Grey, 200));
    painter.setFont(tagFont);
    painter.setPen(Theme::shade(Swatch::Grey, 800));
    painter.drawText(tagAt, Qt::AlignCenter, account.accountNo);

    // The name over the balance.
    const int textLeft = badgeRect.right() + 12;
    // Taken from the unmirrored places, the width holds for both directions.
    const int textWidth = tagRect.left() - 10 - textLeft;
    QFont nameFont = painter.font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(Theme::shade(Swatch::Grey, 900));
    const QRect nameRect = place(QRect(textLeft, rect.top() + 8, textWidth, rect.height() / 2 - 6));
    // AlignAbsolute keeps Qt from swapping left and right a second time in a right-to-left layout.
    const Qt::Alignment leading = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    painter.drawText(nameRect, leading | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(account.name, Qt::ElideRight, textWidth));

    QFont amountFont = painter.font();
    amountFont.setPixelSize(12);
    amountFont.setWeight(QFont::Normal);
    painter.setFont(amountFont);
    const QColor amountColour = account.balance < 0 ? Theme::shade(Swatch::Red, 700) : Theme::shade(Swatch::Grey, 700);
    painter.setPen(amountColour);
    const QString amount = DoubleActions::formatCurrency(account.balance);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    // In a row 60 high the name takes 8 to 32 and the balance 32 to 52.
    const QRect amountRect(textLeft, rect.top() + rect.height() / 2 + 2, amountWidth, rect.height() / 2 - 10);
    // The amount and its symbol read left to right in both languages.
    painter.drawText(place(amountRect), Qt::AlignCenter, amount);
    // right() is the last pixel inside the amount, so + 4 leaves three pixels between the two.
    const QRect symbolRect(amountRect.right() + 4, amountRect.top() + (amountRect.height() - 13) / 2, 13, 13);
    CurrencySymbol::paint(painter, place(symbolRect), amountColour);
}

} // namespace AccountPicker
