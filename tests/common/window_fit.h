#pragma once

#include <QList>
#include <QStringList>

class QLabel;
class QWidget;

// The visible buttons of `root` (a screen, a dialog, a whole window) that cannot be seen
// and pressed whole: a part of them lies outside the window or is cut off by a widget
// around them, or the layout squeezed them to nothing. Buttons inside scrolling content
// (a list's or a table's rows, a scroll area's page) are left out: they scroll into view.
// Each entry names the button by its object name and text, with where it lies in the
// window, so that a failing expectation reads as what is cut:
//     EXPECT_THAT(primaryButtonsOutsideWindow(screen), ::testing::IsEmpty());
// Call it with the window shown and its layouts settled.
QStringList primaryButtonsOutsideWindow(const QWidget *root);

// The captions (labels) among `captions` whose text does not stand on the side the card's
// language reads from (its ink starts at the label's leading edge) or comes within 16 px
// of the card's left or right edge; each named by its text and where its ink lies. A
// caption of Latin letters in an Arabic form once stood at the left, by the card's edge:
//     EXPECT_THAT(captionsAstray(card, {nameLabel, usernameLabel}), ::testing::IsEmpty());
QStringList captionsAstray(const QWidget *card, const QList<QLabel *> &captions);
