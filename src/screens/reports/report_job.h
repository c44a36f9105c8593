#pragma once

#include "documents/pdf_parts.h"
#include "utils/job_token.h"
#include "widgets/document_viewer_dialog.h"

#include <QPointer>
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
// A writer that publishes its pages as they are painted (to the parts it is handed)
// has shown(parts) called on the interface thread once its first pages have come,
// before done(file), so that the preview opens on them while the rest is written.
//
// cancel() stops the job within moments and removes its file, whether the job had
// written it already or was about to; a page that goes while its job runs does the same.
class ReportJob
{
public:
    using Writer = std::function<QString(const StoreRows &rows, const QString &path, JobToken &job, PdfParts &parts)>;
    using Shown = std::function<void(std::shared_ptr<PdfParts> parts)>;

    ReportJob() = default;
    ReportJob(const ReportJob &) = delete;
    ReportJob &operator=(const ReportJob &) = delete;
    ~ReportJob() { cancel(); }

    // Starts the job for `context`; a job started before is cancelled.
    void start(AppProvider &app, QObject *context, Writer writer, std::function<void(const QString &file)> done,
               std::function<void(const QString &reason)> failed, Shown shown = {});
    // Whether a job was started and has neither reported nor been cancelled.
    bool running() const { return m_state != nullptr; }
    // The running job's token (for its progress), or none.
    JobTokenPtr token() const { return m_state ? m_state->token : nullptr; }
    // The running job's pages as they are written, or none.
    std::shared_ptr<PdfParts> parts() const { return m_state ? m_state->parts : nullptr; }
    void cancel();

private:
    struct State
    {
        QString path;
        JobTokenPtr token = std::make_shared<JobToken>();
        std::shared_ptr<PdfParts> parts = std::make_shared<PdfParts>();
        // The interface thread's: the job while it waits for the first pages.
        ReportJob *waiting = nullptr;
        Shown shown;
    };
    // The first pages came: shown() once.
    void firstPages(const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
};

// The job of a report page with its preview (the sales, purchases and inventory pages):
// the preview opens on the first pages as soon as they are written and is given the file
// once the whole is written (or opens on the file, when the writer publishes nothing); a
// preview closed before the report is written stops the job, and a failure closes it and
// says so. The last report's preview, and so its file, goes when the next is started and
// with the page; cancel() stops the job and closes a preview still being written.
class PreviewedReport
{
public:
    explicit PreviewedReport(QWidget *page) : m_page(page) {}
    PreviewedReport(const PreviewedReport &) = delete;
    PreviewedReport &operator=(const PreviewedReport &) = delete;
    ~PreviewedReport();

    // Closes the last report's preview and starts writing the next; `changed` is called
    // after each step the page shows (the preview opened, the file written, a failure).
    void start(AppProvider &app, ReportJob::Writer writer, std::function<void()> changed);
    void cancel();
    // Closes the preview (its file goes with it).
    void closePreview();

    ViewInvoice *preview() const { return m_preview; }
    const ReportJob &job() const { return m_job; }
    bool running() const { return m_job.running(); }

private:
    QWidget *m_page;
    QPointer<ViewInvoice> m_preview;
    ReportJob m_job;
};
