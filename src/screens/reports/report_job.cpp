/*
 * Runs a report writer on the store reader's thread and brings its outcome back to the interface
 * thread, where a preview opens on it. One shared state per run links the writer, the callbacks
 * and the page: start() makes it, and a finished, failed or cancelled run lets go of it. Late
 * callbacks compare their state with the current one, so an old run can't disturb a newer one. The
 * token and path in that state let either side remove a cancelled document.
 */
#include "screens/reports/report_job.h"

#include "providers/app_provider.h"
#include "services/store_reader.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/invoice_preview.h"

#include <QCoreApplication>
#include <QFile>

#include <exception>

void ReportJob::start(AppProvider &app, QObject *context, Writer writer, std::function<void(const QString &)> done,
                      std::function<void(const QString &)> failed, Shown shown)
{
    cancel();
    auto state = std::make_shared<State>();
    state->path = InvoicePreview::freshFile();
    m_state = state;
    if (shown) {
        state->waiting = this;
        state->shown = std::move(shown);
        // Told on the writer's thread; taken on the interface thread while the job waits.
        std::weak_ptr<State> weak = state;
        // The listener is kept by the parts, which the state owns, so it holds the state weakly; a
        // shared pointer here would form a cycle that keeps both alive.
        state->parts->listen([weak] {
            QMetaObject::invokeMethod(
                qApp,
                [weak] {
                    if (const auto s = weak.lock(); s && s->waiting)
                        s->waiting->firstPages(s);
                },
                Qt::QueuedConnection);
        });
    }

    // The job: writes the file, and removes it again when the job was cancelled meanwhile.
    auto job = [state, writer](const StoreRows &rows) {
        QString file;
        try {
            file = writer(rows, state->path, *state->token, *state->parts);
            state->parts->finish();
        } catch (...) {
            state->parts->finish();
            QFile::remove(state->path);
            throw;
        }
        // Checked after the write, because cancel() may have tried to remove the file before it
        // was there.
        if (state->token->isCancelled())
            QFile::remove(file);
        return file;
    };
    auto delivered = [this, state, done](const QString &file) {
        state->waiting = nullptr;
        // A newer run may have replaced this state, and that one must stay. The reset comes before
        // done(), so running() is already false when the page redraws.
        if (m_state == state)
            m_state.reset();
        if (state->token->isCancelled()) {
            QFile::remove(file);
            return;
        }
        done(file);
    };
    auto refused = [this, state, failed](const QString &reason) {
        state->waiting = nullptr;
        if (m_state == state)
            m_state.reset();
        if (!state->token->isCancelled())
            failed(reason);
    };

    app.storeReader().run<QString>(context, job, delivered, refused, state->token);
}

void ReportJob::firstPages(const std::shared_ptr<State> &state)
{
    // A queued notice can arrive after a cancel or a restart, when its state is no longer the
    // current one.
    if (state != m_state || state->token->isCancelled() || state->parts->partCount() == 0)
        return;
    state->waiting = nullptr;
    state->shown(state->parts);
}

void ReportJob::cancel()
{
    if (!m_state)
        return;
    m_state->waiting = nullptr;
    // The token first: a job that has not looked yet removes its file itself; one that
    // has looked has written the file already, and it goes here.
    m_state->token->cancel();
    QFile::remove(m_state->path);
    m_state.reset();
}

PreviewedReport::~PreviewedReport()
{
    // Closed as the page goes: the page hears nothing of it.
    if (m_preview)
        m_preview->disconnect(m_page);
    closePreview();
}

void PreviewedReport::closePreview()
{
    delete m_preview.data();
}

void PreviewedReport::cancel()
{
    // The job goes first: the preview's destroyed handler then finds nothing running and doesn't
    // call changed().
    m_job.cancel();
    // The first pages shown go too.
    if (m_preview && m_preview->isWriting())
        closePreview();
}

void PreviewedReport::start(AppProvider &app, ReportJob::Writer writer, std::function<void()> changed)
{
    // Closed before the new run starts, since the old preview's destroyed handler cancels whatever
    // job is running at that moment.
    closePreview();
    QWidget *page = m_page;
    QPointer<ViewInvoice> *shown = &m_preview;
    AppProvider *provider = &app;
    ReportJob *job = &m_job;
    m_job.start(
        app, page, std::move(writer),
        [provider, page, shown, changed](const QString &file) {
            if (*shown && (*shown)->isWriting())
                InvoicePreview::written(*shown, file);
            else
                *shown = InvoicePreview::present(*provider, page, file);
            changed();
        },
        [page, shown, changed](const QString &reason) {
            // The run is already over here, so the destroyed handler does nothing and changed() is
            // called once, below.
            if (*shown && (*shown)->isWriting())
                delete shown->data();
            InvoicePreview::failed(page, reason);
            changed();
        },
        [job, provider, page, shown, changed](std::shared_ptr<PdfParts> parts) {
            *shown = InvoicePreview::presentWriting(*provider, page, std::move(parts));
            QObject::connect(*shown, &QObject::destroyed, page, [job, changed] {
                if (!job->running())
                    return;
                job->cancel();
                changed();
            });
            changed();
        });
}
