/*
 * Draws a balance row by hand from three values of the item: its text, its number and its amount.
 * The space for the amount is measured first, and the name and number get what is left between it
 * and the dot. Positions are worked out for the row's reading direction, so the row mirrors in
 * right to left.
 */
#include "screens/finance/closing_balance_delegate.h"

#include "l10n/s.h"
#include "screens/finance/close_period_look.h"
#include "utils/double_actions.h"
#include "widgets/currency_label.h"

#include <QPainter>
#include <QStyle>

// Both symbol pictures are made once here, so painting a row just picks one by the amount's sign.
// Another currency needs a new delegate.
ClosingBalanceDelegate::ClosingBalanceDelegate(const QByteArray &currency, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_green(CurrencyLabel::pixmap(currency, ClosePeriodLook::kGreen, 14))
    , m_red(CurrencyLabel::pixmap(currency, ClosePeriodLook::kRed, 14))
{
}

void ClosingBalanceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const double amount = index.data(AmountRole).toDouble();
    const QColor colour = amount >= 0 ? ClosePeriodLook::kGreen : ClosePeriodLook::kRed;
    const Qt::LayoutDirection dir = option.direction;
    const QRect r = option.rect.adjusted(12, 0, -12, 0);
    // The painter is shared with the rest of the list, so its pen, brush, font and hints are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(0xE5E7EB));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const QRect dot = QStyle::alignedRect(dir, Qt::AlignLeft | Qt::AlignVCenter, QSize(10, 10), r);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawEllipse(dot);

    QFont amountFont = option.font;
    amountFont.setBold(true);
    const QString amountText = DoubleActions::formatCurrency(amount);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amountText) + 4;
    const QPixmap &symbol = amount >= 0 ? m_green : m_red;
    const int symbolWidth = 16;
    // An amount 60 pixels wide gives amountWidth 64 and a block of 64 + 16 + 4 = 84, with the 14
    // pixel symbol at its far end and 6 pixels between.
    const QRect trailing = QStyle::alignedRect(dir, Qt::AlignRight | Qt::AlignVCenter,
                                               QSize(amountWidth + symbolWidth + 4, r.height()), r);
    // Amount then symbol, in reading order.
    const QRect amountRect = QStyle::alignedRect(dir, Qt::AlignLeft | Qt::AlignVCenter,
                                                 QSize(amountWidth, r.height()), trailing);
    const QRect symbolRect = QStyle::alignedRect(dir, Qt::AlignRight | Qt::AlignVCenter, QSize(14, 14), trailing);
    painter->setFont(amountFont);
    painter->setPen(colour);
    painter->drawText(amountRect, Qt::AlignCenter, amountText);
    painter->drawPixmap(symbolRect, symbol);

    const int textStart = 22;
    // The dot's side gives up 22 pixels (10 for the dot, 12 of gap), the other side the amount
    // block plus 8. Right to left swaps the two.
    QRect text = r.adjusted(dir == Qt::LeftToRight ? textStart : trailing.width() + 8, 4,
                            dir == Qt::LeftToRight ? -(trailing.width() + 8) : -textStart, -4);
    QFont nameFont = option.font;
    nameFont.setWeight(QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(QColor(0x1F2937));
    // A 48 pixel row leaves 40 here, so name and number get 20 each; an odd pixel goes to the
    // number.
    const int half = text.height() / 2;
    // The painter mirrors a plain left alignment in right to left.
    const Qt::Alignment lead = Qt::AlignLeft | Qt::AlignVCenter;
    painter->drawText(QRect(text.left(), text.top(), text.width(), half), lead,
                      QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        text.width()));
    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(QColor(0x6B7280));
    painter->drawText(QRect(text.left(), text.top() + half, text.width(), text.height() - half), lead,
                      S::t("No: ", "رقم الحساب: ") + index.data(NumberRole).toString());
    painter->restore();
}
