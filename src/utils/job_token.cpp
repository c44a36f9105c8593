/*
 * Shares a job's progress under a mutex; begin() and advance() call check() before taking the
 * lock.
 */
#include "utils/job_token.h"

void JobToken::begin(Stage stage, qint64 total)
{
    check();
    std::lock_guard lock(m_mutex);
    m_progress = {stage, 0, total};
}

void JobToken::advance(qint64 count)
{
    check();
    std::lock_guard lock(m_mutex);
    m_progress.done += count;
}

JobToken::Progress JobToken::progress() const
{
    // The copy is made under the lock, so its fields belong together.
    std::lock_guard lock(m_mutex);
    return m_progress;
}
