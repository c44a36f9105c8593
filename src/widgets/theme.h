#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPalette>
#include <QString>

class QApplication;
class QPainter;
class QRectF;

// The one light theme of the interface: primary colours, text styles, the standard
// material palette shades the shared controls use, and the application-wide style.
namespace Theme {

inline const QColor primary{0x19, 0x76, 0xD2};      // #1976D2
inline const QColor primaryLight{0xBB, 0xDE, 0xFB}; // #BBDEFB
inline const QColor primaryDark{0x0D, 0x47, 0xA1};  // #0D47A1
inline const QColor accent{0x42, 0xA5, 0xF5};       // #42A5F5
inline const QColor background{Qt::white};
inline const QColor card{Qt::white};
inline const QColor divider{0x00, 0x00, 0x00, 0x1F};

enum class TextStyle {
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    LabelLarge,
    LabelMedium,
    LabelSmall,
    DialogTitle,
    DialogContent,
};

QColor textColor(TextStyle style);
int textSize(TextStyle style);
int textWeight(TextStyle style); // CSS weight: 400, 500, 600, 700
QFont font(TextStyle style);
// "color: ...; font-size: ...px; font-weight: ..." for a label's style sheet.
QString css(TextStyle style);

// Shades (50, 100, ..., 900) of the standard material colour palettes.
enum class Swatch { Red, Orange, Green, Grey, Amber, Blue, Indigo };
QColor shade(Swatch swatch, int level);
// The palette's main colour (shade 500).
QColor main(Swatch swatch);

// "#rrggbb" or "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor &color);

QPalette palette();
QString styleSheet();
// Fusion, the palette and the style sheet, for the whole application.
void apply(QApplication &app);

// A soft drop shadow under a rounded rectangle, for painted cards.
void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, int elevation);
// How far paintShadow draws outside its rectangle on each side: the room a widget must
// leave around its card, or the shadow ends in a hard edge at the widget's border.
QMarginsF shadowMargins(int elevation);

} // namespace Theme
