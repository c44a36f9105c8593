#include "app/start_up.h"

#include <QFile>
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
