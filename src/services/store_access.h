#pragma once

// Whether the store's files and its folder can be written, and what the program says
// when they cannot: at the opening (a store nothing could be saved in is refused) and
// while it runs (a store made read-only under it). For services/database*.cpp.
#include <QString>

#include <string>

namespace StoreAccess {

// The first of the store's file, its write-ahead log, its shared-memory file (those two
// where they exist) and its folder that this process may not write, or an empty text.
// Asked through SQLite's own file layer, the one through which the store writes them.
QString unwritablePart(const QString &path);

// Whether this process may write the file or folder, asked as unwritablePart() asks.
bool mayWrite(const QString &path);

// The refusal of a store at its opening, in the interface language: `part` (the store's
// file, a file beside it, or its folder, as unwritablePart() names it) cannot be written.
std::string refusedAtOpening(const QString &path, const QString &part);
// The refusal of the store's folder (the program's data folder) at the start.
std::string folderRefused(const QString &folder);

// A write of the store refused while the program runs: the file or its folder became
// read-only or protected from changes. In the interface language, with what to do.
std::string refusedWhileRunning();

} // namespace StoreAccess
