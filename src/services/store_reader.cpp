#include "services/store_reader.h"

#include "documents/doc_fonts.h"
#include "services/database.h"
#include "services/database_service.h"
#include "utils/log_categories.h"

#include <QDebug>

#include <sqlite3.h>

#include <exception>

StoreReader::StoreReader(Database &db, QObject *parent) : StoreReader(db, Reads::LongScans, parent) {}

StoreReader::StoreReader(const DatabaseService &service, Reads reads, QObject *parent)
    : StoreReader(service.database(), reads, parent)
{
}

bool StoreReader::readsFrom(const DatabaseService &service) const
{
    return &service.database() == &m_db;
}

StoreReader::StoreReader(Database &db, Reads reads, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_path(db.path())
    , m_inline(m_path.isEmpty() || m_path == QLatin1String(":memory:") || m_path.startsWith(QLatin1String("file:")))
    , m_reads(reads)
{
    // Documents made by the jobs measure text with the document fonts: register them
    // here, on the interface thread, before any job runs (the first time takes tens of
    // milliseconds, which a list's reader has no use for).
    if (m_reads == Reads::LongScans) {
        try {
            DocFonts::ensureLoaded();
        } catch (const std::exception &e) {
            qCWarning(lcStore).noquote() << "Document fonts unavailable:" << e.what();
        }
    }
    if (!m_inline)
        m_thread = std::thread([this] { loop(); });
}

StoreReader::~StoreReader()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        m_thread.join();
    }
}

void StoreReader::submit(QObject *context, std::function<void(Database &)> work, std::function<void()> done,
                         std::function<void(const QString &)> failed, JobTokenPtr token)
{
    auto job = std::make_shared<Job>();
    job->key = context;
    job->context = context;
    job->ticket = ++m_nextTicket;
    job->work = std::move(work);
    job->done = std::move(done);
    job->failed = std::move(failed);
    job->token = std::move(token);
    // The run it replaces delivers nothing: it may stop at once.
    if (const auto older = m_latest.constFind(context); older != m_latest.cend() && older->token)
        older->token->cancel();
    m_latest.insert(context, {job->ticket, job->token});
    ++m_pending;

    if (m_inline) {
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                // A job dropped before it starts is not run at all.
                std::optional<QString> error;
                if (job->context && m_latest.value(job->key).ticket == job->ticket)
                    error = execute(*job, m_db);
                deliver(job, error);
            },
            Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    m_wake.notify_one();
}

void StoreReader::cancel(QObject *context)
{
    const auto it = m_latest.constFind(context);
    if (it == m_latest.cend())
        return;
    if (it->token)
        it->token->cancel();
    m_latest.erase(it);
}

namespace {
// While a job with a token runs, its connection asks the token every few thousand
// steps of a query whether to go on; a cancelled token interrupts the query.
int stopWhenCancelled(void *token)
{
    return static_cast<const JobToken *>(token)->isCancelled() ? 1 : 0;
}
} // namespace

std::optional<QString> StoreReader::execute(Job &job, Database &db)
{
    if (job.token && job.token->isCancelled())
        return QStringLiteral("cancelled");
    if (job.token)
        sqlite3_progress_handler(db.handle(), 4000, &stopWhenCancelled, job.token.get());
    const auto result = executeInTransaction(job, db);
    if (job.token)
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    return result;
}

std::optional<QString> StoreReader::executeInTransaction(Job &job, Database &db)
{
    bool open = false;
    try {
        if (!db.inTransaction()) {
            db.exec("BEGIN");
            open = true;
        }
        job.work(db);
        if (open)
            db.exec("COMMIT");
        return std::nullopt;
    } catch (const std::exception &e) {
        if (open) {
            try {
                db.exec("ROLLBACK");
            } catch (const std::exception &) {
                // the transaction is gone already
            }
        }
        return QString::fromUtf8(e.what());
    } catch (...) {
        if (open) {
            try {
                db.exec("ROLLBACK");
            } catch (...) {
            }
        }
        return QStringLiteral("unknown error");
    }
}

void StoreReader::loop()
{
    std::unique_ptr<Database> own;
    // The connection is opened as the thread starts, while the first job is still being
    // asked for; one that failed is tried again at each job.
    const auto open = [&]() -> std::optional<QString> {
        try {
            own = Database::openReadOnly(m_path);
            if (m_reads == Reads::ShortReads)
                own->exec("PRAGMA mmap_size=0");
            return std::nullopt;
        } catch (const std::exception &e) {
            own.reset();
            return QString::fromUtf8(e.what());
        }
    };
    open();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            job = m_queue.front();
            m_queue.pop_front();
        }
        std::optional<QString> error;
        if (!own)
            error = open();
        if (own)
            error = execute(*job, *own);
        QMetaObject::invokeMethod(this, [this, job, error] { deliver(job, error); }, Qt::QueuedConnection);
    }
}

void StoreReader::deliver(const std::shared_ptr<Job> &job, const std::optional<QString> &error)
{
    --m_pending;
    const auto it = m_latest.constFind(job->key);
    const bool latest = it != m_latest.cend() && it->ticket == job->ticket;
    if (latest)
        m_latest.remove(job->key);
    if (latest && job->context) {
        if (!error)
            job->done();
        else if (job->failed)
            job->failed(*error);
        else
            qCWarning(lcStore).noquote() << "Store read failed:" << *error;
    }
    if (m_pending == 0)
        Q_EMIT idle();
}
