#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The tool row and loading parts the paged list screens (catalog, users, customers and
// suppliers, employees) are made of.
namespace ListPageParts {

// The search field ("searchField"): a leading search mark, a border in `focus` while focused.
QLineEdit *searchField(const QColor &focus);
// The clauses of a screen's sort options, in order.
template <typename Options>
QStringList clausesOf(const Options &options)
{
    QStringList out;
    for (const auto &option : options)
        out << QString::fromLatin1(option.clause);
    return out;
}
// The sort choice ("sortChoice"): one entry per clause as its data, each with the sort
// mark; the screen sets the texts.
QComboBox *sortChoice(const QStringList &clauses, int minimumWidth);
// The badge with the number of rows ("totalLabel").
QLabel *totalBadge(const QColor &background, const QColor &text);
// The add button: a white icon and text on `colour`; `state` ("hover" or "disabled")
// takes `stateColour`.
QPushButton *addButton(const QString &objectName, const QIcon &icon, const QColor &colour, const char *state,
                       const QColor &stateColour);
// The loading indicator ("loadingIndicator", hidden at first): a spinner in `accent`
// over `text`.
QWidget *loadingBox(const QColor &accent, QLabel *text);

} // namespace ListPageParts
