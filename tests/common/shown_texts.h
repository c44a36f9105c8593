#pragma once

#include <QStringList>

class QWidget;

namespace ShownTexts {

// The texts a widget shows (labels, buttons, field texts and hints, visible ones only)
// that still hold Latin letters once the given words are taken out of them: on an
// Arabic screen the words are the records' own names (a unit called "Bottle") and
// codes, and every other text must be Arabic. A title bar inside the widget (the
// shell's, with its clock and language switch) is left out.
QStringList latin(QWidget *root, const QStringList &words = {});

} // namespace ShownTexts
