#pragma once

// Why the store could not be opened at the start, in the program's words: what the start
// says in its box (the failure's own words, SQLite's, go to the log).
#include <QString>

#include <exception>

namespace StoreOpening {

// Why the store at `path` could not be opened (what opening it threw), in the interface
// language, naming the file or its folder and what to do: another program holds it, it
// cannot be written, it is damaged, it or its folder cannot be found, the disk is full or
// failing, ... SQLite's own words are not in it.
struct Failure
{
    QString text;
    // Another program holds the store: trying again once it is closed opens it.
    bool held = false;
};
Failure failure(const std::exception &failure, const QString &path);

} // namespace StoreOpening
