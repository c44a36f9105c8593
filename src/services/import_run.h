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

    // The share of the rows handled is handed to `progress` every kProgressMs.
    static constexpr int kProgressMs = 100;

    ImportRun(DatabaseService &service, Work work, Where where, QObject *context,
              std::function<void(const ImportResult &)> done, std::function<void(double)> progress);
    ~ImportRun() override;

private:
    void deliver();
    void reportProgress();

    DatabaseService &m_service;
    Work m_work;
    QPointer<QObject> m_context;
    std::function<void(const ImportResult &)> m_done;
    std::function<void(double)> m_progress;
    ImportProgress m_counts;
    ImportResult m_result;
    bool m_heldSync = false;
    QTimer m_ticker;
    std::thread m_thread;
};
