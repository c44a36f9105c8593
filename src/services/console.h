#pragma once

#include <QString>

#include <exception>

// The program's output lines (errors and notes a support person reads), each printed
// and flushed at once so that a crash right after it still shows it.
void console(const QString &line);
// "<prefix><the error's text>".
void console(const char *prefix, const std::exception &error);
