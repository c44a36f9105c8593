#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QFile;
class QObject;

// Writes a download's slices to its file on a thread of its own, so that a disk that
// holds up a write never holds up the interface. The slices waiting to be written are
// bounded: past the bound the caller stops reading (acceptsMore() is false) and is
// called back on its own thread once there is room again.
class DownloadSink
{
public:
    static constexpr qint64 kMaxPendingBytes = qint64(8) << 20;

    // `file` is open for writing; from here on only the sink's thread touches it until
    // finish() calls back. The callbacks run on the thread that makes the sink, which
    // also destroys it.
    explicit DownloadSink(std::shared_ptr<QFile> file);
    ~DownloadSink(); // drops what was not written yet, waits for the thread, drops the callbacks not run
    DownloadSink(const DownloadSink &) = delete;
    DownloadSink &operator=(const DownloadSink &) = delete;

    void append(QByteArray slice);
    // True while fewer than kMaxPendingBytes wait; otherwise `resume` will be called
    // (once) when the writes have caught up.
    bool acceptsMore(std::function<void()> resume);
    // Calls `done` with an empty text once everything appended was written and flushed,
    // or with the file's error (`diskFull` when its disk had no room left).
    void finish(std::function<void(const QString &error, bool diskFull)> done);
    // Drops what was not written yet and the callbacks not run, and waits for the thread:
    // the file is the caller's again.
    void stop();

private:
    void run();

    std::shared_ptr<QFile> m_file;
    QObject *m_receiver; // of the callbacks, on the maker's thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_slices;
    qint64 m_pending = 0;
    bool m_stop = false;
    bool m_finishing = false;
    std::function<void()> m_resume;
    std::function<void(const QString &, bool)> m_done;
    std::thread m_thread;
};
