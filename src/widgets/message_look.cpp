/*
 * Maps a message kind to a swatch and a glyph, and builds the small symbol from both. Colours go
 * through tint(), so a change in swatchOf() reaches the symbol and the other callers of tint()
 * alike.
 */
#include "widgets/message_look.h"

#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QLabel>

using Theme::Swatch;

namespace {

Swatch swatchOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Success:
        return Swatch::Green;
    case MessageKind::Error:
        return Swatch::Red;
    case MessageKind::Warning:
        return Swatch::Orange;
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // when a new kind is not handled.
    return Swatch::Grey;
}

Glyph glyphOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Success:
        return Glyph::CheckCircle;
    case MessageKind::Error:
        return Glyph::Error;
    case MessageKind::Warning:
        return Glyph::Warning;
    }
    return Glyph::Warning;
}

} // namespace

namespace MessageLook {

QColor tint(MessageKind kind, int shade)
{
    return Theme::shade(swatchOf(kind), shade);
}

QLabel *symbol(MessageKind kind, qreal devicePixelRatio)
{
    // Made without a parent: the caller takes it over.
    auto *symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("toastSymbol"));
    symbol->setFixedSize(20, 20);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 5px;").arg(Theme::cssColor(tint(kind, 100))));
    // The 14 px glyph, centred in the 20 px square, leaves 3 px on each side.
    symbol->setPixmap(Glyphs::pixmap(glyphOf(kind), tint(kind, 700), 14, devicePixelRatio));
    return symbol;
}

} // namespace MessageLook
