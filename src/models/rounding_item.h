#pragma once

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

} // namespace RoundingLine
