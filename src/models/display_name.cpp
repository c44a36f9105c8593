/*
 * Chooses which of a record's two names to show: pick() asks for the interface language and leaves
 * the fallback to arabic() or english().
 */
#include "models/display_name.h"

#include "l10n/language.h"

namespace DisplayName {

bool given(const std::optional<QString> &name)
{
    return name && !name->trimmed().isEmpty();
}

QString english(const QString &name, const std::optional<QString> &nameEn)
{
    return given(nameEn) ? *nameEn : name;
}

QString arabic(const QString &name, const std::optional<QString> &nameEn)
{
    // With neither name given, `name` is returned as it stands, even blank.
    return given(name) || !given(nameEn) ? name : *nameEn;
}

QString pick(const QString &name, const std::optional<QString> &nameEn)
{
    return Language::isArabic() ? arabic(name, nameEn) : english(name, nameEn);
}

} // namespace DisplayName
