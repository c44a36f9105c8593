#pragma once

#include "models/import_result.h"
#include "services/import_parts.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

class DatabaseService;

// One catalog import started by ImportService::startImport: its work runs on a thread of
// its own (or here, at the next turn of the event loop), then its result is handed to the
// caller here. It belongs to the database service, which waits for a running import when
// it closes: an import is never cut short (its one transaction commits or rolls back).
// It deletes itself once it has delivered.
class ImportRun : public QObject
{
    Q_OBJECT

public:
    enum Where { Here, OnItsOwnThread };
    using Work = std::function<ImportResult(ImportProgress &progress)>;
    // What the import is doing and the share of its rows handled (see ImportProgress).
    using Report = std::function<void(ImportStep step, double rows)>;

    // What the import is doing is handed to `progress` every kProgressMs.
    static constexpr int kProgressMs = 100;

    // `progress` may be empty.
    ImportRun(DatabaseService &service, Work work, Where where, QObject *context,
              std::function<void(const ImportResult &)> done, Report progress);
    ~ImportRun() override;

    // The import of the service that has not yet delivered its result, or none.
    static ImportRun *running(DatabaseService &service);

    // What the import is doing now.
    ImportStep step() const { return m_counts.step.load(); }
    // The share of the file's rows handled, from 0 to 1 (0 before its rows are written).
    double rowsShare() const;

Q_SIGNALS:
    // Every kProgressMs while it runs: step() and rowsShare() may have moved.
    void progressed();

    // The result was handed to the caller (whether or not its context was still there):
    // the import's transaction has ended, what it wrote is stored.
    void finished(const ImportResult &result);

private:
    void deliver();
    void reportProgress();

    DatabaseService &m_service;
    Work m_work;
    QPointer<QObject> m_context;
    std::function<void(const ImportResult &)> m_done;
    Report m_progress;
    ImportProgress m_counts;
    ImportResult m_result;
    bool m_heldSync = false;
    bool m_delivered = false;
    QTimer m_ticker;
    std::thread m_thread;
};
