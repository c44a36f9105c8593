#include "services/sync/recovery_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const char *const kLockName = "owner.lock";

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
            // The lock names its program: stale once that program is not running, even
            // when another process took its number since.
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0);
            gone = lock.tryLock(0);
            if (gone)
                lock.unlock();
        } else {
            // Made but not yet locked, or its lock lost: its named owner decides.
            gone = !running(owner);
        }
        if (gone && QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}
