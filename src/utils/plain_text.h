#pragma once

#include <QString>
#include <string>

// Texts as they are kept: without control characters. A name, a note or a search text
// that holds one (pasted, sent by a scanner, read from a file or a download) shows boxes
// or breaks its line on screen and paper, and no search finds it again.
namespace PlainText {

// The text without its control characters (U+0000-U+001F, U+007F-U+009F); with
// `multiLine`, tabs and line ends stay (a field of several lines takes them).
QString clean(const QString &text, bool multiLine = false);
// The same for UTF-8 text; an invalid byte sequence is left as it is.
std::string clean(const std::string &utf8, bool multiLine = false);
// True when clean() would change the text.
bool hasControl(const QString &text, bool multiLine = false);

} // namespace PlainText
