#include "l10n/language.h"

#include <atomic>

namespace {
QString &active()
{
    static QString code = QStringLiteral("en");
    return code;
}

// Read by texts made on other threads too (a report's, the catalog import's), while the
// interface thread may switch the language.
std::atomic<bool> &arabic()
{
    static std::atomic<bool> flag(false);
    return flag;
}
} // namespace

namespace Language {
QString current() { return active(); }
void setCurrent(const QString &code)
{
    active() = code;
    arabic() = code == QLatin1String("ar");
}
bool isArabic() { return arabic(); }
} // namespace Language
