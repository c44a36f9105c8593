/*
 * Moves a downloaded reply from its file to the writing thread through two bounded queues. The
 * reader cuts it into numbered batches of element texts; converters take them as they come free
 * and file the results under the same numbers; popConverted() gives them out strictly by number.
 * One mutex guards the shared state and one condition variable serves all the waits, so a change
 * that can end a wait is followed by notify_all(). An exception while reading or converting goes
 * to fail(), which ends the waits and makes the calls return false.
 */
#include "services/sync/download_pipeline.h"

#include "models/fields.h"
#include "services/sync/reply_splitter.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace TableDownload {

namespace {
// How much lower the recovery's threads run than the interface's (nice values).
constexpr int kYieldNice = 5;
} // namespace

bool Pipeline::pushRead(std::vector<std::string> &&batch)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopped || m_read.size() < kMaxRead; });
    if (m_stopped)
        return false;
    // The number is given in reading order under the lock; it is what restores the reply's order
    // when converters finish out of turn.
    m_read.emplace_back(m_nextReadSeq++, std::move(batch));
    m_changed.notify_all();
    return true;
}

void Pipeline::readFinished()
{
    std::lock_guard lock(m_mutex);
    m_readDone = true;
    m_changed.notify_all();
}

bool Pipeline::popRead(std::vector<std::string> &batch, qint64 &seq)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopped || m_readDone || !m_read.empty(); });
    // After readFinished() the batches still queued are handed out before this returns false;
    // after a stop they are left where they are.
    if (m_stopped || m_read.empty())
        return false;
    seq = m_read.front().first;
    batch = std::move(m_read.front().second);
    m_read.pop_front();
    m_changed.notify_all();
    return true;
}

bool Pipeline::pushConverted(qint64 seq, std::vector<Converted> &&batch)
{
    std::deque<std::vector<Converted>> spent;
    std::unique_lock lock(m_mutex);
    // With nothing taken yet, batches 0 to 15 get in and 16 waits until popConverted() has taken
    // batch 0. The batch the writer waits for has the number m_nextWriteSeq itself, so it always
    // passes and a full window cannot block the one result that moves it on.
    m_changed.wait(lock, [&] { return m_stopped || seq < m_nextWriteSeq + kWindow; });
    spent.swap(m_spent);
    if (m_stopped)
        return false;
    m_converted.emplace(seq, std::move(batch));
    m_changed.notify_all();
    lock.unlock();
    return true; // `spent` is freed here, outside the lock
}

void Pipeline::converterFinished()
{
    std::lock_guard lock(m_mutex);
    ++m_convertersDone;
    m_changed.notify_all();
}

bool Pipeline::popConverted(std::vector<Converted> &batch)
{
    std::unique_lock lock(m_mutex);
    // The caller passes the same vector each time; its old contents are queued for a converter to
    // free in pushConverted().
    if (!batch.empty())
        m_spent.push_back(std::move(batch));
    batch = {};
    m_changed.wait(lock, [&] {
        // Once every converter has reported, results still in the map are handed out one a call;
        // only a missing next number then means the end.
        return m_stopped || m_converted.count(m_nextWriteSeq) > 0 || m_convertersDone == m_converters;
    });
    const auto next = m_converted.find(m_nextWriteSeq);
    if (m_stopped || next == m_converted.end())
        return false;
    batch = std::move(next->second);
    m_converted.erase(next);
    ++m_nextWriteSeq;
    m_changed.notify_all();
    return true;
}

void Pipeline::fail(std::exception_ptr error)
{
    std::lock_guard lock(m_mutex);
    // The first error is kept and later ones are dropped. stop() comes through here with a null
    // one, which ends the waits without recording a failure.
    if (!m_error)
        m_error = error;
    m_stopped = true;
    m_changed.notify_all();
}

std::exception_ptr Pipeline::error()
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void yieldToTheInterface()
{
    // Linux keeps a nice value per thread; elsewhere this leaves the priority alone.
#ifdef Q_OS_LINUX
    errno = 0;
    // -1 is both a valid nice value and the failure result, so errno, cleared before, tells them
    // apart. The sum is capped at 19, the weakest priority: 0 becomes 5, 16 becomes 19. A second
    // call on the same thread lowers it further.
    const int now = getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), std::min(now + kYieldNice, 19));
#endif
}

namespace {

// Thrown into the parser to stop it once the writing side has given up.
struct Stopped
{
};

// Reads the reply in `path` and hands its elements' texts on in batches.
void readFile(const QString &path, Pipeline &pipeline)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(QFile::encodeName(path).constData(), "rb"),
                                                        &std::fclose);
    if (!in)
        throw RecordFormatError("the downloaded table cannot be read back");
    std::vector<std::string> batch;
    batch.reserve(Pipeline::kBatch);
    // 600 elements go out as batches of 256, 256 and 88, the last one after the loop. Throwing
    // Stopped is how this callback gets out of feed(); the reader's thread swallows it, as the
    // pipeline is already stopped.
    ReplySplitter splitter([&](std::string &&element) {
        batch.push_back(std::move(element));
        if (batch.size() >= Pipeline::kBatch) {
            if (!pipeline.pushRead(std::move(batch)))
                throw Stopped();
            batch = {};
            batch.reserve(Pipeline::kBatch);
        }
    });
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        // Zero means the end of the file or a read error; ferror() below separates them, so a file
        // read halfway is not taken for a complete reply.
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n == 0)
            break;
        splitter.feed(buffer.data(), n);
    }
    if (std::ferror(in.get()))
        throw RecordFormatError("the downloaded table cannot be read back");
    splitter.finish();
    if (!batch.empty() && !pipeline.pushRead(std::move(batch)))
        throw Stopped();
}

std::vector<Converted> convertBatch(const QString &tableName, const std::vector<std::string> &read,
                                    const ElementConverter &convertOne)
{
    // Sized up front, so that each result goes to its element's slot and parallel workers write to
    // separate slots without a lock.
    std::vector<Converted> converted(read.size());
    auto one = [&](size_t i) { converted[i] = convertOne(read[i]); };
    // A user's password is hashed here, a long computation: users are converted side
    // by side, the first failure in the reply's order reported.
    if (tableName == u"users" && read.size() > 1) {
        // hardware_concurrency() may return 0, hence the floor of 2. On 8 cores, 3 users get 3
        // threads and 256 users get 8.
        const size_t threads = std::min<size_t>(read.size(), std::max(2u, std::thread::hardware_concurrency()));
        std::atomic<size_t> next{0};
        std::vector<std::exception_ptr> errors(read.size());
        std::vector<std::thread> workers;
        for (size_t t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (size_t i = next++; i < read.size(); i = next++) {
                    try {
                        one(i);
                    } catch (...) {
                        // An exception that leaves a std::thread's function ends the program, so
                        // it is kept by element and rethrown after the joins.
                        errors[i] = std::current_exception();
                    }
                }
            });
        for (std::thread &w : workers)
            w.join();
        for (const std::exception_ptr &error : errors)
            if (error)
                std::rethrow_exception(error);
        return converted;
    }
    for (size_t i = 0; i < read.size(); ++i)
        one(i);
    return converted;
}

void convert(const QString &tableName, Pipeline &pipeline, const ElementConverter &convertOne)
{
    std::vector<std::string> read;
    qint64 seq = 0;
    while (pipeline.popRead(read, seq)) {
        std::vector<Converted> converted = convertBatch(tableName, read, convertOne);
        // Frees the texts before pushConverted(), which may wait for the window to move.
        read = {};
        if (!pipeline.pushConverted(seq, std::move(converted)))
            return;
    }
}

} // namespace

// The threads start in the body, when the pipeline and the converter they use are already built.
// The strings are captured by copy because the threads outlive this call.
PipelineRun::PipelineRun(const QString &tableName, const QString &path, int converters, ElementConverter convertOne)
    : m_pipeline(converters), m_convertOne(std::move(convertOne))
{
    m_threads.emplace_back([this, path] {
        try {
            readFile(path, m_pipeline);
        } catch (const Stopped &) {
        } catch (...) {
            m_pipeline.fail(std::current_exception());
        }
        m_pipeline.readFinished();
    });
    for (int i = 0; i < converters; ++i) {
        m_threads.emplace_back([this, tableName] {
            try {
                convert(tableName, m_pipeline, m_convertOne);
            } catch (...) {
                m_pipeline.fail(std::current_exception());
            }
            // Reached after a failure too. popConverted() compares this count with m_converters,
            // so a converter that did not report would leave the writer waiting after the last
            // batch.
            m_pipeline.converterFinished();
        });
    }
}

PipelineRun::~PipelineRun()
{
    // Stopping comes first: a thread held by a full queue would otherwise never end, and join()
    // would wait for it forever.
    m_pipeline.stop();
    join();
}

void PipelineRun::join()
{
    for (std::thread &t : m_threads)
        if (t.joinable())
            t.join();
}

} // namespace TableDownload
