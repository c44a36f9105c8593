#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseService;
class QLockFile;
class QMessageBox;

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
// What a second start on a running program's data folder says, with what to do.
QString alreadyRunningText();

// The box of a start that cannot go on ("startBox"): the program's name over "Sarvo Kassor
// cannot start: " and `reason`, in the interface language and laid out as it reads, kept in
// front of every window (the running program's too, which a second start's box could open
// behind) with "Close" ("closeButton"); with `offerTryAgain`, "Try Again" ("tryAgainButton")
// beside it, the default. Without `prefixed`, `reason` alone.
std::unique_ptr<QMessageBox> startBox(const QString &reason, bool offerTryAgain, bool prefixed = true);
// Writes the box's text as an error of the start (to the log once it is open, else to the
// standard error), shows the box brought to the front and active, and waits for its answer:
// true for "Try Again".
bool tellStartFailure(const QString &reason, bool offerTryAgain, bool prefixed = true);

// The data folder's store at `path`, opened by `open`. A failure is logged in its own words
// (SQLite's) and said in the program's through `tell` (StoreOpening::failure: which
// file or folder, why, what to do); a store that another program holds (SQLite waited a few
// seconds for it first) is offered to be tried again, and opened again each time `tell`
// answers so. None when it was not opened.
std::unique_ptr<DatabaseService> openStore(const std::function<std::unique_ptr<DatabaseService>()> &open,
                                           const QString &path,
                                           const std::function<bool(const QString &, bool)> &tell);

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
