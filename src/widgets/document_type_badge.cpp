/*
 * Shows a stored document type as a label, colour and symbol, all taken from one table. Each
 * lookup by type string goes through the same search, and each has its own fallback when the table
 * lacks the type. The badge resolves its type in setType(), keeps the results in members and
 * paints from those alone. Finished pictures go through QPixmapCache, so badges that look alike
 * share one. Symbols are strokes on a 24-unit grid scaled to their target, so one routine serves
 * both the badge and a separate pixmap.
 */
#include "widgets/document_type_badge.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "widgets/theme.h"

#include <QPaintEvent>
#include <QStyle>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

using Theme::Swatch;

namespace {

struct DocumentTypeLook
{
    // Matched exactly and with case by documentTypeLookOf(): "cash" would not find "Cash". Read as
    // Latin-1, so keep it to ASCII.
    const char *type;
    TextPair text;
    DocumentTypes::Symbol symbol;
    QColor colour;
};

const std::vector<DocumentTypeLook> &documentTypeLooks()
{
    // Built on the first call and then kept unchanged, so pointers to its rows stay valid after
    // the search returns.
    static const std::vector<DocumentTypeLook> looks = {
        {"Cash", {"Cash", "نقدي"}, DocumentTypes::Symbol::Banknote, Theme::shade(Swatch::Green, 600)},
        {"E-Payment", {"Deposit", "دفع إلكتروني"}, DocumentTypes::Symbol::Card, Theme::shade(Swatch::Blue, 600)},
        {"Dual", {"Dual", "مزدوج"}, DocumentTypes::Symbol::TwoArrows, QColor(0x8E, 0x24, 0xAA)},
        {"Delayed", {"Delayed", "مؤجل"}, DocumentTypes::Symbol::Clock, Theme::shade(Swatch::Orange, 700)},
        {"Return", {"Return", "مرتجع"}, DocumentTypes::Symbol::Undo, Theme::shade(Swatch::Red, 600)},
        {"CreditNote", {"Credit Note", "إشعار دائن"}, DocumentTypes::Symbol::Receipt, QColor(0x79, 0x55, 0x48)},
        {"DebitNote", {"Debit Note", "إشعار مدين"}, DocumentTypes::Symbol::Receipt, QColor(0x60, 0x7D, 0x8B)},
    };
    return looks;
}

const DocumentTypeLook *documentTypeLookOf(const QString &type)
{
    for (const DocumentTypeLook &look : documentTypeLooks())
        if (type == QLatin1String(look.type))
            return &look;
    return nullptr;
}

} // namespace

QString DocumentTypes::label(const QString &type)
{
    const DocumentTypeLook *look = documentTypeLookOf(type);
    // This pair repeats the text of the table's "Cash" row; change the two together.
    return look ? look->text.shown() : S::t("Cash", "نقدي");
}

QColor DocumentTypes::colour(const QString &type)
{
    const DocumentTypeLook *look = documentTypeLookOf(type);
    return look ? look->colour : Theme::shade(Swatch::Grey, 600);
}

DocumentTypes::Symbol DocumentTypes::symbol(const QString &type)
{
    const DocumentTypeLook *look = documentTypeLookOf(type);
    return look ? look->symbol : Symbol::Receipt;
}

void DocumentTypes::paint(QPainter &painter, const QRectF &target, Symbol symbol, const QColor &colour)
{
    // The caller's pen, brush and transform come back with restore(), so the badge can go on to
    // draw its label unscaled.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // From here coordinates are grid units. A 16 px target scales by 16 / 24, about 0.67, so the
    // pen of 2 units comes out about 1.3 px wide.
    painter.scale(target.width() / 24.0, target.height() / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::Banknote:
        painter.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        painter.drawEllipse(QPointF(12, 12), 2.6, 2.6);
        // A line of no length still leaves a dot as wide as the pen, because the caps are round.
        painter.drawLine(QPointF(5.5, 9), QPointF(5.5, 9));
        painter.drawLine(QPointF(18.5, 15), QPointF(18.5, 15));
        break;
    case Symbol::Card:
        painter.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        painter.drawLine(QPointF(2.5, 9.5), QPointF(21.5, 9.5));
        painter.drawLine(QPointF(6, 15), QPointF(10, 15));
        break;
    case Symbol::TwoArrows:
        painter.drawLine(QPointF(4, 8), QPointF(20, 8));
        painter.drawPolyline(QPolygonF({QPointF(16, 4), QPointF(20, 8), QPointF(16, 12)}));
        painter.drawLine(QPointF(20, 16), QPointF(4, 16));
        painter.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(4, 16), QPointF(8, 20)}));
        break;
    case Symbol::Clock:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}));
        break;
    case Symbol::Undo: {
        QPainterPath path;
        path.moveTo(5, 10);
        path.lineTo(15, 10);
        // Both control points lie at x 21.5, but the curve itself turns back at about 19.9 (15 / 4
        // + 21.5 * 3 / 4), inside the grid.
        path.cubicTo(QPointF(21.5, 10), QPointF(21.5, 19.5), QPointF(15, 19.5));
        path.lineTo(9, 19.5);
        painter.drawPath(path);
        painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(5, 10), QPointF(9, 14)}));
        break;
    }
    case Symbol::Receipt: {
        QPainterPath path;
        path.moveTo(5, 3);
        path.lineTo(19, 3);
        path.lineTo(19, 21);
        // The torn lower edge: the points alternate between y 21 and y 19.5 on the way back to the
        // left side.
        path.lineTo(16.5, 19.5);
        path.lineTo(14, 21);
        path.lineTo(12, 19.5);
        path.lineTo(10, 21);
        path.lineTo(7.5, 19.5);
        path.lineTo(5, 21);
        path.closeSubpath();
        painter.drawPath(path);
        painter.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        painter.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        break;
    }
    }
    painter.restore();
}

QPixmap DocumentTypes::pixmap(Symbol symbol, const QColor &colour, int size, qreal devicePixelRatio)
{
    // Allocated in device pixels: size 20 at ratio 2 gives 40 x 40. With the ratio set on the
    // pixmap, painting below still uses 0 to 20.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), symbol, colour);
    return pixmap;
}

DocumentTypeBadge::DocumentTypeBadge(const QString &type, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("typeBadge"));
    QFont bold = font();
    bold.setPixelSize(13);
    bold.setBold(true);
    setFont(bold);
    // The badge never grows past its hint in width, so a wide column leaves it hugging its label.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setType(type);
}

void DocumentTypeBadge::setType(const QString &type)
{
    // Painted by the badge itself: a row shown again for another document changes no
    // style sheet (polishing the badge anew for each colour held up every page shown).
    m_colour = DocumentTypes::colour(type);
    // Colour and symbol are set before retranslate(), which fetches the label and asks for the
    // repaint that uses all three.
    m_symbol = DocumentTypes::symbol(type);
    m_type = type;
    retranslate();
}

QString DocumentTypeBadge::text() const { return m_text; }

void DocumentTypeBadge::retranslate()
{
    const QString text = DocumentTypes::label(m_type);
    // Only the label changes the size here, so the layout is disturbed only when it differs. The
    // repaint is asked for regardless: going from "Cash" to an unknown type keeps the label but
    // changes colour and symbol.
    if (text != m_text) {
        m_text = text;
        updateGeometry();
    }
    update();
}

QSize DocumentTypeBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The closing 2 is the 1 px border on both sides. A label 40 px wide gives 8 + 16 + 6 + 40 +
    // 10 + 2 = 82; a font 16 px high gives 16 + 8 + 2 = 26.
    return {kSide + kSymbol + kSpacing + metrics.horizontalAdvance(m_text) + kEnd + 2,
            std::max(kSymbol, metrics.height()) + 2 * kTopBottom + 2};
}

QSize DocumentTypeBadge::minimumSizeHint() const
{
    // The same as the hint, so a layout does not squeeze the label.
    return sizeHint();
}

void DocumentTypeBadge::paintEvent(QPaintEvent *)
{
    // Drawn once per look and kept: its rounded fill and symbol are paths, and a page of
    // rows repaints a dozen badges.
    const qreal ratio = devicePixelRatioF();
    // The key must name whatever changes the picture. The symbol is left out, which holds as long
    // as no two looks share both colour and label but differ in symbol.
    const QString key = QStringLiteral("typeBadge/%1/%2/%3x%4@%5/%6/%7")
                            .arg(m_colour.name(QColor::HexArgb), m_text)
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(int(layoutDirection()))
                            .arg(font().key());
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setLayoutDirection(layoutDirection());
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_colour;
        // 26 of 255, about a tenth opaque.
        tint.setAlpha(26);
        painter.setPen(QPen(m_colour, 1));
        painter.setBrush(tint);
        // Half a pixel inwards puts the middle of the 1 px pen on pixel centres; on the bare edge
        // half the border would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // The symbol leads, then the label: mirrored right to left.
        const QRect inside = rect().adjusted(1 + kSide, 1, -(1 + kEnd), -1);
        // In a badge 26 px high the inside is 24, so the symbol starts at 1 + (24 - 16) / 2 = 5
        // from the top.
        const QRect symbol(inside.left(), inside.top() + (inside.height() - kSymbol) / 2, kSymbol, kSymbol);
        const QRect label = inside.adjusted(kSymbol + kSpacing, 0, 0, 0);
        // Mirrored within the whole badge: at 82 px wide, a symbol at x 9 moves to 82 - 9 - 16 =
        // 57.
        DocumentTypes::paint(painter, QStyle::visualRect(layoutDirection(), rect(), symbol), m_symbol, m_colour);
        painter.setFont(font());
        painter.setPen(m_colour);
        painter.drawText(QStyle::visualRect(layoutDirection(), rect(), label), Qt::AlignVCenter | Qt::AlignLeading, m_text);
        // Painting must end before the pixmap is handed to the cache.
        painter.end();
        QPixmapCache::insert(key, picture);
    }
    QPainter(this).drawPixmap(0, 0, picture);
}
