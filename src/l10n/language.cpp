#include "l10n/language.h"

namespace {
QString &active()
{
    static QString code = QStringLiteral("en");
    return code;
}
} // namespace

namespace Language {
QString current() { return active(); }
void setCurrent(const QString &code) { active() = code; }
bool isArabic() { return active() == QLatin1String("ar"); }
} // namespace Language
