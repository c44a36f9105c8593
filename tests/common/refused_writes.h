#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class UnwritableFile;

// Makes SQLite's own file layer ("unix", through which the program writes the store)
// answer for a folder as the system does once the folder, or the folder and its files,
// are read-only or protected from changes; for this process even when it runs as root,
// where permissions bind nothing and the file system may keep no immutable flag.
//   Folder:         no file can be made in it, and access() finds it unwritable;
//   FilesAndFolder: also every file in it: an open for writing is refused, the writes and
//                   truncations of those open already fail (EPERM, as on a file made
//                   immutable under its writer), and access() finds them unwritable.
// Until lift() or its end; one at a time.
class RefusedWrites
{
public:
    enum class Scope { Folder, FilesAndFolder };

    RefusedWrites(const QString &folder, Scope scope);
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites &) = delete;
    RefusedWrites &operator=(const RefusedWrites &) = delete;

    void lift();
};

// The store at `path` made read-only under the program that has it open, until its end:
// its files (the store's, its log's and any other SQLite keeps beside it) written back to
// the disk and then protected from changes for real where this process may (the immutable
// flag; a page of a file mapped into memory is then write-protected, and a write into it
// is answered with SIGBUS), else refused through SQLite's file layer (RefusedWrites, the
// files and their folder).
class UnwritableStore
{
public:
    explicit UnwritableStore(const QString &path);
    ~UnwritableStore();
    UnwritableStore(const UnwritableStore &) = delete;
    UnwritableStore &operator=(const UnwritableStore &) = delete;

    // The files are immutable (not refused through the file layer).
    bool forReal() const { return !m_files.empty(); }
    // The store's files made read-only (the store's and its log's, when they exist).
    static QStringList filesOf(const QString &path);

private:
    std::vector<std::unique_ptr<UnwritableFile>> m_files;
    std::optional<RefusedWrites> m_refused;
};

// What the program says of a save refused by a store made read-only while it runs, in
// the language of `language` ("en" or "ar"), written out here as the person reads it.
QString storeRefusalText(const QString &language);
