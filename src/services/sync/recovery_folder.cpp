#include "services/sync/recovery_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const char *const kLockName = "owner.lock";

// A leftover of a program that is not running here, or of another host, is swept once
// it is a day old: a recovery takes seconds, and a live one on another host that shares
// this folder would not be a day old.
constexpr qint64 kLeftoverAgeSeconds = 24 * 60 * 60;

// Files that a recovery made straight in the temporary folder, removed when it ended
// (left only by one that was killed): earlier versions' downloads under Qt's default
// name after the program's ("Sarvo Kassor.XXXXXX", the placeholder becoming six
// letters) and their vouchers' scratch file ("sarvo-index-", later "sarvo-aside-
// XXXXXX.db"), and the scratch file TableAside makes there when given no folder
// ("bonds-aside-XXXXXX.db"), each with the log and journal SQLite kept beside it.
const QRegularExpression &looseFileNames()
{
    static const QRegularExpression names(QStringLiteral(
        "^(Sarvo Kassor\\.[A-Za-z]{6}|(sarvo-index|sarvo-aside|bonds-aside)-[A-Za-z]{6}\\.db(-wal|-shm|-journal)?)$"));
    return names;
}

// The last change in a folder or any file straight inside it.
QDateTime lastChangeIn(const QString &path)
{
    QDateTime last = QFileInfo(path).lastModified();
    for (const QFileInfo &entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        last = std::max(last, entry.lastModified());
    return last;
}

// Whether a process of that id exists (it may not be ours to signal).
bool running(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The owner's process id in a recovery folder's name, or 0.
qint64 ownerOf(const QString &name)
{
    const QString rest = name.mid(int(qstrlen(RecoveryFolder::kPrefix)));
    bool ok = false;
    const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace

std::shared_ptr<RecoveryFolder> RecoveryFolder::create()
{
    std::shared_ptr<RecoveryFolder> folder(new RecoveryFolder);
    folder->m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kPrefix)
                                                    + QString::number(QCoreApplication::applicationPid())
                                                    + QStringLiteral("-XXXXXX"));
    if (!folder->m_dir->isValid())
        return nullptr;
    folder->m_lock = std::make_unique<QLockFile>(folder->m_dir->filePath(QLatin1String(kLockName)));
    // Held for as long as the program runs: never stale by its age alone.
    folder->m_lock->setStaleLockTime(0);
    if (!folder->m_lock->tryLock(0))
        return nullptr;
    return folder;
}

RecoveryFolder::~RecoveryFolder()
{
    // Unlocked first: a sweep that finds the folder without its lock meanwhile leaves
    // it to its owner, who is running.
    if (m_lock)
        m_lock->unlock();
    if (m_dir)
        m_dir->remove();
}

QString RecoveryFolder::path() const
{
    return m_dir->path();
}

QString RecoveryFolder::fileTemplate(const QString &name) const
{
    return m_dir->filePath(name);
}

int RecoveryFolder::sweepLeftovers()
{
    const QDir temp(QDir::tempPath());
    const qint64 self = QCoreApplication::applicationPid();
    const QDateTime dayAgo = QDateTime::currentDateTime().addSecs(-kLeftoverAgeSeconds);
    int removed = 0;
    for (const QString &name : temp.entryList({QLatin1String(kPrefix) + QLatin1Char('*')},
                                              QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const qint64 owner = ownerOf(name);
        if (owner == self)
            continue;
        const QString path = temp.filePath(name);
        const QString lockPath = path + QLatin1Char('/') + QLatin1String(kLockName);
        bool gone = false;
        if (QFileInfo::exists(lockPath)) {
            // The lock names its program and host: stale once that program is not running
            // here (even when another process took its number since). A lock of another
            // host (no process here holds it), or one that names no program, is stale once
            // it is a day old. A lock a running program holds is never taken, whatever its
            // age: the holder keeps it locked against removal (QLockFile's own lock).
            QLockFile lock(lockPath);
            lock.setStaleLockTime(int(kLeftoverAgeSeconds * 1000));
            gone = lock.tryLock(0);
            if (gone)
                lock.unlock();
        } else {
            // Made but not yet locked, or its lock lost: its named owner decides, until the
            // folder is a day old (the number may be another process's by then).
            gone = !running(owner) || lastChangeIn(path) < dayAgo;
        }
        if (gone && QDir(path).removeRecursively())
            ++removed;
    }
    const QStringList loose{QStringLiteral("Sarvo Kassor.*"), QStringLiteral("sarvo-index-*"),
                            QStringLiteral("sarvo-aside-*"), QStringLiteral("bonds-aside-*")};
    for (const QFileInfo &file : temp.entryInfoList(loose, QDir::Files | QDir::Hidden)) {
        if (looseFileNames().match(file.fileName()).hasMatch() && file.lastModified() < dayAgo
            && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}
