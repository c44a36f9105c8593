#include "app/start_up.h"

#include "l10n/s.h"
#include "services/database_service.h"
#include "services/store_access.h"
#include "services/store_opening.h"
#include "utils/log_categories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace {
QString &logPath()
{
    static QString path;
    return path;
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and information messages (those their category lets through) stay out of the
    // log and go where Qt writes them by default.
    if (type == QtDebugMsg || type == QtInfoMsg) {
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
        return;
    }
    StartUp::appendToErrorLog(message);
}
} // namespace

namespace StartUp {

std::unique_ptr<QLockFile> lockDataFolder(const QString &dir)
{
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("sarvo-kassor.lock")));
    // The lock is held for the whole run: it never goes stale while this process lives.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    // Not another instance's: a folder nothing could be saved in, said so.
    if (lock->error() != QLockFile::LockFailedError && !StoreAccess::mayWrite(dir))
        throw std::runtime_error(StoreAccess::folderRefused(dir));
    return nullptr;
}

QString alreadyRunningText()
{
    return S::t("The program is already running", "البرنامج يعمل بالفعل") + QLatin1Char('\n')
           + S::t("Switch to its window, or close it before starting it again.",
                  "انتقل إلى نافذته، أو أغلقه قبل تشغيله من جديد.");
}

std::unique_ptr<QMessageBox> startBox(const QString &reason, bool offerTryAgain, bool prefixed)
{
    const QString text = prefixed ? S::t("Sarvo Kassor cannot start: ", "لا يمكن تشغيل Sarvo Kassor: ") + reason : reason;
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Sarvo Kassor"), text);
    box->setObjectName(QStringLiteral("startBox"));
    // Laid out as the language it speaks reads (the window's direction is not set yet).
    box->setLayoutDirection(S::layoutDirection());
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (offerTryAgain) {
        QPushButton *again = box->addButton(S::t("Try Again", "إعادة المحاولة"), QMessageBox::AcceptRole);
        again->setObjectName(QStringLiteral("tryAgainButton"));
        box->setDefaultButton(again);
    }
    QPushButton *close = box->addButton(S::t("Close", "إغلاق"), QMessageBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    box->setEscapeButton(close);
    if (!offerTryAgain)
        box->setDefaultButton(close);
    return box;
}

bool tellStartFailure(const QString &reason, bool offerTryAgain, bool prefixed)
{
    const std::unique_ptr<QMessageBox> box = startBox(reason, offerTryAgain, prefixed);
    qCCritical(lcShell).noquote() << box->text();
    // Shown in front and active, over whatever window is there (a program already running).
    QTimer::singleShot(0, box.get(), [shown = box.get()] {
        shown->raise();
        shown->activateWindow();
    });
    box->exec();
    return box->clickedButton() && box->clickedButton()->objectName() == QLatin1String("tryAgainButton");
}

std::unique_ptr<DatabaseService> openStore(const std::function<std::unique_ptr<DatabaseService>()> &open,
                                           const QString &path, const std::function<bool(const QString &, bool)> &tell)
{
    for (;;) {
        try {
            return open();
        } catch (const std::exception &failure) {
            qCWarning(lcStore, "The store %s could not be opened: %s", qUtf8Printable(path), failure.what());
            const StoreOpening::Failure said = StoreOpening::failure(failure, path);
            if (!tell(said.text, said.held) || !said.held)
                return nullptr;
        }
    }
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

namespace {
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

QString errorLogLine(const QString &text)
{
    // A line break inside the text is written as "\n" (a carriage return as "\r"), so that
    // the entry stays on its line (those ending it are left out); the other characters
    // stay as they are.
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    QString line;
    line.reserve(end + 1);
    for (const QChar c : QStringView(text).left(end)) {
        if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator) || c == QChar(0x85)
                 || c == QLatin1Char('\v') || c == QLatin1Char('\f'))
            line += QLatin1Char(' ');
        else
            line += c;
    }
    return line + QLatin1Char('\n');
}

void appendToErrorLog(const QString &text)
{
    QMutexLocker lock(&logMutex());
    if (logPath().isEmpty())
        return;
    QFile file(logPath());
    const QByteArray line = errorLogLine(text).toUtf8();
    // A log that cannot be written (a data folder the program may not write): the entry
    // goes to the standard error, so that it is not lost.
    if (!file.open(QIODevice::Append) || file.write(line) != line.size())
        std::fputs(line.constData(), stderr);
}

void installErrorLog(const QString &path)
{
    {
        QMutexLocker lock(&logMutex());
        logPath() = path;
        // A log an older version wrote ends its last entry with no line break: the next
        // entry starts a line of its own.
        QFile file(path);
        if (!path.isEmpty() && QFileInfo(path).size() > 0 && file.open(QIODevice::ReadWrite) && file.seek(file.size() - 1)) {
            char last = 0;
            if (file.getChar(&last) && last != '\n') {
                file.seek(file.size());
                file.write("\n");
            }
        }
    }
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
