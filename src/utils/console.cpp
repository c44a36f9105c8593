/*
 * Writes single lines to standard output, Qt text as UTF-8, and flushes after each one.
 */
#include "utils/console.h"

#include <cstdio>

namespace Console {

void line(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void line(const char *prefix, const std::exception &error)
{
    std::fprintf(stdout, "%s%s\n", prefix, error.what());
    std::fflush(stdout);
}

} // namespace Console
