#pragma once

#include "services/database.h"
#include "widgets/overlay_dialog.h"

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <string>

#include <sys/types.h>

class QAbstractButton;
class QWidget;
class StoreReader;

// The text a button shows: Qt hides a lone "&" (a shortcut mark) and shows "&&" as "&".
QString shownText(const QAbstractButton *button);

// Waits, processing events, until the condition holds (at most five seconds).
bool eventually(const std::function<bool()> &condition, int timeoutMs = 5000);
// Waits until a paged list (a document list or a list page) shows its latest load, and
// the whole count of a frequent text when one is on its way: the large lists read off the
// interface thread, search once the typing pauses and count such a text after its page.
template<typename List>
bool listSettles(const List *list)
{
    return eventually([list] { return !list->isLoading() && !list->counting(); });
}
// Whether nothing under the widget (itself included) still moves or reads: no entrance
// effect waiting to play or playing, no animation of a set length running (an endless
// one, a spinner's, aside) and no paged list (a document list or a list page) loading.
bool atRest(const QWidget *root);
// The interface as the screen tests start it: the program's theme, English, left to right,
// and the application kept running when its last window closes.
void startInterfaceInEnglish();

// What the program printed on its standard output while fn ran.
template<typename Fn>
std::string consoleOf(Fn &&fn)
{
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

// The program's diagnostics (the messages of its logging categories, debug ones aside)
// reported while it lives, from any thread, each as its text on a line of its own, as the
// error log takes them. Qt's own messages go on to the handler before it.
class DiagnosticsKept
{
public:
    DiagnosticsKept();
    ~DiagnosticsKept();
    DiagnosticsKept(const DiagnosticsKept &) = delete;
    DiagnosticsKept &operator=(const DiagnosticsKept &) = delete;
    std::string text() const;
};

// What the program reported as diagnostics while fn ran (DiagnosticsKept).
template<typename Fn>
std::string diagnosticsOf(Fn &&fn)
{
    DiagnosticsKept kept;
    fn();
    return kept.text();
}

// All the program said while fn ran: its console lines, then its diagnostics.
template<typename Fn>
std::string saidOf(Fn &&fn)
{
    std::string diagnostics;
    const std::string console = consoleOf([&] { diagnostics = diagnosticsOf(fn); });
    return console + diagnostics;
}

// Runs posted deletions so that deleteLater() has taken effect.
void flushDeletes();

// A private application-support folder for one test; removed afterwards.
class TempSupportDir
{
public:
    TempSupportDir();
    ~TempSupportDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The PDF files of the application-support folder, where reports and previews are
// written, by name.
QStringList supportPdfs();

// Writes a small program of the test's own (a shell script standing in for an outside
// program) that only its owner may read, write and run. False when it cannot be written.
bool writeProgram(const QString &path, const QByteArray &text);

// Takes this process's right to write the file (or folder) away while it lives: its
// permissions, and where they do not bind this process (it runs as root) the file's
// immutable flag. writable() tells whether either held.
class UnwritableFile
{
public:
    explicit UnwritableFile(const QString &path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile &) = delete;
    UnwritableFile &operator=(const UnwritableFile &) = delete;
    bool writable() const;
    // Protected from changes by the immutable flag (root, on a file system that keeps it).
    bool immutable() const { return m_immutable; }

private:
    bool setImmutable(bool on) const;
    QByteArray m_path;
    bool m_folder = false;
    mode_t m_mode = 0644;
    bool m_immutable = false;
};

// A fresh store with every declared table, in a temporary folder.
std::unique_ptr<Database> openMigratedStore(const QString &path);

// The store at `path` passes bench/store_check ("ok", exit code 0); the test program
// needs store_check built first (add_dependencies in tests/CMakeLists.txt).
void expectStoreCheckPasses(const QString &path);
// What the program says of a record the store refused (a constraint, a trigger's RAISE),
// in the language of `language` ("en" or "ar"), written out as the person reads it.
QString storeRefusedRecordText(const QString &language = QStringLiteral("en"));

// What bench/store_check prints of the store at `path` (open in this program or not), and
// its exit code; a line saying what failed when it could not run.
std::string storeCheckReport(const QString &path, int *exitCode = nullptr);

// The first CUPS queue printing to the CUPS-PDF device, or an empty text when CUPS is
// not running or has no such queue.
QString cupsPdfQueue();

// The open overlay dialogs, wherever they live: over a window as its children or as
// windows of their own; lowest first.
QList<OverlayDialog *> openOverlayDialogs();

// Closes the open overlay dialogs, topmost first, as Escape would.
void closeOverlayDialogs();

// The topmost open overlay dialog of type T, with that object name when one is given,
// or null.
template<typename T>
T *openOverlayDialog(const QString &objectName = QString())
{
    const QList<OverlayDialog *> dialogs = openOverlayDialogs();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if (auto *dialog = qobject_cast<T *>(*it); dialog && (objectName.isEmpty() || dialog->objectName() == objectName))
            return dialog;
    }
    return nullptr;
}

// Keeps the store reader busy with a job of its own until release() (or its end): the
// jobs started meanwhile wait behind it, so a test sees a page while its job waits.
class ReaderHold
{
public:
    explicit ReaderHold(StoreReader &reader);
    ~ReaderHold() { release(); }
    void release() { m_released->store(true); }

private:
    QObject m_context;
    std::shared_ptr<std::atomic_bool> m_released = std::make_shared<std::atomic_bool>(false);
};
