#include "services/database_checkpointer.h"

#include <sqlite3.h>

#include <QByteArray>

#include <algorithm>

Database::Checkpointer::Checkpointer(sqlite3 *own) : m_own(own)
{
    m_thread = std::thread([this] { run(); });
}

Database::Checkpointer::~Checkpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    sqlite3_close_v2(m_own);
}

int Database::Checkpointer::onCommit(void *self, sqlite3 *db, const char *name, int pages)
{
    auto *checkpointer = static_cast<Checkpointer *>(self);
    if (pages >= checkpointer->m_mostPages) {
        std::lock_guard copying(checkpointer->m_copying);
        // Passive as well: it stops at a reader's older snapshot, and the next commit
        // tries again.
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= checkpointer->m_pages) {
        {
            std::lock_guard lock(checkpointer->m_mutex);
            checkpointer->m_wanted = true;
        }
        checkpointer->m_wake.notify_all();
    }
    return SQLITE_OK;
}

int Database::Checkpointer::copyNow(sqlite3 *db)
{
    std::lock_guard copying(m_copying);
    int frames = -1;
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
    return frames;
}

void Database::Checkpointer::keepBelow(int frames)
{
    const int most = std::max(32, frames / 2);
    if (most >= m_mostPages)
        return;
    m_mostPages = most;
    m_pages = std::min(m_pages, std::max(16, most / 2));
}

void Database::Checkpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_wanted; });
        if (m_stop)
            return;
        m_wanted = false;
        lock.unlock();
        {
            // Passive: it never waits for, nor holds up, a reader or a writer.
            std::lock_guard copying(m_copying);
            sqlite3_wal_checkpoint_v2(m_own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
    }
}

void Database::checkpointInBackground()
{
    if (m_checkpointer || !m_logged || m_path.isEmpty() || m_path.startsWith(u"file:"))
        return;
    sqlite3 *own = nullptr;
    const QByteArray file = m_path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        return; // the commits keep checkpointing themselves
    }
    // Its own commits (none) never checkpoint; closing it leaves the log to the owner.
    sqlite3_exec(own, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    // A connection that has never read the store has not opened its log, and SQLite
    // takes its checkpoints for no-ops: one read opens it.
    if (sqlite3_exec(own, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        return;
    }
    sqlite3_db_config(own, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    m_checkpointer = std::make_unique<Checkpointer>(own);
    // Replaces SQLite's own hook, which checkpoints inside the commit.
    sqlite3_wal_hook(m_db, &Checkpointer::onCommit, m_checkpointer.get());
}
