#pragma once

#include "l10n/s.h"

#include <QString>

// An English/Arabic pair kept to be shown later, in the language active then. The one
// type for such pairs in tables of labels, sorts, columns and menus; a text shown at
// once is written as S::t(english, arabic) where it is used.
struct TextPair
{
    const char *english = nullptr;
    const char *arabic = nullptr;

    // Whether a pair was given (a null pair is "none").
    bool given() const { return english != nullptr; }
    // The text in the active interface language.
    QString shown() const { return given() ? S::t(english, arabic) : QString(); }
};
