#pragma once

#include <QString>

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
