/*
 * Reads back what a widget tree displays. The two text functions differ only in the pattern they
 * hand to a shared walk over the child widgets, which gathers each matching text. inkColumns works
 * on drawn pixels instead, so it shows on which side a text really landed.
 */
#include "screen_texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace ScreenTexts {

namespace {

std::string textsWith(QWidget *root, const QSet<QString> &data, const QRegularExpression &latin)
{
    QStringList found;
    auto check = [&](const QString &text) {
        // Rich text is read as it shows, without its markup.
        const QString shown = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        // One matching character is enough to report the whole text, so a mixed text is found by
        // both patterns.
        if (shown.contains(latin))
            found << shown;
    };
    for (QLabel *label : root->findChildren<QLabel *>()) {
        // Visibility is judged relative to the root, so the root itself need not be on screen.
        if (label->isVisibleTo(root) && !data.contains(label->objectName()))
            check(label->text());
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisibleTo(root) && !data.contains(button->objectName())) {
            check(button->text());
            check(button->toolTip());
        }
    }
    for (QPlainTextEdit *edit : root->findChildren<QPlainTextEdit *>())
        check(edit->placeholderText());
    for (QLineEdit *edit : root->findChildren<QLineEdit *>()) {
        if (edit->isVisibleTo(root) && !data.contains(edit->objectName()))
            check(edit->placeholderText());
    }
    for (QComboBox *box : root->findChildren<QComboBox *>()) {
        if (!box->isVisibleTo(root) || data.contains(box->objectName()))
            continue;
        check(box->placeholderText());
        check(box->toolTip());
        // Entries are read from the box itself, so its list need not be open.
        for (int i = 0; i < box->count(); ++i)
            check(box->itemText(i));
    }
    return found.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

std::string latinTexts(QWidget *root, const QSet<QString> &data)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return textsWith(root, data, latin);
}

std::string arabicTexts(QWidget *root, const QSet<QString> &data)
{
    // The range is a whole Unicode block, so Arabic-Indic digits and Arabic punctuation match as
    // well as letters.
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return textsWith(root, data, arabic);
}

std::pair<int, int> inkColumns(QWidget *frame, QWidget *part)
{
    const QImage image = frame->grab().toImage();
    // The part is moved into the frame's coordinates and cut to the image, which keeps the pixel
    // reads below inside it.
    const QRect r = QRect(part->mapTo(frame, QPoint(0, 0)), part->size()).intersected(image.rect());
    // Starting values beyond any column, so the first dark pixel replaces both; they remain when
    // there is none.
    int first = INT_MAX, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // Grey runs from 0 for black to 255 for white, so a mid grey of 128 counts as ink and
            // a pale 200 does not.
            if (qGray(image.pixel(x, y)) < 160) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace ScreenTexts
