#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Pieces the program's forms share: the outlined editor, the red line under a field,
// and the cancel and save buttons at the foot.
namespace FormParts {

// The body of an editor's style sheet (to wrap in its type's selector): a grey outline
// with rounded corners on white.
QString outlinedEditorCss();

// The caption over a field: 13 px, semi-bold, dark grey.
QLabel *caption();
// The title of a group of fields: 15 px, bold, in the dark primary colour.
QLabel *sectionTitle(const QString &objectName = QString());
// A caption over its field (with `after` beside it, a currency mark for instance) over the
// field's error line.
QVBoxLayout *fieldColumn(QLabel *caption, QWidget *field, QLabel *error = nullptr, QWidget *after = nullptr);

// A hidden red line for a field's error, named for tests.
QLabel *errorLabel(const QString &objectName);

struct FooterStyle
{
    bool padded = true;                  // inner room of 6 by 14 pixels
    bool greyCancelWhenDisabled = true;  // the cancel text greys out while disabled
    QColor saveDisabled;                 // the save button's fill while disabled (always given)
};

// The outlined "cancel" and filled "save" buttons, named cancelButton and saveButton.
void styleFooterButtons(QPushButton *cancel, QPushButton *save, const FooterStyle &style);

} // namespace FormParts
