/*
 * Builds a styled frame whose rows are stacked in one vertical layout. The constructor sets the
 * look, and the row methods each append a horizontal layout with a stretch that pushes the figure
 * to the far end, so rows appear in the order of the calls.
 */
#include "widgets/summary_box.h"

#include "widgets/currency_label.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using Theme::Swatch;

SummaryBox::SummaryBox(const QString &name, const Look &look, QWidget *parent) : QFrame(parent), m_rows(new QVBoxLayout(this))
{
    setObjectName(name);
    const QString border = look.border.isValid() ? QStringLiteral(" border: 1px solid %1;").arg(Theme::cssColor(look.border))
                                                 : QString();
    // The selector names this one object, so the background and border don't spread to labels
    // inside, which are frames too. `name` must therefore be usable as a style sheet identifier.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2;%3 border-radius: %4px; }")
                      .arg(name, Theme::cssColor(look.background), border)
                      .arg(look.radius));
    m_rows->setContentsMargins(look.margins);
    if (look.spacing >= 0)
        m_rows->setSpacing(look.spacing);
}

void SummaryBox::addAmountRow(QLabel *label, QLabel *value, const QString &valueName, bool large, const QByteArray &currency)
{
    value->setObjectName(valueName);
    const QColor colour = large ? Theme::primary : Theme::shade(Swatch::Grey, 900);
    // A large row has its label at 18 pixels and its value at 20, a normal one both at 14.
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent; border: none;")
                             .arg(large ? 18 : 14)
                             .arg(large ? 700 : 500)
                             .arg(Theme::cssColor(large ? Theme::primary : Theme::shade(Swatch::Grey, 800))));
    value->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2; background: transparent; border: none;")
                             .arg(large ? 20 : 14)
                             .arg(Theme::cssColor(colour)));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(value);
    row->addWidget(CurrencyLabel::make(currency, colour, large ? 18 : 14));
    // Adding the row to the box's layout makes the box the parent of its labels, which it then
    // deletes.
    m_rows->addLayout(row);
}

void SummaryBox::addRow(QLabel *label, QLabel *value)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(value);
    m_rows->addLayout(row);
}
