/*
 * Copies the write-ahead log back from two places. A commit that leaves a medium log only signals
 * the worker thread, while one that leaves a long log copies on its own connection. One mutex
 * guards the worker's flags and another makes the copies take turns.
 */
#include "services/database_checkpointer.h"

#include <sqlite3.h>

#include <algorithm>

WalCheckpointer::WalCheckpointer(sqlite3 *own) : m_own(own)
{
    m_thread = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Joined before the close because run() uses m_own; a copy under way finishes first.
    m_thread.join();
    sqlite3_close_v2(m_own);
}

int WalCheckpointer::onCommit(void *self, sqlite3 *db, const char *name, int pages)
{
    auto *checkpointer = static_cast<WalCheckpointer *>(self);
    if (pages >= checkpointer->m_mostPages) {
        std::lock_guard copying(checkpointer->m_copying);
        // Passive as well: it stops at a reader's older snapshot, and the next commit
        // tries again.
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= checkpointer->m_pages) {
        checkpointer->wake();
    }
    return SQLITE_OK;
}

void WalCheckpointer::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_wanted = true;
    }
    m_wake.notify_all();
}

int WalCheckpointer::copyNow(sqlite3 *db)
{
    std::lock_guard copying(m_copying);
    int frames = -1;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
    return frames;
}

void WalCheckpointer::keepBelow(int frames)
{
    // Thresholds only go down: 1000 frames give 500 and 250, while 10000 give 5000, above the
    // starting 4000, and change nothing.
    const int most = std::max(32, frames / 2);
    if (most >= m_mostPages)
        return;
    m_mostPages = most;
    m_pages = std::min(m_pages, std::max(16, most / 2));
}

void WalCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_wanted; });
        if (m_stop)
            return;
        // Cleared before the copy, so a wake() arriving during it causes another pass.
        m_wanted = false;
        // Released so that wake(), called inside a commit, never waits for a copy.
        lock.unlock();
        {
            // Passive: it never waits for, nor holds up, a reader or a writer.
            std::lock_guard copying(m_copying);
            sqlite3_wal_checkpoint_v2(m_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
    }
}
