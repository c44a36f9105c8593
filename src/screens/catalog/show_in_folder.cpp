/*
 * Takes the first of three ways that is available: the hook if one is set, then the file manager's
 * D-Bus service, then the file's folder through the desktop's default handler.
 */
#include "screens/catalog/show_in_folder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ShowInFolder {

namespace {

// A static inside the function is created on first use, so setHook works however early it is
// called.
Hook &showInFolderHook()
{
    static Hook hook;
    return hook;
}

} // namespace

void setHook(Hook hook)
{
    showInFolderHook() = std::move(hook);
}

void show(const QString &filePath)
{
    if (const Hook &hook = showInFolderHook()) {
        hook(filePath);
        return;
    }
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The connection is tested first because interface() is null on a bus that is not connected.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                           QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
        // Sent without waiting for a reply, so the interface does not freeze while the file
        // manager starts.
        bus.asyncCall(call);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace ShowInFolder
