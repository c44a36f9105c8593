#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// One request of the printing program: a PDF file for a printer (a CUPS queue name).
class PrintJob
{
public:
    PrintJob(QString file, QString printer);

    // Why the request cannot be printed, or an empty text when it can: the file must
    // be a readable file and the printer a name that cannot pass for an option.
    QString check() const;

    // The arguments of the CUPS "lp" command for this job: the page size is passed
    // on for any page that is not A4.
    QStringList lpArguments() const;

    // The size in points of a PDF file's first page (its first MediaBox); invalid
    // when the file has none.
    static QSizeF firstPageSize(const QString &file);

    // Runs "lp" (found on PATH) without a shell and waits for it; returns an empty
    // text on success, else what went wrong.
    QString run(int timeoutMs = 60000) const;

private:
    QString m_file;
    QString m_printer;
};
