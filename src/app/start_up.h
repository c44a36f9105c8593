#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace StartUp {

// "/import" when the first argument ends with ".qpos" (exact case), else "/".
QString initialRoute(const QStringList &arguments);
// The catalog file named by the first argument, when it is one.
QString pendingImportFile(const QStringList &arguments);

// Appends every warning and error Qt reports, and every exception that escapes an
// event handler, to the log file, one entry a line (errorLogLine). Such reports no
// longer reach the console (but for an entry the log cannot take); debug and
// information messages go to the standard error and never to the log.
void installErrorLog(const QString &path);
void appendToErrorLog(const QString &text);
// The log's line of an entry: its text without the line breaks ending it, those inside it
// written as "\n" and "\r" (the other vertical spaces as a blank), then a line break.
QString errorLogLine(const QString &text);

// Locks the data folder for this run: one program instance per folder, or two writers
// would lose each other's changes. None when another running instance holds it (a lock
// left by a program that died is taken over); throws std::runtime_error saying so, in
// the interface language, when the folder cannot be written.
std::unique_ptr<QLockFile> lockDataFolder(const QString &dir);

} // namespace StartUp

// The application object: exceptions that escape an event handler are logged
// instead of ending the program.
class SarvoApplication : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
