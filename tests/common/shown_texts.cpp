/*
 * Collects the texts of labels, buttons, line edits and plain text edits below a root widget, in
 * that order of kind rather than by screen position. Each candidate must pass the visibility and
 * title bar tests before its text reaches the letter check, and a field whose text and hint both
 * fail adds both.
 */
#include "shown_texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace ShownTexts {

QStringList latin(QWidget *root, const QStringList &words)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    QStringList out;
    const auto inTitleBar = [root](const QWidget *widget) {
        for (; widget && widget != root; widget = widget->parentWidget())
            if (widget->inherits("TitleBar"))
                return true;
        return false;
    };
    const auto check = [&](const QString &shown) {
        // Words are cut wherever they occur and in list order, so with "Bottle" before "Bottles"
        // the text "Bottles" leaves "s" and is reported.
        QString rest = shown;
        for (const QString &word : words)
            rest.remove(word);
        if (rest.contains(letter))
            out << shown;
    };
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && !inTitleBar(label))
            check(label->text());
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(root) && !inTitleBar(button))
            check(button->text());
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        if (field->isVisibleTo(root) && !inTitleBar(field)) {
            check(field->text());
            check(field->placeholderText());
        }
    for (QPlainTextEdit *field : root->findChildren<QPlainTextEdit *>())
        if (field->isVisibleTo(root) && !inTitleBar(field)) {
            check(field->toPlainText());
            check(field->placeholderText());
        }
    return out;
}

} // namespace ShownTexts
