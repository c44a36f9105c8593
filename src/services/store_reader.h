#pragma once

#include "services/store_rows.h"
#include "utils/job_token.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Database;
class DatabaseService;

// Long reads of the store (statements, reports) on a thread of their own, through a
// read-only connection of their own to the store's file, so that the interface keeps
// turning while they run. In write-ahead-log mode the reader sees the last committed
// state while the interface thread goes on writing: each job runs inside one read
// transaction, so all it reads belongs to one snapshot. A store in memory has no file
// to share (nor has a store named by a URI): its jobs run on the store's own connection
// at the next event-loop turn.
//
// Jobs run one at a time, in the order given. A job reads through the StoreRows it is
// handed (over the reader's connection) and must not touch widgets, the program's caches
// or anything of the interface thread's: it gets what it needs by value.
// A job run with a token stops when the token is cancelled: its queries are interrupted
// (the reader's connection checks the token as it works), its own loops check the token,
// and a job not yet started is not run.
class StoreReader : public QObject
{
    Q_OBJECT

public:
    // What the reader's jobs read. Long scans (statements, reports) read the store's file
    // mapped into memory, in place; short reads (a list's page and count) read through
    // SQLite's own page cache, which a connection fills sooner than it maps pages and, a
    // write aside, keeps warm from one job to the next (a write in between empties it: a
    // read transaction never reads pages of an older state). Counts (a list's records
    // counted whole, a table's pages read ahead) are long scans that make no documents.
    // Jobs of short reads and counts make no documents, so such a reader registers no
    // document fonts.
    enum class Reads { LongScans, ShortReads, Counts };

    explicit StoreReader(Database &db, QObject *parent = nullptr);
    StoreReader(Database &db, Reads reads, QObject *parent = nullptr);
    // A reader of the store that `service` opened.
    StoreReader(const DatabaseService &service, Reads reads, QObject *parent = nullptr);
    // Waits for the running job; jobs not yet started are dropped.
    ~StoreReader() override;

    // The store's file (empty for a store in memory).
    QString storePath() const { return m_path; }
    // Whether the reader reads the store that `service` opened.
    bool readsFrom(const DatabaseService &service) const;

    // Runs job(rows) with the rows of the reader's connection, then calls done(result) on
    // this object's thread, or failed(message) when the job threw. Neither is called when
    // `context` was destroyed in the meantime, when a newer run() was started for
    // the same context (the newer load wins), or when the context's run was cancelled.
    template <typename R>
    void run(QObject *context, std::function<R(const StoreRows &)> job, std::function<void(R)> done,
             std::function<void(const QString &)> failed = {}, JobTokenPtr token = {})
    {
        auto result = std::make_shared<std::optional<R>>();
        submit(
            context, [job = std::move(job), result](Database &db) { result->emplace(job(StoreRows(db))); },
            [done = std::move(done), result] {
                if (done)
                    done(std::move(**result));
            },
            std::move(failed), std::move(token));
    }

    // A run of this context has not delivered yet.
    bool busy(QObject *context) const { return m_latest.contains(context); }
    // The context's run delivers nothing, and its token (when it has one) is cancelled:
    // the job stops within moments. The context is no longer busy.
    void cancel(QObject *context);
    // Runs started and not yet delivered or dropped, of every context.
    int pending() const { return m_pending; }

Q_SIGNALS:
    // Every run started has delivered or been dropped.
    void idle();

private:
    struct Job
    {
        QObject *key = nullptr;
        QPointer<QObject> context;
        quint64 ticket = 0;
        std::function<void(Database &)> work;
        std::function<void()> done;
        std::function<void(const QString &)> failed;
        JobTokenPtr token;
    };
    struct Latest
    {
        quint64 ticket = 0;
        JobTokenPtr token;
    };

    void submit(QObject *context, std::function<void(Database &)> work, std::function<void()> done,
                std::function<void(const QString &)> failed, JobTokenPtr token);
    // Runs the job's work on `db` inside one read transaction, stopped by its token;
    // the error's message, or none.
    static std::optional<QString> execute(Job &job, Database &db);
    static std::optional<QString> executeInTransaction(Job &job, Database &db);
    void deliver(const std::shared_ptr<Job> &job, const std::optional<QString> &error);
    void loop();

    Database &m_db;
    const QString m_path; // the store's file, read by the reader's thread
    const bool m_inline; // a store in memory
    const Reads m_reads;
    quint64 m_nextTicket = 0;
    QHash<QObject *, Latest> m_latest; // the last run of each context not yet delivered
    int m_pending = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};
