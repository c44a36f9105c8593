#pragma once

#include <QString>

class QColor;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

// The look the item form's fields, labels and small buttons share between its panes.
namespace ItemFormParts {

// Marks a field with its check's message: a red outline; the message itself is kept
// on the field (property "error") and only a card's unit list shows its text.
void mark(QWidget *field, const QString &error, bool readOnly = false);
QLabel *label(const QString &name);
// The label above its field, with an optional line below (an error text).
QWidget *labelled(QLabel *label, QWidget *field, QWidget *below = nullptr);
QPushButton *squareButton(const QString &name, const QIcon &icon, const QColor &tint);

} // namespace ItemFormParts
