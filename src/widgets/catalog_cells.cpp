/*
 * Builds the widgets that catalog rows are made of, and paints the pictures, symbols and barcodes
 * in them. The CatalogCells functions return new widgets without a parent; a CatalogRow takes its
 * cells into its layout and so becomes their owner. A picture goes from its file through
 * roundedPicture() to showPicture(), which notes on the label what it shows so that refilling a
 * row can skip work. ElidedText and BarcodeView paint themselves, the latter from a pixmap it
 * keeps between paints.
 */
#include "widgets/catalog_cells.h"

#include "documents/doc_barcode.h"
#include "utils/app_paths.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <zint.h>

#include <exception>
#include <memory>

using Theme::Swatch;

namespace {

QPushButton *catalogActionButton(const QString &name, const QIcon &icon, const QString &tip, const QColor &tint)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    // Alpha 30 of 255 leaves about 12% of the tint behind the icon. HexArgb carries that alpha
    // into the style sheet; the default colour name would drop it.
    QColor fill = tint;
    fill.setAlpha(30);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

} // namespace

namespace CatalogCells {

QPixmap icon(CatalogIcon which, const QColor &color, int size)
{
    if (which == CatalogIcon::Inventory)
        return Glyphs::pixmap(Glyph::Inventory, color, size);
    // Twice the pixels for sharp edges on dense screens: size 24 gives a pixmap of 48 by 48 pixels
    // that still measures 24 in painter units. The ratio is set before the painter opens, so that
    // drawing uses those units.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out in a square of 24 units; the scale applies to the pen too, so
    // at size 48 its width of 1.8 becomes 3.6.
    painter.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.8);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    if (which == CatalogIcon::Category) {
        // A triangle, a circle and a square.
        QPainterPath triangle;
        triangle.moveTo(12, 3);
        triangle.lineTo(17, 11);
        triangle.lineTo(7, 11);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawEllipse(QRectF(4, 14, 7, 7));
        painter.drawRect(QRectF(14, 14, 7, 7));
    } else {
        // A ruler with its marks.
        painter.save();
        // The origin moves to the middle first, so the ruler turns about its own centre and its
        // coordinates run evenly around 0.
        painter.translate(12, 12);
        painter.rotate(-45);
        painter.drawRoundedRect(QRectF(-10, -4, 20, 8), 1.5, 1.5);
        // Marks stand at -6, -3, 0, 3 and 6; the odd ones are 4 units long, the even ones 3.
        for (int i = -6; i <= 6; i += 3)
            painter.drawLine(QPointF(i, -4), QPointF(i, i % 2 == 0 ? -1 : 0));
        painter.restore();
    }
    return pixmap;
}

QPixmap roundedPicture(const std::optional<QString> &file, int size, int radius)
{
    // A null pixmap stands for "no picture" here and on a failed read, and showPicture() turns it
    // into the symbol.
    if (!file || !AppPaths::isSupportFile(*file))
        return {};
    QImageReader reader(*file);
    reader.setAutoTransform(true);
    // The size is asked for before decoding. When the format cannot tell it, the image is decoded
    // in full and only scaled while painting.
    const QSize original = reader.size();
    if (original.isValid()) {
        // Decode no more than the square needs, keeping the aspect.
        const QSize target = original.scaled(QSize(size, size) * 2, Qt::KeepAspectRatioByExpanding);
        // For size 40 a picture of 4000 by 2000 is decoded at 160 by 80. A smaller one is left as
        // it is and enlarged by the painter.
        if (target.width() < original.width())
            reader.setScaledSize(target);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const qreal ratio = 2.0;
    QPixmap out(QSize(size, size) * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(clip);
    // The shorter side fits the square and the longer one runs over evenly: 100 by 50 at size 40
    // becomes 80 by 40, drawn from x = -20, and the clip cuts 20 off each end.
    const QSizeF scaled = QSizeF(image.size()).scaled(QSizeF(size, size), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled.width(), scaled.height()),
                      image);
    return out;
}

QLabel *picture(const std::optional<QString> &file, CatalogIcon fallback, int size)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("pictureCell"));
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    showPicture(label, file, fallback, size);
    return label;
}

void showPicture(QLabel *label, const std::optional<QString> &file, CatalogIcon fallback, int size)
{
    QPixmap shown = roundedPicture(file, size, 8);
    // Read before it is overwritten below. It is invalid on a label filled for the first time,
    // which then gets a style sheet only for a symbol; later the sheet changes only when picture
    // and symbol swap.
    const QVariant had = label->property("hasPicture");
    const bool has = !shown.isNull();
    label->setProperty("hasPicture", has);
    // A list row filled again with another record without a picture keeps its symbol:
    // drawing it anew for each row took the most of a page's filling.
    const int symbol = has ? -1 : int(fallback) * 1000 + size;
    // The stored value is one higher than the key, because an unset property reads as 0: Category
    // at size 40 has key 1040 and stores 1041, while a picture stores 0. Neither an unset label
    // nor one with a picture can thus pass for a symbol already drawn. Sizes must stay below 1000
    // for the keys of two symbols to differ.
    if (!has && label->property("symbolShown").toInt() == symbol + 1)
        return;
    label->setProperty("symbolShown", symbol + 1);
    // The symbol takes three fifths of the label, 24 in a label of 40, leaving a rim of the grey
    // background.
    if (!has)
        shown = icon(fallback, Theme::shade(Swatch::Grey, 500), size * 3 / 5);
    // A label made with a picture has no style sheet of its own.
    if (had.isValid() ? had.toBool() != has : !has)
        label->setStyleSheet(has ? QString()
                                 : QStringLiteral("QLabel { background: %1; border-radius: 8px; }")
                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    label->setPixmap(shown);
}

QLabel *text(const QString &name, const QString &shown, Qt::Alignment alignment, bool bold)
{
    auto *label = new ElidedText;
    label->setObjectName(name);
    // Record text is shown as typed, even if it looks like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setText(shown);
    label->setToolTip(shown);
    label->setAlignment(alignment);
    label->setMinimumWidth(30);
    // Ignored keeps a long text from widening its column: the row's weights share out the width,
    // down to the minimum of 30, and the tooltip holds the whole text.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setStyleSheet(bold ? QStringLiteral("font-weight: 600; font-size: 14px; background: transparent;")
                              : QStringLiteral("font-size: 13px; background: transparent;"));
    return label;
}

QLabel *chip(const QString &name, const QString &shown, const QColor &fill, const QColor &color)
{
    auto *label = new QLabel(shown);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    colourChip(label, fill, color);
    return label;
}

void colourChip(QLabel *chip, const QColor &fill, const QColor &color)
{
    const QString css = QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 3px 10px;"
                                       " font-size: 12px; font-weight: 700; }")
                            .arg(fill.name(QColor::HexArgb), Theme::cssColor(color));
    // The label's own sheet is the record of its colours, so comparing the text is enough to skip
    // a restyle.
    if (chip->styleSheet() != css)
        chip->setStyleSheet(css);
}

QWidget *actions(const QString &editTip, const std::function<void()> &onEdit, const QString &deleteTip,
                 const std::function<void()> &onDelete)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *edit = catalogActionButton(QStringLiteral("editButton"), LineIcons::icon(LineIcon::Edit, Theme::primary, 18),
                                     editTip, Theme::primary);
    // The callback is copied into the connection, so the caller's function need not outlive this
    // call. An empty edit callback leaves a button that does nothing, whereas an empty delete
    // callback leaves the button out.
    QObject::connect(edit, &QPushButton::clicked, edit, [onEdit] {
        if (onEdit)
            onEdit();
    });
    layout->addWidget(edit);
    if (onDelete) {
        auto *remove = catalogActionButton(QStringLiteral("deleteButton"),
                                           Glyphs::icon(Glyph::Delete, Theme::main(Swatch::Red), 18), deleteTip,
                                           Theme::main(Swatch::Red));
        QObject::connect(remove, &QPushButton::clicked, remove, [onDelete] { onDelete(); });
        layout->addWidget(remove);
    }
    return box;
}

QWidget *aligned(QWidget *content, Qt::Alignment alignment)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    const bool centred = alignment & Qt::AlignHCenter;
    // Centred content keeps its preferred size in the middle. For other alignments it fills the
    // width and is only centred vertically, so the side its text stands on is up to the content
    // itself.
    layout->addWidget(content, centred ? 0 : 1, centred ? alignment : Qt::Alignment(Qt::AlignVCenter));
    return box;
}

} // namespace CatalogCells

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Cut anew at each paint to fit the present width; text() keeps the full string.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    // Only the centre flag of the label's alignment is looked at; otherwise the side follows the
    // layout direction. AlignAbsolute stops Qt from mirroring a side already worked out here.
    Qt::Alignment side = Qt::AlignVCenter;
    if (alignment() & Qt::AlignHCenter)
        side |= Qt::AlignHCenter;
    else
        side |= Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    painter.drawText(contentsRect(), int(side), shown);
}

BarcodeView::BarcodeView(const QString &serial, QWidget *parent) : QWidget(parent), m_serial(serial)
{
    setObjectName(QStringLiteral("barcodeView"));
    setMinimumSize(60, 36);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(44);
}

void BarcodeView::setSerial(const QString &serial)
{
    if (serial == m_serial)
        return;
    m_serial = serial;
    // Only a repaint is asked for; paintEvent() sees from its key that the kept picture is out of
    // date.
    update();
}

void BarcodeView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The key holds all the picture depends on: serial A1 at 130 by 44 and ratio 2 gives
    // "A1|130x44|2". Anything new that drawCode() comes to depend on must be added to it.
    const QString drawnFor = QStringLiteral("%1|%2x%3|%4").arg(m_serial).arg(width()).arg(height()).arg(ratio);
    if (drawnFor != m_drawnFor || m_drawn.isNull()) {
        m_drawnFor = drawnFor;
        m_drawn = QPixmap(size() * ratio);
        m_drawn.setDevicePixelRatio(ratio);
        // A new pixmap starts with undefined content, so it is cleared before drawing.
        m_drawn.fill(Qt::transparent);
        QPainter picture(&m_drawn);
        drawCode(picture);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_drawn);
}

void BarcodeView::drawCode(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Set only once the bars are painted, so an exception from any step of the barcode leads to
    // the plain text below.
    bool drawn = false;
    if (!m_serial.isEmpty()) {
        try {
            DocBarcode code(BARCODE_CODE128, m_serial.toLatin1(), area.width(), area.height(), 7, 1);
            const QSizeF size = code.measure(area.width());
            // Centred across the area by the measured width and never higher than the area: in 126
            // units a code 100 wide starts 13 from the area's left edge.
            code.paint(painter, QRectF(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(),
                                       std::min(size.height(), area.height())));
            drawn = true;
        } catch (const std::exception &) {
            // Characters outside Latin-1: the text alone.
        }
    }
    if (!drawn) {
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, m_serial);
    }
}

CatalogRow::CatalogRow(int index, const std::vector<QWidget *> &cells, const std::vector<int> &weights, int height,
                       QWidget *parent)
    : QFrame(parent), m_index(index)
{
    // The name must be set before refreshBackground(), which uses it as the style selector.
    setObjectName(QStringLiteral("catalogRow_%1").arg(index));
    setFixedHeight(height);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    // A cell without a weight of its own counts as 1, and surplus weights are ignored.
    for (size_t i = 0; i < cells.size(); ++i)
        layout->addWidget(cells[i], i < weights.size() ? weights[i] : 1);
    refreshBackground();
}

void CatalogRow::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    refreshBackground();
}

void CatalogRow::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    refreshBackground();
}

void CatalogRow::refreshBackground()
{
    // The hover tint replaces the stripe colour of either kind of row.
    QColor fill = m_index % 2 == 0 ? Theme::shade(Swatch::Grey, 50) : QColor(Qt::white);
    if (m_hovered)
        fill = Theme::shade(Swatch::Blue, 50);
    // The rule names this one frame because a label is a QFrame too: a plain QFrame selector would
    // give the cells the row's background and bottom line.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-bottom: 1px solid %3; }")
                      .arg(objectName(), Theme::cssColor(fill), Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
}
