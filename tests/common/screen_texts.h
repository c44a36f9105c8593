#pragma once

#include <QSet>
#include <QString>

#include <string>
#include <utility>

class QWidget;

// What a screen shows, read back for the language and direction checks.
namespace ScreenTexts {

// The shown texts under `root` (labels, buttons and their tips, hints of text fields and
// of drop-downs, drop-down entries) that carry Latin letters, but for the widgets named
// in `data` (names and notes as the shop typed them), joined by " | "; empty when none.
std::string latinTexts(QWidget *root, const QSet<QString> &data = {});
// The same of the texts that carry Arabic letters (on an English screen).
std::string arabicTexts(QWidget *root, const QSet<QString> &data = {});

// Where the dark pixels (text and marks) of `part` lie across `frame` as drawn: the first
// and the last column in the frame's coordinates ({INT_MAX, -1} when none).
std::pair<int, int> inkColumns(QWidget *frame, QWidget *part);

} // namespace ScreenTexts
