#include "l10n/language.h"

#include <atomic>

namespace {
// Read by texts made on other threads too (a report's, the catalog import's), while the
// interface thread may switch the language: one atomic flag, never a shared string.
std::atomic<bool> &arabic()
{
    static std::atomic<bool> flag(false);
    return flag;
}
} // namespace

namespace Language {
QString current() { return arabic() ? QStringLiteral("ar") : QStringLiteral("en"); }
void setCurrent(const QString &code) { arabic() = code == QLatin1String("ar"); }
bool isArabic() { return arabic(); }
} // namespace Language
