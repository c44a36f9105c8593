#pragma once

// Whether the store's files and its folder can be written, and what the program says
// when they cannot: at the opening (a store nothing could be saved in is refused) and
// while it runs (a store made read-only under it). For services/database*.cpp.
#include <QString>

#include <string>

namespace StoreAccess {

// SQLite's own file layer through which every connection of this program opens the store:
// "unix-excl", SQLite's "unix" layer that holds the store for this process alone and keeps
// the write-ahead log's index (written at every commit, and at the start of many reads) in
// this process's memory, shared by its connections, instead of a "-shm" file mapped into
// memory. The system answers a write into a mapped page of a file made immutable
// (protected from changes) under the program with SIGBUS, which ends the program: once the
// page has been written back to the disk (the system does so by itself within seconds),
// the next write into the index faults (5 of 13 runs of a writer whose files were made
// immutable at a random moment died so; every run whose files were written back first). No
// check before a write closes that: reads and the log's background copy write into the
// index too, and the files may change between the check and the write. With no mapped
// file, a refused write of the log is an error SQLite reports, and the save is refused in
// the program's words. The price: while the program has the store open, no other process
// can open it ("database is locked"); one program instance runs per data folder anyway.
// Locking mode EXCLUSIVE keeps the index in memory too, but for one connection only, and
// the program reads on connections of their own (statements, counts, the background copy,
// an import). The writer opens first: a read-only connection alone would map a "-shm".
inline constexpr char kFileLayer[] = "unix-excl";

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
