/*
 * Builds and styles the small widgets the item form repeats: fields, labels, label-over-field
 * boxes and icon buttons. mark() keeps a field's error on the field and redraws it through
 * itemFieldCss(); calling it again with an empty error takes the red outline away. The builders
 * return widgets without a parent, so the caller has to place them in a layout or own them.
 */
#include "screens/catalog/item_form_parts.h"

#include "widgets/theme.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


using Theme::Swatch;

namespace {

QString itemFieldCss(bool invalid, bool readOnly)
{
    const QColor border = invalid ? Theme::main(Swatch::Red) : Theme::shade(Swatch::Grey, 300);
    const QColor focus = invalid ? Theme::main(Swatch::Red) : Theme::primary;
    const int width = invalid ? 2 : 1;
    // Border and vertical padding add up to 10px in each state (1 + 9 plain, 2 + 8 red or
    // focused), so a field keeps its height when its state changes.
    return QStringLiteral("QLineEdit, QComboBox { background: %1; border: %2px solid %3; border-radius: 8px;"
                          " padding: %4px 10px; font-size: 14px; min-height: 20px; }"
                          "QLineEdit:focus, QComboBox:focus { border: 2px solid %5; padding: %6px 9px; }"
                          "QComboBox::drop-down { border: none; width: 26px; }")
        .arg(Theme::cssColor(readOnly ? Theme::shade(Swatch::Grey, 200) : Theme::shade(Swatch::Grey, 50)))
        .arg(width)
        .arg(Theme::cssColor(border))
        .arg(invalid ? 8 : 9)
        .arg(Theme::cssColor(focus))
        .arg(8);
}

} // namespace

namespace ItemFormParts {

void mark(QWidget *field, const QString &error, bool readOnly)
{
    field->setProperty("error", error);
    field->setStyleSheet(itemFieldCss(!error.isEmpty(), readOnly));
}

QLabel *label(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    return label;
}

QWidget *labelled(QLabel *label, QWidget *field, QWidget *below)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(field);
    if (below)
        layout->addWidget(below);
    return box;
}

QPushButton *squareButton(const QString &name, const QIcon &icon, const QColor &tint)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    // Alpha 30 of 255 leaves about 12 percent of the tint; HexArgb is needed below, as the plain
    // colour name would drop the alpha.
    QColor fill = tint;
    fill.setAlpha(30);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

} // namespace ItemFormParts
