// pos_printer <pdf-file> <printer>: prints the file on the printer through CUPS.
// Exit code 0 when the job was accepted, 1 on a failure (with a message), 2 on a
// wrong call.

#include "print_job.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: pos_printer <pdf-file> <printer>\n");
        return 2;
    }
    const PrintJob job(args.at(1), args.at(2));
    const QString problem = job.run();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "pos_printer: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
