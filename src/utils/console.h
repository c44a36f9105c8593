#pragma once

#include <QString>

#include <exception>

// The program's console lines, as the shop's tools read them: the fixed texts its
// documented behaviour prints (a refused record, a failed print, a failed look-up, the
// sync channels' state), each written to the standard output as it stands, on a line of
// its own, and flushed at once so that a crash right after it still shows it.
// Everything else the program has to say is a diagnostic: a logging category
// (utils/log_categories.h).
namespace Console {

void line(const QString &text);
// "<prefix><the error's text>".
void line(const char *prefix, const std::exception &error);

} // namespace Console
