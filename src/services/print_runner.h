#pragma once

#include <QHash>
#include <QObject>
#include <QProcess>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

// Runs the printing program, one job after the other, with an argument list (never
// a shell): the PDF file's path and the printer's address. A file handed over with
// removeAfter is deleted once every job that prints it has ended.
class PrintRunner : public QObject
{
    Q_OBJECT
public:
    explicit PrintRunner(QObject *parent = nullptr);

    // The printing program; by default "pos_printer" beside the running program.
    void setProgram(const QString &path) { m_program = path; }
    QString program() const { return m_program; }

    // Queues one job. A printer address that is empty or starts with "-" is refused (it
    // would read as an option): false, and the file is released at once.
    bool enqueue(const QString &file, const QString &printerAddress, bool removeAfter);
    // Queues one job per address for the same file, which (with removeAfter) is kept until
    // the last of them has ended, whatever the order of refusals. Answers the refused addresses.
    QStringList enqueueEach(const QString &file, const QStringList &printerAddresses, bool removeAfter);
    static bool acceptsAddress(const QString &printerAddress);
    bool idle() const { return !m_running && m_queue.isEmpty(); }

Q_SIGNALS:
    // exitCode is -1 when the program could not be started; output is what it wrote.
    void jobFinished(const QString &file, const QString &printerAddress, int exitCode, const QString &output);

private:
    struct Job
    {
        QString file;
        QString address;
        bool removeAfter;
    };
    void startNext();
    void finish(int exitCode, const QString &output);
    void release(const Job &job);

    QString m_program;
    QQueue<Job> m_queue;
    QHash<QString, int> m_pendingRemovals;
    QProcess *m_process = nullptr;
    bool m_running = false;
    Job m_current;
};
