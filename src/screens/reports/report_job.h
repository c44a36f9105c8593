#pragma once

#include "utils/job_token.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class AppProvider;
class QObject;
class QWidget;
class StoreRows;

// A report document written off the interface thread: the job reads the store through
// the rows it is given and writes the document into a fresh file of the
// application-support folder; done(file) or failed(reason) is then called on the
// interface thread, and neither when `context` has gone or the job was cancelled in
// the meantime. The job checks its token as it reads and writes, and counts its work
// there for the page to show.
//
// cancel() stops the job within moments and removes its file, whether the job had
// written it already or was about to; a page that goes while its job runs does the same.
class ReportJob
{
public:
    using Writer = std::function<QString(const StoreRows &rows, const QString &path, JobToken &job)>;

    ReportJob() = default;
    ReportJob(const ReportJob &) = delete;
    ReportJob &operator=(const ReportJob &) = delete;
    ~ReportJob() { cancel(); }

    // Starts the job for `context`; a job started before is cancelled.
    void start(AppProvider &app, QObject *context, Writer writer, std::function<void(const QString &file)> done,
               std::function<void(const QString &reason)> failed);
    // Whether a job was started and has neither reported nor been cancelled.
    bool running() const { return m_state != nullptr; }
    // The running job's token (for its progress), or none.
    JobTokenPtr token() const { return m_state ? m_state->token : nullptr; }
    void cancel();

private:
    struct State
    {
        QString path;
        JobTokenPtr token = std::make_shared<JobToken>();
    };
    std::shared_ptr<State> m_state;
};
