#pragma once

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QString;

// The coloured band at the top of the overlay dialogs: a left-to-right gradient with
// rounded top corners holding a symbol, the title in white and the close mark (named
// closeButton, 32 pixels square; its look is the caller's).
namespace DialogHeader {

QFrame *build(const QString &objectName, const QColor &from, const QColor &to, QLabel *icon, QLabel *title,
              QPushButton *close, int verticalMargin);

} // namespace DialogHeader
