#pragma once

class QWidget;

// Whether `shown`, a widget on screen (a list's row filled again for another document),
// is drawn pixel for pixel as `fresh` (a row made anew for that document), once `fresh`
// is placed where `shown` is: with its parent, in its place and of its size. `fresh`
// stays there, hidden; its owner removes it.
bool drawnAlike(QWidget *shown, QWidget *fresh);
