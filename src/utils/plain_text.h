#pragma once

#include <QString>
#include <string>
#include <vector>

// Texts as they are kept: without control characters. A name, a note or a search text
// that holds one (pasted, sent by a scanner, read from a file or a download) shows boxes
// or breaks its line on screen and paper, and no search finds it again.
//
// The directional embeddings, overrides and isolates (U+202A-U+202E and U+2066-U+2069)
// are kept only in pairs: an opener left open (a right-to-left override U+202E alone)
// reverses everything after it on screens and papers, up to the end of the line it
// ends in. An opener is paired when its own closer closes it in the same text, as the
// bidirectional algorithm matches them (Unicode's UAX #9):
//   - an isolate (LRI U+2066, RLI U+2067, FSI U+2068) by the first PDI (U+2069) after
//     it that is not taken by an isolate opened after it;
//   - an embedding or override (LRE U+202A, RLE U+202B, LRO U+202D, RLO U+202E) by the
//     first PDF (U+202C) after it that is not taken by one opened after it, inside the
//     same isolate: a PDF within an isolate never closes what was opened outside it,
//     and a PDI closes, unpaired, the embeddings left open inside its isolate;
//   - never across a paragraph's end (a line end that is kept, or U+2029).
// Every opener and closer that is not paired is dropped; the pairs stay (the program
// itself writes codes and dates inside LRI ... PDI), and what remains pairs the same
// again. Marks (LRM U+200E, RLM U+200F, ALM U+061C) are not controls and stay.
namespace PlainText {

// The text without its control characters (U+0000-U+001F, U+007F-U+009F) and without
// its unpaired directional controls; with `multiLine`, tabs and line ends stay (a field
// of several lines takes them).
QString clean(const QString &text, bool multiLine = false);
// The same for UTF-8 text; an invalid byte sequence is left as it is.
std::string clean(const std::string &utf8, bool multiLine = false);
// True when clean() would change the text.
bool hasControl(const QString &text, bool multiLine = false);
// Whether clean() drops the character (UTF-16 unit) at `index` of the text.
std::vector<bool> droppedAt(const QString &text, bool multiLine = false);
// How many characters of clean(text) come from text.left(position): where a cursor at
// `position` stands once the text is cleaned (a prefix alone may pair differently).
int keptBefore(const QString &text, int position, bool multiLine = false);

} // namespace PlainText
