#include "print_job.h"

#include <QFileInfo>
#include <QProcess>

PrintJob::PrintJob(QString file, QString printer)
    : m_file(std::move(file))
    , m_printer(std::move(printer))
{
}

QString PrintJob::check() const
{
    if (m_printer.trimmed().isEmpty())
        return QStringLiteral("No printer given");
    // A name starting with "-" would be read by lp as an option.
    if (m_printer.startsWith(QLatin1Char('-')))
        return QStringLiteral("Refused printer name: ") + m_printer;
    for (const QChar c : m_printer)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("Refused printer name with control characters");
    const QFileInfo info(m_file);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("Cannot read the file ") + m_file;
    return {};
}

QStringList PrintJob::lpArguments() const
{
    // "--" ends the options, so a file name starting with "-" is still a file.
    return {QStringLiteral("-d"), m_printer, QStringLiteral("--"), m_file};
}

QString PrintJob::run(int timeoutMs) const
{
    const QString problem = check();
    if (!problem.isEmpty())
        return problem;
    const QString program = QStringLiteral("lp");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, lpArguments());
    if (!process.waitForStarted())
        return QStringLiteral("Cannot start ") + program + QStringLiteral(": ") + process.errorString();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not finish in time");
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit)
        return program + QStringLiteral(" crashed");
    if (process.exitCode() != 0)
        return program + QStringLiteral(" failed (exit code ") + QString::number(process.exitCode())
               + QStringLiteral(")") + (output.isEmpty() ? QString() : QStringLiteral(": ") + output);
    return {};
}
