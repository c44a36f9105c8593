#pragma once

// The background copy of the store's write-ahead log (Database::checkpointInBackground),
// for database.cpp and database_checkpointer.cpp only.
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the write-ahead log back into the file on its own thread and connection when
// a commit of the owner's connection reports a long log. While the owner writes without
// a pause the copy never catches up with the end of the log, and SQLite starts the log
// over only when it has. So a log that still grows to kMostPages is copied inside the
// commit, on the owner's connection, which no write can then overtake (once the
// thread's copy under way, if any, has ended).
class WalCheckpointer
{
public:
    static constexpr int kPages = 1000;
    static constexpr int kMostPages = 4000;

    explicit WalCheckpointer(sqlite3 *own);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Called by SQLite after each commit of the owner's connection.
    static int onCommit(void *self, sqlite3 *db, const char *name, int pages);
    // A copy on the thread, now (for the commits of other connections).
    void wake();

    // A copy on the owner's connection `db`, now: after a write that failed for room.
    // Gives the frames the log held (-1 when SQLite could not tell).
    int copyNow(sqlite3 *db);

    // The log met a limit of room near `frames`: from now on it is copied back at a
    // quarter of that and inside the commit at half of it, never to meet the limit again.
    // Called on the owner's thread, as onCommit is.
    void keepBelow(int frames);

private:
    void run();

    sqlite3 *m_own;
    // The log's pages at which a commit wakes the thread, and at which it copies itself.
    int m_pages = kPages;
    int m_mostPages = kMostPages;
    // Held by whichever connection copies: two copies at once would make one of them a
    // no-op (SQLite lets one checkpoint run at a time).
    std::mutex m_copying;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stop = false;
    std::thread m_thread;
};
