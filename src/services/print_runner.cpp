/*
 * Prints by running an external program, one process at a time. Jobs wait in a queue; startNext()
 * launches the front one, and its end goes through finish(), which drops the job's hold on its
 * file, reports the result and launches the next. A count per file decides when a file shared by
 * several jobs is deleted.
 */
#include "services/print_runner.h"

#include "utils/app_paths.h"
#include "utils/log_categories.h"

#include <QDir>
#include <QFile>

PrintRunner::PrintRunner(QObject *parent)
    : QObject(parent), m_program(QDir(AppPaths::programDir()).filePath(QStringLiteral("pos_printer")))
{
}

bool PrintRunner::acceptsAddress(const QString &printerAddress)
{
    // The address becomes a program argument, where a leading '-' could be read as an option.
    return !printerAddress.isEmpty() && !printerAddress.startsWith(QLatin1Char('-'));
}

// True means queued, not printed; the outcome comes with jobFinished.
bool PrintRunner::enqueue(const QString &file, const QString &printerAddress, bool removeAfter)
{
    return enqueueEach(file, {printerAddress}, removeAfter).isEmpty();
}

QStringList PrintRunner::enqueueEach(const QString &file, const QStringList &printerAddresses, bool removeAfter)
{
    QStringList refused;
    QList<Job> jobs;
    for (const QString &address : printerAddresses) {
        if (acceptsAddress(address))
            jobs.append(Job{file, address, removeAfter});
        else
            refused.append(address);
    }
    if (!refused.isEmpty())
        qCWarning(lcPrint) << "Printing refused: invalid printer address";
    // One file for three addresses with one refused counts 2, so it goes after the second job
    // ends; with all refused and no earlier job holding it, it goes at once.
    if (removeAfter) {
        // Counted before anything runs or is released, so no job finds its file gone.
        if (jobs.isEmpty() && !m_pendingRemovals.contains(file))
            QFile::remove(file);
        else if (!jobs.isEmpty())
            m_pendingRemovals[file] += int(jobs.size());
    }
    for (const Job &job : jobs)
        m_queue.enqueue(job);
    if (!m_running && !jobs.isEmpty())
        startNext();
    return refused;
}

void PrintRunner::startNext()
{
    if (m_queue.isEmpty()) {
        m_running = false;
        return;
    }
    m_running = true;
    m_current = m_queue.dequeue();
    auto *process = new QProcess(this);
    m_process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        const QString output = QString::fromLocal8Bit(process->readAll());
        process->deleteLater();
        finish(status == QProcess::NormalExit ? exitCode : -1, output);
    });
    // A process that fails to start never emits finished(), so its job is ended here; a crash does
    // emit finished(), and handling it here too would end the job twice.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString output = process->errorString();
        process->deleteLater();
        finish(-1, output);
    });
    process->start(m_program, {m_current.file, m_current.address});
}

void PrintRunner::finish(int exitCode, const QString &output)
{
    // A copy, because startNext() overwrites m_current. m_running stays true while jobFinished is
    // emitted, so a job that a listener enqueues only joins the queue.
    const Job job = m_current;
    m_process = nullptr;
    if (exitCode != 0)
        qCWarning(lcPrint).noquote() << "Printing failed:" << output.trimmed();
    release(job);
    Q_EMIT jobFinished(job.file, job.address, exitCode, output);
    startNext();
}

void PrintRunner::release(const Job &job)
{
    if (!job.removeAfter)
        return;
    auto it = m_pendingRemovals.find(job.file);
    if (it == m_pendingRemovals.end())
        return;
    if (--it.value() <= 0) {
        m_pendingRemovals.erase(it);
        QFile::remove(job.file);
    }
}
