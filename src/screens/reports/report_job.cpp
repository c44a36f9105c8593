#include "screens/reports/report_job.h"

#include "providers/app_provider.h"
#include "services/store_reader.h"
#include "widgets/invoice_preview.h"

#include <QFile>

#include <exception>

void ReportJob::start(AppProvider &app, QObject *context, Writer writer, std::function<void(const QString &)> done,
                      std::function<void(const QString &)> failed)
{
    cancel();
    auto state = std::make_shared<State>();
    state->path = InvoicePreview::freshFile();
    m_state = state;

    // The job: writes the file, and removes it again when the job was cancelled meanwhile.
    auto job = [state, writer](const StoreRows &rows) {
        QString file;
        try {
            file = writer(rows, state->path, *state->token);
        } catch (...) {
            QFile::remove(state->path);
            throw;
        }
        if (state->token->isCancelled())
            QFile::remove(file);
        return file;
    };
    auto delivered = [this, state, done](const QString &file) {
        if (m_state == state)
            m_state.reset();
        if (state->token->isCancelled()) {
            QFile::remove(file);
            return;
        }
        done(file);
    };
    auto refused = [this, state, failed](const QString &reason) {
        if (m_state == state)
            m_state.reset();
        if (!state->token->isCancelled())
            failed(reason);
    };

    app.storeReader().run<QString>(context, job, delivered, refused, state->token);
}

void ReportJob::cancel()
{
    if (!m_state)
        return;
    // The token first: a job that has not looked yet removes its file itself; one that
    // has looked has written the file already, and it goes here.
    m_state->token->cancel();
    QFile::remove(m_state->path);
    m_state.reset();
}
