#pragma once

#include <QString>

// The active interface language ("en" or "ar"; any other code reads as "en"), set by the application state
// and read by the display-name getters and the localised texts. Tests may set it.
namespace Language {
QString current();
void setCurrent(const QString &code);
bool isArabic();
} // namespace Language
