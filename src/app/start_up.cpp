#include "app/start_up.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutex>

namespace {
QString &logPath()
{
    static QString path;
    return path;
}

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    StartUp::appendToErrorLog(message);
}
} // namespace

namespace StartUp {

std::unique_ptr<QLockFile> lockDataFolder(const QString &dir)
{
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("sarvo-kassor.lock")));
    // The lock is held for the whole run: it never goes stale while this process lives.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

QString initialRoute(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first().endsWith(QLatin1String(".qpos")) ? QStringLiteral("/import")
                                                                                     : QStringLiteral("/");
}

QString pendingImportFile(const QStringList &arguments)
{
    return initialRoute(arguments) == QLatin1String("/import") ? arguments.first() : QString();
}

void appendToErrorLog(const QString &text)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (logPath().isEmpty())
        return;
    QFile file(logPath());
    if (file.open(QIODevice::Append))
        file.write((text + QStringLiteral("\nnull")).toUtf8());
}

void installErrorLog(const QString &path)
{
    logPath() = path;
    qInstallMessageHandler(messageHandler);
}

} // namespace StartUp

bool SarvoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        StartUp::appendToErrorLog(QString::fromUtf8(e.what()));
    } catch (...) {
        StartUp::appendToErrorLog(QStringLiteral("unknown error"));
    }
    return false;
}
