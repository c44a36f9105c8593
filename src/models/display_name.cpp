#include "models/display_name.h"

#include "l10n/language.h"

namespace DisplayName {

QString pick(const QString &name, const std::optional<QString> &nameEn)
{
    if (Language::isArabic())
        return name;
    return nameEn ? *nameEn : name;
}

} // namespace DisplayName
