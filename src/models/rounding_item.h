#pragma once

#include "models/line_kind.h"

#include <QString>

// The reserved service whose line carries a document's rounding (RoundingLine): the same
// id in every shop, so that two devices never make two.
namespace RoundingLine {

inline const QString kItemId = QStringLiteral("00000000000000000000a001");
inline const char *const kName = "تقريب";
inline const char *const kNameEn = "Rounding";

inline bool isRounding(const QString &itemId)
{
    return itemId == kItemId;
}

// The kind of a document's line of the item `itemId`: the one place a line is told to be
// the rounding line.
inline LineKind kindOf(const QString &itemId)
{
    return isRounding(itemId) ? LineKind::Rounding : LineKind::Item;
}

// A name that is the service's own, in either language, trimmed and case-folded
// (" Rounding ", "rounding", " تقريب "): no other product or service takes it, so that no
// line prints "Rounding" beside a document's own rounding row.
inline bool isReservedName(const QString &name)
{
    const QString folded = name.trimmed().toCaseFolded();
    return folded == QString::fromUtf8(kName).toCaseFolded() || folded == QString::fromLatin1(kNameEn).toCaseFolded();
}

} // namespace RoundingLine
