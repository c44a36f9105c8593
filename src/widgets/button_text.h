#pragma once

#include <QString>

class QAbstractButton;

// Texts on buttons, check boxes and tabs read as they are written. Qt takes a "&" in such
// a text for a shortcut mark: it hides it and underlines the next letter ("Save & Print"
// shows as "Save _Print"). The program uses no shortcut marks, so every "&" is shown.
namespace ButtonText {

// The text with each "&" doubled, which Qt shows as one "&".
QString literal(const QString &text);
// Gives the button the text, shown as written.
void set(QAbstractButton *button, const QString &text);

} // namespace ButtonText
