/*
 * Prints a text as UTF-8, or a prefix with an exception's message, to standard output, then
 * flushes it.
 */
#include "services/console.h"

#include <cstdio>

void console(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void console(const char *prefix, const std::exception &error)
{
    std::fprintf(stdout, "%s%s\n", prefix, error.what());
    std::fflush(stdout);
}
