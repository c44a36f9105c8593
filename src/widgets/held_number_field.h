#pragma once

#include <QString>

class QLineEdit;

// A number field whose text a filter keeps to a figure (the item form's prices and stock,
// the shop's tax rate) takes an edit only as a whole: an edit the filter would change (a
// letter, "1e13"'s "e", a "-", a decimal too many, a point in a whole number) is refused,
// the field keeps its text and the refusal is told over its window; grouping commas are
// dropped as no refusal. Keys typed after a refused one make no number (not 113 for
// "1e13") until the field is cleared back to what it held when the key was refused (or
// emptied): heldReason() says so meanwhile, and the owner's check shows it. A text the
// program puts into the field ends the hold.
namespace HeldNumberField {

void attach(QLineEdit *field, QString (*filter)(const QString &));
// Why the field holds no number; empty when it holds what it shows.
QString heldReason(const QLineEdit *field);

} // namespace HeldNumberField
