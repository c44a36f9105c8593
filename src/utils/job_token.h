#pragma once

#include <QtGlobal>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

// Thrown inside a job that was asked to stop.
class JobCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// What a long job (a report, a statement) shares with the one waiting for it: the
// request to stop, and how far the job has come. The job checks the token in its loops
// and counts its steps; the waiting side cancels it and reads its progress, from any
// thread.
class JobToken
{
public:
    // What the job is doing, and what it counts: documents read, items analysed,
    // pages or table lines written. A stage's total is 0 while it is not known.
    enum class Stage { Starting, Reading, Analysing, Pages, Lines };
    struct Progress
    {
        Stage stage = Stage::Starting;
        qint64 done = 0;
        qint64 total = 0;
    };

    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Throws JobCancelled once cancel() was called.
    void check() const
    {
        if (isCancelled())
            throw JobCancelled();
    }

    // A new stage, nothing of it done yet; checks.
    void begin(Stage stage, qint64 total = 0);
    // `count` more of the stage done; checks.
    void advance(qint64 count = 1);
    Progress progress() const;

private:
    std::atomic_bool m_cancelled{false};
    mutable std::mutex m_mutex;
    Progress m_progress;
};

using JobTokenPtr = std::shared_ptr<JobToken>;

// The check and the count of a job that may have no token (nothing to do then).
namespace Job {
inline void check(const JobToken *job)
{
    if (job)
        job->check();
}
inline void begin(JobToken *job, JobToken::Stage stage, qint64 total = 0)
{
    if (job)
        job->begin(stage, total);
}
inline void advance(JobToken *job, qint64 count = 1)
{
    if (job)
        job->advance(count);
}
} // namespace Job
