/*
 * Holds the application's look: text styles, colour swatches, the palette, the style sheet and
 * drop shadows. The text functions all read one table through look(), and the colours of swatches
 * come from shade(), so a change there reaches fonts, style sheets and the palette alike. apply()
 * installs style, palette and style sheet on the application. shadowMargins() and paintShadow()
 * share their layer count, which keeps the reserved room and the painted shadow in step.
 */
#include "widgets/theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <cmath>
#include <memory>

namespace Theme {

namespace {

struct TextLook
{
    QColor color;
    int size;
    int weight;
};

TextLook look(TextStyle style)
{
    // The alpha is the share in the name times 255: 0.87 gives 222 and 0.54 gives 138.
    const QColor black87(0, 0, 0, 222);
    const QColor black54(0, 0, 0, 138);
    switch (style) {
    case TextStyle::HeadlineLarge: return {primaryDark, 32, 700};
    case TextStyle::HeadlineMedium: return {primary, 24, 700};
    case TextStyle::HeadlineSmall: return {primary, 20, 600};
    case TextStyle::TitleLarge: return {primaryDark, 22, 700};
    case TextStyle::TitleMedium: return {primary, 18, 500};
    case TextStyle::TitleSmall: return {primary, 16, 400};
    case TextStyle::BodyLarge: return {black87, 16, 400};
    case TextStyle::BodyMedium: return {black54, 14, 400};
    case TextStyle::LabelLarge: return {Qt::white, 14, 700};
    case TextStyle::LabelMedium: return {primary, 12, 400};
    case TextStyle::LabelSmall: return {primary, 10, 400};
    case TextStyle::DialogTitle: return {primaryDark, 20, 700};
    case TextStyle::DialogContent: return {black87, 16, 400};
    }
    // Only a value outside the named styles gets here; it is given an ordinary body text.
    return {black87, 14, 400};
}

using Shades = std::array<QRgb, 10>; // 50, 100, ..., 900

const Shades &shades(Swatch swatch)
{
    // The tables are built once and returned by reference. Their entries carry no alpha byte,
    // which shade() allows for.
    static const Shades red{0xFFEBEE, 0xFFCDD2, 0xEF9A9A, 0xE57373, 0xEF5350,
                            0xF44336, 0xE53935, 0xD32F2F, 0xC62828, 0xB71C1C};
    static const Shades orange{0xFFF3E0, 0xFFE0B2, 0xFFCC80, 0xFFB74D, 0xFFA726,
                               0xFF9800, 0xFB8C00, 0xF57C00, 0xEF6C00, 0xE65100};
    static const Shades green{0xE8F5E9, 0xC8E6C9, 0xA5D6A7, 0x81C784, 0x66BB6A,
                              0x4CAF50, 0x43A047, 0x388E3C, 0x2E7D32, 0x1B5E20};
    static const Shades grey{0xFAFAFA, 0xF5F5F5, 0xEEEEEE, 0xE0E0E0, 0xBDBDBD,
                             0x9E9E9E, 0x757575, 0x616161, 0x424242, 0x212121};
    static const Shades amber{0xFFF8E1, 0xFFECB3, 0xFFE082, 0xFFD54F, 0xFFCA28,
                              0xFFC107, 0xFFB300, 0xFFA000, 0xFF8F00, 0xFF6F00};
    static const Shades blue{0xE3F2FD, 0xBBDEFB, 0x90CAF9, 0x64B5F6, 0x42A5F5,
                             0x2196F3, 0x1E88E5, 0x1976D2, 0x1565C0, 0x0D47A1};
    static const Shades indigo{0xE8EAF6, 0xC5CAE9, 0x9FA8DA, 0x7986CB, 0x5C6BC0,
                               0x3F51B5, 0x3949AB, 0x303F9F, 0x283593, 0x1A237E};
    switch (swatch) {
    case Swatch::Red: return red;
    case Swatch::Orange: return orange;
    case Swatch::Green: return green;
    case Swatch::Grey: return grey;
    case Swatch::Amber: return amber;
    case Swatch::Blue: return blue;
    case Swatch::Indigo: return indigo;
    }
    return grey;
}

} // namespace

QColor textColor(TextStyle style) { return look(style).color; }
int textSize(TextStyle style) { return look(style).size; }
int textWeight(TextStyle style) { return look(style).weight; }

QFont font(TextStyle style)
{
    // Starts from the application's font, so the family follows it and only size and weight are
    // set here. The size is in pixels, to match the px sizes of css().
    QFont f = QApplication::font();
    const TextLook s = look(style);
    f.setPixelSize(s.size);
    f.setWeight(QFont::Weight(s.weight));
    return f;
}

QString css(TextStyle style)
{
    const TextLook s = look(style);
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
        .arg(cssColor(s.color))
        .arg(s.size)
        .arg(s.weight);
}

QColor shade(Swatch swatch, int level)
{
    const Shades &list = shades(swatch);
    // Index 0 is level 50 and the others are hundreds: 100 gives 1 and 900 gives 9. Levels between
    // are rounded down (250 gives 2), except that 51 to 99 give 1, and anything above 900 stays at
    // 9.
    const int index = level <= 50 ? 0 : qBound(1, level / 100, 9);
    // fromRgb() ignores the alpha byte and makes the colour opaque; read with their alpha, these
    // values would be fully transparent.
    return QColor::fromRgb(list[size_t(index)]);
}

QColor main(Swatch swatch) { return shade(swatch, 500); }

QString cssColor(const QColor &color)
{
    // Opaque colours use the short hex form, which has no place for alpha. Others are written as
    // rgba with alpha from 0 to 255, as Qt style sheets accept it: a black of alpha 222 gives
    // rgba(0, 0, 0, 222).
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QPalette palette()
{
    // This style object is made only to read its standard palette and is freed on return. If
    // Fusion can't be created, a default palette is the base instead.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = fusion ? fusion->standardPalette() : QPalette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, shade(Swatch::Grey, 100));
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::WindowText, QColor(0, 0, 0, 222));
    p.setColor(QPalette::Text, QColor(0, 0, 0, 222));
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 97));
    return p;
}

// The numbered places are filled by the arguments at the end in their order: field background,
// focus border, list text, list border and selection. Some are used more than once, so a new
// colour should take the next number.
QString styleSheet()
{
    // Text fields without a look of their own are filled light blue and outlined
    // only while focused. Push buttons get a padding: Fusion right to left otherwise
    // clips the text of a button with an icon. Their text is centred explicitly: with the
    // application right to left Qt 6.4 otherwise draws the icon in the middle and the text
    // at one end, and with it an icon stays next to its label in both languages.
    return QStringLiteral(
               "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit {"
               " background: %1; border: 2px solid transparent; border-radius: 8px; padding: 6px 10px; }"
               "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus,"
               " QDoubleSpinBox:focus, QDateEdit:focus { border: 2px solid %2; }"
               "QPushButton { padding: 6px 14px; text-align: center; }"
               // Drop-down lists open as a list under (or over) their field, ten rows high
               // when room allows, with no scroll marks; the current and hovered entries
               // are white on the primary colour.
               "QComboBox { combobox-popup: 0; }"
               "QComboBox QAbstractItemView { background: white; color: %3; border: 1px solid %4; outline: none;"
               " selection-background-color: %5; selection-color: white; }"
               "QComboBox QAbstractItemView::item { min-height: 34px; padding: 0px 10px; background: white; color: %3; }"
               "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {"
               " background: %5; color: white; }"
               "QToolTip { color: white; background: #616161; border: none; padding: 4px 8px; }")
        .arg(cssColor(primaryLight), cssColor(accent), cssColor(shade(Swatch::Grey, 900)),
             cssColor(shade(Swatch::Grey, 300)), cssColor(primary));
}

void apply(QApplication &app)
{
    // The application takes ownership of the style. The palette follows it, so that the colours
    // set in palette() are the ones in force.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(palette());
    app.setStyleSheet(styleSheet());
}

namespace {
// Two layers for each step of elevation, and never fewer than two, so elevation 0 still casts a
// faint shadow and the division in paintShadow() has no zero.
int shadowLayers(int elevation) { return qMax(2, elevation * 2); }
} // namespace

QMarginsF shadowMargins(int elevation)
{
    // The widest layer of paintShadow, rounded up to whole pixels for the antialiased edge.
    const qreal spread = shadowLayers(elevation);
    // For elevation 4 the widest layer spreads 8: 4 at the sides, 8 / 3 rounded up to 3 at the top
    // and 8 below. With the extra pixel the margins are 5, 4, 5 and 9.
    return QMarginsF(std::ceil(spread / 2), std::ceil(spread / 3), std::ceil(spread / 2), spread) + QMarginsF(1, 1, 1, 1);
}

void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, int elevation)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const int layers = shadowLayers(elevation);
    // Each layer covers all the smaller ones, so the darkness adds up towards the rectangle and
    // fades outwards. The spread is larger below than above, which makes the light seem to come
    // from the top.
    for (int i = layers; i >= 1; --i) {
        const qreal spread = i;
        QPainterPath path;
        path.addRoundedRect(rect.adjusted(-spread / 2, -spread / 3, spread / 2, spread), radius + spread / 2,
                            radius + spread / 2);
        // The layers share a total alpha of about 40, so 8 layers get 5 each. The lower bound of 1
        // keeps them visible when more than 40 layers would make the whole-number division give 0.
        painter.setBrush(QColor(0, 0, 0, qMax(1, 40 / layers)));
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace Theme
