#pragma once

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QString;

// The coloured band at the top of the overlay dialogs: a left-to-right gradient (or one
// colour) with rounded top corners holding a symbol, the title in white, an optional subtitle under
// it and the close mark (named closeButton).
namespace DialogHeader {

struct Look
{
    QLabel *subtitle = nullptr; // a second, lighter line under the title
    const char *subtitleName = "dialogSubtitle";
    int subtitleAlpha = 210;    // the subtitle's white
    int titleSize = 18;         // pixels
    int cornerRadius = 16;
    int verticalMargin = 14;
    int endMargin = 14;         // after the close mark
    int spacing = 10;
    int iconTile = 0;           // above 0: the symbol sits on a light rounded square of that size
    int closeSize = 32;
    bool roundCloseMark = false; // the close shows a white "×" on a light circle; else its look is the caller's
    bool flat = false;           // one plain fill of the first colour in place of the gradient
};

QFrame *build(const QString &objectName, const QColor &from, const QColor &to, QLabel *icon, QLabel *title,
              QPushButton *close, const Look &look);
// The plain band: no subtitle, a 32-pixel close mark styled by the caller.
QFrame *build(const QString &objectName, const QColor &from, const QColor &to, QLabel *icon, QLabel *title,
              QPushButton *close, int verticalMargin);

} // namespace DialogHeader
