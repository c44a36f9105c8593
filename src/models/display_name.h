#pragma once

#include <QString>
#include <optional>

// The one rule for the name a record (an item, a line, a unit, a category) shows: the
// English name on English screens and the (Arabic) name on Arabic ones, each falling back
// to the other when it is missing or blank, so that no record ever shows a blank name
// while it has one in either language.
namespace DisplayName {

// Whether a name is given: set and not blank.
bool given(const std::optional<QString> &name);
// The English name when one is given, else the name.
QString english(const QString &name, const std::optional<QString> &nameEn);
// The name when it is given, else the English name.
QString arabic(const QString &name, const std::optional<QString> &nameEn);
// The name in the interface's language (l10n/language.h).
QString pick(const QString &name, const std::optional<QString> &nameEn);

} // namespace DisplayName
