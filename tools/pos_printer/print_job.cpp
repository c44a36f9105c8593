/*
 * Turns one print request into a call of the CUPS "lp" command and reports the outcome as text,
 * where an empty string means success. run() goes through check() first, then lpArguments(), which
 * reads the PDF again through firstPageSize() to decide on a page size. The object holds just the
 * two strings, so no state passes from one call to the next.
 */
#include "print_job.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace {
// Our documents are small; a larger file is looked at only this far.
constexpr qint64 kMediaBoxSearchLimit = 16 * 1024 * 1024;

bool isA4(double width, double height)
{
    // The tolerance takes in both rounded and exact A4: 595.276 x 841.89 is off by 0.276 and 0.11.
    // Orientation counts, so 842 x 595 is not A4 here.
    return std::abs(width - 595.0) < 2.0 && std::abs(height - 842.0) < 2.0;
}
} // namespace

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

QSizeF PrintJob::firstPageSize(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = pdf.read(kMediaBoxSearchLimit);
    static const QRegularExpression mediaBox(QStringLiteral(
        R"(/MediaBox\s*\[\s*(-?[0-9.]+)\s+(-?[0-9.]+)\s+(-?[0-9.]+)\s+(-?[0-9.]+)\s*\])"));
    // Latin-1 maps each byte to one character, so binary streams in the PDF cannot upset the
    // decoding.
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(data));
    if (!match.hasMatch())
        return {};
    // The box holds two opposite corners, not a size: [10 20 236 620] gives 226 x 600.
    const double width = match.captured(3).toDouble() - match.captured(1).toDouble();
    const double height = match.captured(4).toDouble() - match.captured(2).toDouble();
    if (width <= 0 || height <= 0)
        return {};
    return {width, height};
}

QStringList PrintJob::lpArguments() const
{
    QStringList arguments{QStringLiteral("-d"), m_printer};
    // A queue prints on its default paper (mostly A4) unless told otherwise: a roll
    // receipt or kitchen ticket names its own page size in points.
    const QSizeF page = firstPageSize(m_file);
    // An invalid size, from a file without a usable MediaBox, adds no option and leaves the paper
    // to the queue. Sizes round up to whole points, so 226.77 becomes 227, while the 0.01 keeps
    // noise such as 226.004 at 226.
    if (page.isValid() && !isA4(page.width(), page.height()))
        arguments << QStringLiteral("-o")
                  << QStringLiteral("PageSize=Custom.%1x%2")
                         .arg(std::ceil(page.width() - 0.01))
                         .arg(std::ceil(page.height() - 0.01));
    // "--" ends the options, so a file name starting with "-" is still a file.
    arguments << QStringLiteral("--") << m_file;
    return arguments;
}

QString PrintJob::run(int timeoutMs) const
{
    const QString problem = check();
    if (!problem.isEmpty())
        return problem;
    const QString program = QStringLiteral("lp");
    QProcess process;
    // Merging stderr into stdout lets the failure message below carry lp's own error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, lpArguments());
    if (!process.waitForStarted())
        return QStringLiteral("Cannot start ") + program + QStringLiteral(": ") + process.errorString();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Collects the killed process before the QProcess is destroyed.
        process.waitForFinished();
        return program + QStringLiteral(" did not finish in time");
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // Tested before the exit code, which means something only after a normal exit.
    if (process.exitStatus() != QProcess::NormalExit)
        return program + QStringLiteral(" crashed");
    if (process.exitCode() != 0)
        return program + QStringLiteral(" failed (exit code ") + QString::number(process.exitCode())
               + QStringLiteral(")") + (output.isEmpty() ? QString() : QStringLiteral(": ") + output);
    return {};
}
