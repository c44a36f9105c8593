/*
 * Passes a download's slices through a queue to one thread that writes them to the file, and
 * brings the callbacks back to the maker's thread by queued calls on m_receiver, so that thread
 * needs a running event loop. The mutex guards the queue, the byte count, the flags and the stored
 * callbacks, and is released during file work. The caller appends, asks acceptsMore() whether to
 * go on reading, and calls finish() after the last slice.
 */
#include "services/sync/download_sink.h"

#include <QFile>
#include <QMetaObject>
#include <QObject>

DownloadSink::DownloadSink(std::shared_ptr<QFile> file)
    : m_file(std::move(file)), m_receiver(new QObject)
{
    m_thread = std::thread([this] { run(); });
}

DownloadSink::~DownloadSink()
{
    stop();
    // Later: the sink may go with the last callback, run by this object.
    m_receiver->deleteLater();
}

void DownloadSink::stop()
{
    // Slices and callbacks are moved into locals so that they are destroyed after the lock is
    // released. A write already under way is completed before the join returns. A second call
    // finds nothing left to join, so the destructor may follow an explicit stop().
    std::function<void()> resume;
    std::function<void(const QString &, bool)> done;
    std::deque<QByteArray> slices;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        slices.swap(m_slices);
        m_pending = 0;
        resume = std::exchange(m_resume, nullptr);
        done = std::exchange(m_done, nullptr);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DownloadSink::append(QByteArray slice)
{
    if (slice.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_pending += slice.size();
        m_slices.push_back(std::move(slice));
    }
    m_wake.notify_all();
}

bool DownloadSink::acceptsMore(std::function<void()> resume)
{
    // The check and the storing of `resume` share one lock; otherwise the writer could catch up
    // between them and the call would never come. append() itself refuses nothing, so the bound
    // holds only if the caller asks here.
    std::lock_guard lock(m_mutex);
    if (m_pending < kMaxPendingBytes)
        return true;
    m_resume = std::move(resume);
    return false;
}

void DownloadSink::finish(std::function<void(const QString &, bool)> done)
{
    {
        std::lock_guard lock(m_mutex);
        m_done = std::move(done);
        m_finishing = true;
    }
    m_wake.notify_all();
}

void DownloadSink::run()
{
    QString error;
    bool failed = false;
    bool diskFull = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_slices.empty() || m_finishing; });
        if (m_stop)
            return;
        // Slices come before m_finishing, so everything queued is dealt with before `done` is
        // posted.
        if (!m_slices.empty()) {
            QByteArray slice = std::move(m_slices.front());
            m_slices.pop_front();
            lock.unlock();
            // After a failed write the rest is dropped; the error is given at the end.
            if (!failed && m_file->write(slice) != slice.size()) {
                failed = true;
                error = m_file->errorString();
                diskFull = m_file->error() == QFileDevice::ResourceError;
            }
            lock.lock();
            // Counted off only after the write, so the slice in hand still fills the bound. Slices
            // dropped after a failure count off too, which lets a paused caller go on to finish().
            m_pending -= slice.size();
            if (m_resume && m_pending < kMaxPendingBytes) {
                QMetaObject::invokeMethod(m_receiver, std::exchange(m_resume, nullptr), Qt::QueuedConnection);
            }
            continue;
        }
        // Finishing, and everything appended is written.
        std::function<void(const QString &, bool)> done = std::exchange(m_done, nullptr);
        lock.unlock();
        // QFile buffers its writes, so an error may show up only at this flush.
        if (!failed && !m_file->flush()) {
            failed = true;
            error = m_file->errorString();
            // Qt reports a write the disk had no room for (ENOSPC) as a resource error.
            diskFull = m_file->error() == QFileDevice::ResourceError;
        }
        if (failed && error.isEmpty())
            error = QStringLiteral("write failed");
        QMetaObject::invokeMethod(
            m_receiver, [done = std::move(done), error, diskFull] { done(error, diskFull); }, Qt::QueuedConnection);
        lock.lock();
        m_finishing = false;
        // From here the thread leaves the file alone and only waits for stop(); a slice appended
        // now is not written.
        m_wake.wait(lock, [&] { return m_stop; });
        return;
    }
}
