/*
 * Lays out a line's tile and keeps the quantity typed into it in step with what the tile shows.
 * The pointers start null and the building code fills them: name and field come first, then layOut
 * creates the frame that showChosen styles. take, set and clear change qty and clamped but leave
 * the limit's look alone, so showLimit has to follow them.
 */
#include "widgets/adjustment_tile.h"

#include "widgets/adjustment_parts.h"
#include "widgets/number_entry.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using Theme::Swatch;

QLabel *AdjustmentTile::nameLabel()
{
    return AdjustmentParts::text(QStringLiteral("font-size: 14px; font-weight: 700; color: %1;")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
}

QLabel *AdjustmentTile::smallText(const QString &objectName)
{
    return AdjustmentParts::text(QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))),
                                 objectName);
}

// The fixed width sits on a widget of its own, wrapped in a layout because lineTile takes layouts.
void AdjustmentTile::layOut(const QString &objectName, QLayout *texts, int width, const QList<QWidget *> &below,
                            Qt::Alignment align)
{
    auto *controls = new QWidget;
    controls->setFixedWidth(width);
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(caption, 0, align);
    column->addWidget(field, 0, align);
    for (QWidget *widget : below)
        column->addWidget(widget, 0, align);
    auto *trailing = new QVBoxLayout;
    trailing->addWidget(controls);
    frame = AdjustmentParts::lineTile(objectName, texts, trailing);
}

void AdjustmentTile::retranslate(const QString &lineName, const QString &captionText)
{
    name->setText(lineName);
    if (caption)
        caption->setText(captionText);
}

// Finds the name for the style rule on the frame itself, so layOut must have run.
void AdjustmentTile::showChosen(bool chosen, const TileLook &look) const
{
    frame->setStyleSheet(AdjustmentParts::tileCss(frame->objectName(), chosen, look.tint, look.accent, look.radius));
}

// With 3 left, "5" makes qty 3 and rewrites the field, while "2" makes qty 2 and leaves the field
// as typed.
bool QuantityTile::take(const QString &text)
{
    // Typed after a refused key: no quantity.
    if (NumberEntry::holds(field)) {
        qty = 0;
        clamped = false;
        return false;
    }
    const AdjustmentParts::TypedQuantity typed = AdjustmentParts::typedQuantity(text, most);
    qty = typed.value;
    clamped = typed.clamped;
    // The field shows at once what is taken, beside the reason: never more than is left
    // while the button offers the refund of what is left.
    if (clamped)
        AdjustmentParts::showStored(field, qty);
    return clamped;
}

// A value that is not finite becomes 0. With 3 left, a step from 2.5 to 3.5 stops at 3, and
// clamped stays false because nothing was typed. `most` must not be below zero, as std::clamp
// needs its bounds in order.
void QuantityTile::set(double value)
{
    qty = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, most);
    clamped = false;
    AdjustmentParts::showStored(field, qty);
}

// Clearing the field does not emit textEdited, so the quantity is reset here by hand.
void QuantityTile::clear()
{
    qty = 0;
    clamped = false;
    field->clear();
}

// Tells an empty field from a typed 0, though qty is 0 for both.
std::optional<double> QuantityTile::shown() const
{
    if (field->text().isEmpty())
        return std::nullopt;
    return qty;
}

// The text holds `most` as it is now: set it first, and call again when it changes.
void QuantityTile::retranslateLimit(const QString &what)
{
    limit->setText(what + QStringLiteral(": ") + AdjustmentParts::quantityText(most));
}

void QuantityTile::showLimit(const QColor &colour) const
{
    const QColor shown = clamped ? Theme::shade(Swatch::Red, 700) : colour;
    limit->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;%2 background: transparent;")
                             .arg(Theme::cssColor(shown), clamped ? QStringLiteral(" font-weight: 700;") : QString()));
    // Lets code that holds just the label read the state without parsing its style.
    limit->setProperty("clamped", clamped);
}
