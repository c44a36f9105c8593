#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class AppProvider;
class Database;
class QObject;
class QWidget;

// A report document written off the interface thread: the job reads the store through
// the connection it is given and writes the document into a fresh file of the
// application-support folder; done(file) or failed(reason) is then called on the
// interface thread, and neither when `context` has gone in the meantime.
//
// A page that goes while its job runs calls abandon(): the file is then removed,
// whether the job had written it already or writes it later.
class ReportJob
{
public:
    using Writer = std::function<QString(Database &db, const QString &path)>;

    ReportJob() = default;
    ReportJob(const ReportJob &) = delete;
    ReportJob &operator=(const ReportJob &) = delete;
    ~ReportJob() { abandon(); }

    // Starts the job for `context`; a job started before is abandoned.
    void start(AppProvider &app, QObject *context, Writer writer, std::function<void(const QString &file)> done,
               std::function<void(const QString &reason)> failed);
    // Whether a job was started and has not reported yet.
    bool running() const { return m_state != nullptr; }
    void abandon();

private:
    struct State
    {
        QString path;
        std::atomic_bool abandoned{false};
    };
    std::shared_ptr<State> m_state;
};
