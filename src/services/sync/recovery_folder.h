#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QTemporaryDir;

// The folder of one recovery in the system's temporary folder: its downloads and its
// scratch files, nothing else. Named "sarvo-recovery-<pid>-XXXXXX" after the program
// that owns it, and locked by it (a QLockFile inside) while it lives; removed with
// everything in it when the last holder lets it go. A folder whose program was killed
// is removed by the next sweep (at each start and each recovery).
class RecoveryFolder
{
public:
    // None when the temporary folder cannot take one.
    static std::shared_ptr<RecoveryFolder> create();
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder &) = delete;
    RecoveryFolder &operator=(const RecoveryFolder &) = delete;

    QString path() const;
    // A path inside the folder for a file named after `name`, "XXXXXX" in it made
    // unique by the QTemporaryFile that takes it.
    QString fileTemplate(const QString &name) const;

    // Removes the recovery folders of programs that are gone: a folder whose lock is
    // stale (its owner is not running), or that holds no lock and whose named owner
    // is not running. Never one of this program's nor a running program's. Gives how
    // many were removed.
    static int sweepLeftovers();

    static constexpr const char *kPrefix = "sarvo-recovery-";

private:
    RecoveryFolder() = default;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLockFile> m_lock;
};
