#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QTemporaryDir;

// The folder of one recovery in the system's temporary folder: its downloads and its
// scratch files, nothing else. Named "sarvo-recovery-<pid>-XXXXXX" after the program
// that owns it, and locked by it (a QLockFile inside) while it lives; removed with
// everything in it when the last holder lets it go. A folder whose program was killed
// is removed by the next sweep (at each start and each recovery); one of another host,
// once it is a day old.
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

    // Removes what recoveries of programs that are gone left in the temporary folder: a
    // folder whose lock is stale (its owner is not running here, or it is another
    // host's and a day old), or that holds no lock and whose named owner is not running
    // (or that is a day old); and the files earlier versions made there, once a day
    // old. Never one of this program's nor one a running program holds. Gives how many
    // were removed.
    static int sweepLeftovers();

    static constexpr const char *kPrefix = "sarvo-recovery-";

private:
    RecoveryFolder() = default;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLockFile> m_lock;
};
