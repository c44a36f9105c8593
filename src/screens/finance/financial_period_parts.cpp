/*
 * Draws the shared pieces of the financial period pages from a status string, dates or an amount.
 * statusLook turns a status into colours and symbol choices, symbol paints a choice, mostly from
 * the vector paths above it, and statusTile and statusChip combine the two into widgets. Nothing
 * is kept between calls, so a finished widget does not follow a later change of status, language
 * or direction.
 */
#include "screens/finance/financial_period_parts.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/currency_label.h"
#include "widgets/icon_painter.h"
#include "widgets/line_icons.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

using IconPainter::polyline;
using IconPainter::stroked;

// The keyhole sits at the middle of the 15 by 11.5 body: 4.5 + 7.5 = 12 across and 10 + 5.75 =
// 15.75 down. In the outline form it falls in the hollow middle, so no keyhole shows.
QPainterPath periodLockBody(bool outline)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(4.5, 10, 15, 11.5), 2, 2);
    if (outline)
        body = stroked(body, 2.0);
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 15.75), 1.6, 1.6);
    return body.subtracted(hole);
}

// Both forms rise from the body's top at y 10 and arch clockwise from (8, 6.5) to (16, 6.5).
// Closed, the right leg runs down to y 10 again; open, it ends above the body and leaves a gap.
QPainterPath periodShackle(bool open)
{
    QPainterPath arc;
    if (open) {
        arc.moveTo(8, 10);
        arc.lineTo(8, 7);
        arc.arcTo(QRectF(8, 2.5, 8, 8), 180, -180);
        arc.lineTo(16, 5.5);
    } else {
        arc.moveTo(8, 10);
        arc.lineTo(8, 7);
        arc.arcTo(QRectF(8, 2.5, 8, 8), 180, -180);
        arc.lineTo(16, 10);
    }
    return stroked(arc, 2.0);
}

QPainterPath periodQuestion()
{
    QPainterPath p = stroked(IconPainter::circle(QPointF(12, 12), 9), 2.0);
    QPainterPath hook;
    hook.moveTo(9.3, 9.5);
    // Starting at the left, the 220 degree clockwise sweep passes over the top and ends 40 degrees
    // below the right side, near (14.1, 11.0), from where the stem runs back to the middle.
    hook.arcTo(QRectF(9.3, 6.6, 5.4, 5.4), 180, -220);
    hook.lineTo(12, 13.5);
    p = p.united(stroked(hook, 2.0));
    p.addEllipse(QPointF(12, 16.8), 1.2, 1.2);
    return p.simplified();
}

} // namespace

namespace FinancialPeriodParts {

QString dayText(const QDate &day)
{
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QString spanText(const FinancialPeriod &period)
{
    return dayText(period.startDate.date()) + QStringLiteral(" - ") + dayText(period.endDate.date());
}

// The values fill colour, the tile's two gradient ends, the chip symbol and the tile symbol, in
// that order. An unmatched status is the one case where the two symbols differ: a question mark on
// the chip, a calendar on the tile.
StatusLook statusLook(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("open"))
        return {QColor(0x10B981), QColor(0x10B981), QColor(0x059669), StatusSymbol::LockOpen, StatusSymbol::LockOpen};
    if (s == QLatin1String("closed"))
        return {QColor(0x3B82F6), QColor(0x3B82F6), QColor(0x1D4ED8), StatusSymbol::Lock, StatusSymbol::Lock};
    if (s == QLatin1String("locked"))
        return {QColor(0x64748B), QColor(0x64748B), QColor(0x475569), StatusSymbol::LockOutline,
                StatusSymbol::LockOutline};
    return {QColor(0xF59E0B), QColor(0xF59E0B), QColor(0xD97706), StatusSymbol::Question, StatusSymbol::Calendar};
}

// Must know the same three words as statusLook, or a chip's text and colour would disagree.
QString statusText(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("open"))
        return S::t("OPEN", "مفتوحة");
    if (s == QLatin1String("closed"))
        return S::t("CLOSED", "مغلقة");
    if (s == QLatin1String("locked"))
        return S::t("LOCKED", "مقفلة");
    return S::t(status.toUpper(), status);
}

QPixmap symbol(StatusSymbol which, const QColor &colour, int size)
{
    switch (which) {
    case StatusSymbol::LockOpen:
        // united merges the overlapping shapes; as separate subpaths they would leave holes where
        // they cross under the default odd-even fill.
        return IconPainter::filled(periodLockBody(false).united(periodShackle(true)), colour, size, 2.0);
    case StatusSymbol::Lock:
        return IconPainter::filled(periodLockBody(false).united(periodShackle(false)), colour, size, 2.0);
    case StatusSymbol::LockOutline:
        return IconPainter::filled(periodLockBody(true).united(periodShackle(false)), colour, size, 2.0);
    case StatusSymbol::Question:
        return IconPainter::filled(periodQuestion(), colour, size, 2.0);
    case StatusSymbol::Calendar:
        return LineIcons::pixmap(LineIcon::Calendar, colour, size);
    }
    return {};
}

QPixmap arrow(bool up, const QColor &colour, int size)
{
    // The down arrow is the up arrow with y taken from 24: the tip at 5 becomes 19 and the barbs
    // at 11 become 13.
    QPainterPath p = up ? polyline({{12, 20}, {12, 5}}) : polyline({{12, 4}, {12, 19}});
    p.addPath(up ? polyline({{6, 11}, {12, 5}, {18, 11}}) : polyline({{6, 13}, {12, 19}, {18, 13}}));
    return IconPainter::filled(stroked(p, 2.4), colour, size, 2.0);
}

// Symbol and corner scale with the tile: at size 48 the symbol is 24 pixels and the radius 12.
QWidget *statusTile(const QString &status, int size, QWidget *parent)
{
    const StatusLook look = statusLook(status);
    auto *tile = new QLabel(parent);
    tile->setObjectName(QStringLiteral("statusTile"));
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(symbol(look.tileSymbol, Qt::white, size / 2));
    tile->setStyleSheet(QStringLiteral("QLabel#statusTile { border-radius: %1px; background: qlineargradient(x1:0, "
                                       "y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3); }")
                            .arg(size / 4)
                            .arg(look.tileFrom.name(), look.tileTo.name()));
    return tile;
}

QWidget *statusChip(const QString &status, QWidget *parent)
{
    const StatusLook look = statusLook(status);
    auto *chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    QColor ground = look.colour;
    // Alpha 30 of 255 is about 12 percent. The channels are written one by one below because
    // QColor::name() leaves out alpha: open gives rgba(16, 185, 129, 30).
    ground.setAlpha(30);
    chip->setStyleSheet(QStringLiteral("QFrame#statusChip { background: rgba(%1, %2, %3, %4); border: 1px solid %5;"
                                       " border-radius: 12px; }")
                            .arg(ground.red())
                            .arg(ground.green())
                            .arg(ground.blue())
                            .arg(ground.alpha())
                            .arg(look.colour.name()));
    // Rounded ends need a height of twice the radius, whatever the script's line height.
    chip->setMinimumHeight(24);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(4);
    auto *icon = new QLabel(chip);
    icon->setPixmap(symbol(look.chipSymbol, look.colour, 14));
    auto *text = new QLabel(statusText(status), chip);
    text->setObjectName(QStringLiteral("statusChipText"));
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: bold; background: transparent;")
                            .arg(look.colour.name()));
    row->addWidget(icon);
    row->addWidget(text);
    return chip;
}

// AlignAbsolute stops Qt from mirroring left and right a second time in a right-to-left layout.
// The direction is read once, so a label must be aligned again after it changes.
void alignLeading(QLabel *label)
{
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
}

QColor amountColour(double amount)
{
    return amount >= 0 ? QColor(0x059669) : QColor(0xDC2626);
}

// The object name goes to the amount's label, not to the returned box. Without a parent the box
// belongs to the caller.
QWidget *amountWithSymbol(const QByteArray &currency, const QString &name, double amount, const QColor &colour,
                          int fontPx, bool bold, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *text = new QLabel(DoubleActions::formatCurrency(amount), box);
    text->setObjectName(name);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                            .arg(colour.name())
                            .arg(fontPx)
                            .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    row->addWidget(text);
    row->addWidget(CurrencyLabel::make(currency, colour, fontPx));
    return box;
}

} // namespace FinancialPeriodParts
