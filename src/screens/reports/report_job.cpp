#include "screens/reports/report_job.h"

#include "providers/app_provider.h"
#include "services/store_reader.h"
#include "widgets/invoice_preview.h"

#include <QFile>

#include <exception>

void ReportJob::start(AppProvider &app, QObject *context, Writer writer, std::function<void(const QString &)> done,
                      std::function<void(const QString &)> failed)
{
    abandon();
    auto state = std::make_shared<State>();
    state->path = InvoicePreview::freshFile();
    m_state = state;

    // The job: writes the file and removes it again when its page has gone meanwhile.
    auto job = [state, writer](Database &db) {
        QString file;
        try {
            file = writer(db, state->path);
        } catch (...) {
            QFile::remove(state->path);
            throw;
        }
        if (state->abandoned)
            QFile::remove(file);
        return file;
    };
    auto delivered = [this, state, done](const QString &file) {
        if (m_state == state)
            m_state.reset();
        if (state->abandoned) {
            QFile::remove(file);
            return;
        }
        done(file);
    };
    auto refused = [this, state, failed](const QString &reason) {
        if (m_state == state)
            m_state.reset();
        if (!state->abandoned)
            failed(reason);
    };

    app.storeReader().run<QString>(context, job, delivered, refused);
}

void ReportJob::abandon()
{
    if (!m_state)
        return;
    // The flag first: a job that has not looked yet removes its file itself; one that
    // has looked has written the file already, and it goes here.
    m_state->abandoned = true;
    QFile::remove(m_state->path);
    m_state.reset();
}
