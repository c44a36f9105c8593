/*
 * Lays out one employee as six text cells and an edit button. The constructor turns the salary and
 * advance accounts into a table of text, colour name and money flag, builds one label per entry
 * and files it in m_cells, and also in m_missing when there is nothing to show. retranslate()
 * afterwards touches only the tooltip, the missing cells and the alignment of the name, so changed
 * figures need a new row.
 */
#include "screens/finance/employee_row.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using Theme::Swatch;

namespace {

// A name that is not listed, "primary" among them, falls through to the primary colour.
QColor employeeColour(const QString &name)
{
    if (name == QLatin1String("green"))
        return Theme::shade(Swatch::Green, 700);
    if (name == QLatin1String("blue"))
        return Theme::shade(Swatch::Blue, 700);
    if (name == QLatin1String("red"))
        return Theme::shade(Swatch::Red, 700);
    if (name == QLatin1String("orange"))
        return Theme::shade(Swatch::Orange, 800);
    if (name == QLatin1String("grey"))
        return Theme::shade(Swatch::Grey, 500);
    if (name == QLatin1String("dark"))
        return Theme::primaryDark;
    return Theme::primary;
}

} // namespace

EmployeeRow::EmployeeRow(const Employee &employee, int index, std::function<void()> onEdit, QWidget *parent)
    : DocumentRow(index, parent), m_employee(employee), m_edit(new QPushButton)
{
    setObjectName(QStringLiteral("employeeRow_%1").arg(index));
    setFixedHeight(60);

    const Account &salary = employee.account;
    const std::optional<Account> &advance = employee.advanceAccount;
    const QString na; // the missing: "N/A" in the language (retranslate)
    struct Cell
    {
        QString text;
        QString colour;
        bool money;
    };
    // Only a balance below zero is red: -0.5 is red, while 0 is blue.
    const auto balanceColour = [](double balance) { return balance < 0 ? QStringLiteral("red") : QStringLiteral("blue"); };
    // One entry per column, in the order of kWeights. An empty text marks a missing value. Without
    // an advance account the last two entries are also grey and not money, so no currency symbol
    // appears beside "N/A".
    const Cell cells[6] = {
        {salary.taxNo && !salary.taxNo->isEmpty() ? *salary.taxNo : na, QStringLiteral("primary"), false},
        {salary.name, QStringLiteral("dark"), false},
        {DoubleActions::formatCurrency(salary.creditLimit), QStringLiteral("green"), true},
        {DoubleActions::formatCurrency(salary.balance), balanceColour(salary.balance), true},
        {advance ? DoubleActions::formatCurrency(advance->creditLimit) : na, advance ? QStringLiteral("orange") : QStringLiteral("grey"),
         advance.has_value()},
        {advance ? DoubleActions::formatCurrency(advance->balance) : na,
         advance ? balanceColour(advance->balance) : QStringLiteral("grey"), advance.has_value()},
    };

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 6; ++i) {
        const QColor colour = employeeColour(cells[i].colour);
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("cell_%1").arg(i));
        // Names come from user input; as plain text, a name such as "<b>A</b>" is shown as typed
        // and not read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("background: transparent; color: %1; font-size: 14px; font-weight: %2;")
                                 .arg(Theme::cssColor(colour))
                                 .arg(i == 1 ? 700 : 600));
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setText(cells[i].text);
        if (i == 1) {
            label->setIndent(12); // from the reading-start side, as the header's title
            // The tooltip keeps the full name while the label shows it cut to 220 pixels.
            // cellText() relies on this to return the whole name.
            label->setToolTip(cells[i].text);
            label->setText(label->fontMetrics().elidedText(cells[i].text, Qt::ElideRight, 220));
        }
        m_cells.append(label);
        // An empty name is left empty: only the other columns are given "N/A" by retranslate().
        if (i != 1 && cells[i].text.isEmpty())
            m_missing.append(label);
        // The name is drawn in the dark shade but reported as "primary", so "dark" never leaves
        // this class.
        m_colours.append(cells[i].colour == QLatin1String("dark") ? QStringLiteral("primary") : cells[i].colour);
        auto *cell = new QWidget;
        // Ignoring the size hint leaves the width to the weights, so a long text cannot push the
        // columns out of line with other rows. The weights add up to 15: of 1500 pixels the name
        // gets 300 and each other column 200.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(4, 0, 4, 0);
        cellLayout->setSpacing(4);
        if (i == 1) {
            cellLayout->addWidget(label, 1);
        } else {
            // Amounts and numbers read left to right, centred in their column.
            cell->setLayoutDirection(Qt::LeftToRight);
            label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            cellLayout->addStretch(1);
            cellLayout->addWidget(label);
            if (cells[i].money) {
                auto *symbol = new QLabel;
                symbol->setPixmap(CurrencySymbol::pixmap(14, colour));
                symbol->setStyleSheet(QStringLiteral("background: transparent;"));
                cellLayout->addWidget(symbol);
            }
            cellLayout->addStretch(1);
        }
        layout->addWidget(cell, kWeights[i]);
    }

    m_edit->setObjectName(QStringLiteral("editEmployeeButton"));
    m_edit->setIcon(LineIcons::icon(LineIcon::Edit, Theme::primary, 20));
    m_edit->setFixedSize(36, 36);
    m_edit->setCursor(Qt::PointingHandCursor);
    QColor tint = Theme::primary;
    tint.setAlpha(30);
    m_edit->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(tint), Theme::cssColor(Theme::primaryLight)));
    // The callback is copied into the connection, and an empty one is allowed: the click then does
    // nothing.
    connect(m_edit, &QPushButton::clicked, this, [onEdit] {
        if (onEdit)
            onEdit();
    });
    auto *actions = new QWidget;
    actions->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(m_edit);
    actionsLayout->addStretch(1);
    // The seventh weight belongs to the button, which the stretches on both sides keep centred in
    // its column.
    layout->addWidget(actions, kWeights[6]);
    retranslate();
}

// A tooltip, where there is one, wins over the text, so a shortened name is returned in full. A
// column outside the range, such as -1 or 6, gives an empty string.
QString EmployeeRow::cellText(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells[column]->toolTip().isEmpty() ? m_cells[column]->text()
                                                                                          : m_cells[column]->toolTip()
                                                  : QString();
}

QString EmployeeRow::cellColour(int column) const
{
    return column >= 0 && column < m_colours.size() ? m_colours[column] : QString();
}

// Needs the cells to exist, which is why the constructor calls it last.
void EmployeeRow::retranslate()
{
    m_edit->setToolTip(S::t("Edit Employee", "تعديل الموظف"));
    for (QLabel *cell : m_missing)
        cell->setText(S::t("N/A", "غير متوفر"));
    // Qt swaps left and right by itself in a right-to-left layout. AlignAbsolute turns that off,
    // so the side chosen here from the language is the one used.
    m_cells[1]->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                             | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}
