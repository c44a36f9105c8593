/*
 * Builds the separate widgets of a paged list's tool row and its loading box, each styled from the
 * colours passed in and given an object name by which it can be found. The functions share no
 * state and can be called in any order. Each widget is returned without a parent, so the caller
 * owns it until it is placed in a layout or given a parent.
 */
#include "widgets/list_page_parts.h"

#include "widgets/line_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QLineEdit *ListPageParts::searchField(const QColor &focus)
{
    auto *search = new QLineEdit;
    search->setObjectName(QStringLiteral("searchField"));
    search->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Theme::Swatch::Grey, 600), 20),
                      QLineEdit::LeadingPosition);
    // The focused border is 1 px thicker and the padding 1 px smaller, so the text stays put: 1 +
    // 9 and 2 + 8 both give 10 px above it.
    search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px;"
                                         " padding: 9px 10px; font-size: 14px; }"
                                         "QLineEdit:focus { border: 2px solid %2; padding: 8px 9px; }")
                              .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 300)), Theme::cssColor(focus)));
    return search;
}

QComboBox *ListPageParts::sortChoice(const QStringList &clauses, int minimumWidth)
{
    auto *sort = new QComboBox;
    sort->setObjectName(QStringLiteral("sortChoice"));
    sort->setMinimumHeight(40);
    sort->setMinimumWidth(minimumWidth);
    const QIcon mark = LineIcons::icon(LineIcon::Sort, Theme::shade(Theme::Swatch::Grey, 600), 18);
    // An entry's index is its clause's position in the list, so texts can be set later by index
    // while the clause stays readable as the item's data.
    for (const QString &clause : clauses)
        sort->addItem(mark, QString(), clause);
    return sort;
}

QLabel *ListPageParts::totalBadge(const QColor &background, const QColor &text)
{
    auto *total = new QLabel;
    total->setObjectName(QStringLiteral("totalLabel"));
    total->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 9px 14px;"
                                        " font-weight: 700; border: none; }")
                             .arg(Theme::cssColor(background), Theme::cssColor(text)));
    return total;
}

QPushButton *ListPageParts::addButton(const QString &objectName, const QIcon &icon, const QColor &colour,
                                      const char *state, const QColor &stateColour)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    // The state becomes a style sheet pseudo-state: "hover" gives "QPushButton:hover". The sheet
    // colours only the text, so the icon must arrive in its final colour.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " padding: 6px 16px; font-weight: 700; font-size: 14px; }"
                                         "QPushButton:%2 { background: %3; }")
                              .arg(Theme::cssColor(colour), QString::fromLatin1(state), Theme::cssColor(stateColour)));
    return button;
}

// The layout makes the box the parent of the text label, which is then deleted with it.
QWidget *ListPageParts::loadingBox(const QColor &accent, QLabel *text)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("loadingIndicator"));
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(new Spinner(accent, 36), 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Hidden explicitly, the box stays hidden when its parent is shown, until it is shown itself.
    box->hide();
    return box;
}
