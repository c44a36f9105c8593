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
    const auto check = [&](const QString &shown) {
        QString rest = shown;
        for (const QString &word : words)
            rest.remove(word);
        if (rest.contains(letter))
            out << shown;
    };
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root))
            check(label->text());
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(root))
            check(button->text());
    for (QLineEdit *field : root->findChildren<QLineEdit *>())
        if (field->isVisibleTo(root)) {
            check(field->text());
            check(field->placeholderText());
        }
    for (QPlainTextEdit *field : root->findChildren<QPlainTextEdit *>())
        if (field->isVisibleTo(root)) {
            check(field->toPlainText());
            check(field->placeholderText());
        }
    return out;
}

} // namespace ShownTexts
