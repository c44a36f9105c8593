#include "services/import_run.h"

#include "l10n/s.h"
#include "models/message_data.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"

ImportRun::ImportRun(DatabaseService &service, Work work, Where where, QObject *context,
                     std::function<void(const ImportResult &)> done, Report progress)
    : QObject(&service), m_service(service), m_work(std::move(work)), m_context(context), m_done(std::move(done)),
      m_progress(std::move(progress))
{
    // Ticks also without a report of the caller's: the window's close question follows it.
    m_ticker.setInterval(kProgressMs);
    connect(&m_ticker, &QTimer::timeout, this, &ImportRun::reportProgress);
    m_ticker.start();
    if (where == Here) {
        QTimer::singleShot(0, this, [this] {
            m_result = m_work(m_counts);
            deliver();
        });
        return;
    }
    // The import's transaction holds the store until it ends: the sync service's own
    // writes would wait for it on the interface thread, and any other write there is
    // refused at once, saying why, rather than after a wait of seconds.
    m_service.syncService().holdWrites();
    m_heldSync = true;
    AlertStack &alerts = m_service.alertStack();
    m_service.database().holdElsewhere(
        {"A catalog import is writing to the store: try again once it has finished",
         "استيراد الكتالوج يكتب في قاعدة البيانات الآن: أعد المحاولة بعد انتهائه"},
        [&alerts](const QString &why) { alerts.showAlert({S::t("Import", "استيراد"), why}, true); });
    m_thread = std::thread([this] {
        m_result = m_work(m_counts);
        // Posted: delivered here once the thread is done; dropped when this object is
        // destroyed first (its destructor has waited for the thread by then).
        QMetaObject::invokeMethod(this, &ImportRun::deliver, Qt::QueuedConnection);
    });
}

ImportRun::~ImportRun()
{
    if (m_thread.joinable())
        m_thread.join();
}

ImportRun *ImportRun::running(DatabaseService &service)
{
    for (ImportRun *run : service.findChildren<ImportRun *>(QString(), Qt::FindDirectChildrenOnly))
        if (!run->m_delivered)
            return run;
    return nullptr;
}

double ImportRun::rowsShare() const
{
    const qint64 total = m_counts.total.load(std::memory_order_relaxed);
    return m_counts.step.load() == ImportStep::importing && total > 0
               ? double(m_counts.done.load(std::memory_order_relaxed)) / double(total)
               : 0.0;
}

void ImportRun::reportProgress()
{
    if (m_context && m_progress)
        m_progress(step(), rowsShare());
    Q_EMIT progressed();
}

void ImportRun::deliver()
{
    if (m_thread.joinable())
        m_thread.join();
    m_ticker.stop();
    m_work = nullptr; // what the work holds is let go
    if (m_heldSync) {
        m_service.database().holdElsewhere({});
        SyncService &sync = m_service.syncService();
        sync.releaseWrites();
        // The rows the import queued through its own connection are counted again.
        sync.noteQueuedElsewhere();
    }
    m_delivered = true;
    if (m_context) {
        reportProgress();
        if (m_done)
            m_done(m_result);
    }
    Q_EMIT finished(m_result);
    deleteLater();
}
