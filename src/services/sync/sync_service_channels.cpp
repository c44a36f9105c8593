/*
 * Keeps two Socket.IO channels: "/device", where this device registers under its uuid, and
 * "/recover", where a device record is awaited under a code. A recovery runs in order:
 * initializeRecoverySocket opens the channel, waitForDeviceRecord subscribes to the code, and
 * handleDeviceRecovery stores the record that arrives, closes the channel and reloads the cached
 * device. Connection changes of both channels are passed on as signals of the service.
 */
#include "services/sync/sync_service.h"

#include "services/database.h"
#include "services/helpers/device_helper.h"
#include "services/sync/socket_io_client.h"
#include "services/sync/sync_service_parts.h"
#include "utils/console.h"
#include "utils/date_time.h"
#include "utils/plain_text.h"

using SyncServiceParts::kRecoveryMark;

namespace {

// The device record's names, notes and contact lines without control characters, as
// every text that enters is kept (the address and the note, of several lines, keep
// their tabs and line ends).
Device cleanedTexts(Device device)
{
    const auto clean = [](std::optional<QString> &text, bool multiLine = false) {
        // An absent field stays absent; it does not become an empty text.
        if (text)
            text = PlainText::clean(*text, multiLine);
    };
    device.companyName = PlainText::clean(device.companyName);
    device.shopName = PlainText::clean(device.shopName);
    clean(device.shopNameEn);
    clean(device.regNo);
    clean(device.taxNo);
    clean(device.address, true);
    clean(device.addressEn, true);
    clean(device.note, true);
    for (QString &contact : device.contacts)
        contact = PlainText::clean(contact);
    return device;
}

} // namespace

// ---------------------------------------------------------------- channels

SocketIoClient *SyncService::syncSocket() const
{
    return m_syncSocket.data();
}

SocketIoClient *SyncService::recoverySocket() const
{
    return m_recoverySocket.data();
}

bool SyncService::isSyncConnected() const
{
    return m_syncSocket && m_syncSocket->isConnected();
}

bool SyncService::isRecoveryConnected() const
{
    return m_recoverySocket && m_recoverySocket->isConnected();
}

void SyncService::initializeSyncSocket()
{
    // Counted before the checks, so calls that open nothing count too.
    ++m_syncSocketRequests;
    if (!isOnline() || m_syncSocket)
        return;
    try {
        ensureDeviceInfo();
    } catch (const std::exception &) {
        // Without a device there is no uuid to register; m_syncSocket stays unset, so a later call
        // can try again.
        return;
    }
    // ensureDeviceInfo may have reloaded the device, which opens the channel itself.
    if (m_syncSocket || !m_cachedDevice || m_cachedDevice->uuid.isEmpty())
        return;
    // Copied, because the handler below outlives this call and m_cachedDevice may be reset
    // meanwhile, as handleDeviceRecovery does.
    const QString uuid = m_cachedDevice->uuid;
    auto *socket = new SocketIoClient(m_server, QStringLiteral("/device"), {{QStringLiteral("uuid"), uuid}},
                                      SocketIoOptions(), this);
    m_syncSocket = socket;
    connect(socket, &SocketIoClient::connected, this, [this, socket, uuid] {
        Console::line(QStringLiteral("Sync socket connected to device namespace successfully"));
        // Sent from the handler, so that each connected signal registers the device again.
        socket->emitEvent(QStringLiteral("register"), Json{{"deviceId", ss(uuid)}});
        Q_EMIT syncConnectionChanged(true);
    });
    connect(socket, &SocketIoClient::disconnected, this, [this] {
        Console::line(QStringLiteral("Sync socket disconnected"));
        Q_EMIT syncConnectionChanged(false);
    });
    // Opened last, with the handlers in place, so that no early signal is missed.
    socket->open();
}

void SyncService::initializeRecoverySocket()
{
    ++m_recoverySocketRequests;
    if (!isOnline() || m_recoverySocket)
        return;
    // Unlike the sync channel, this one needs no device record and sends no uuid.
    auto *socket = new SocketIoClient(m_server, QStringLiteral("/recover"), {}, SocketIoOptions(), this);
    m_recoverySocket = socket;
    connect(socket, &SocketIoClient::connected, this, [this] {
        Console::line(QStringLiteral("Recovery socket connected to recover namespace successfully"));
        Q_EMIT recoveryConnectionChanged(true);
    });
    connect(socket, &SocketIoClient::disconnected, this, [this] {
        Console::line(QStringLiteral("Recovery socket disconnected"));
        Q_EMIT recoveryConnectionChanged(false);
    });
    connect(socket, &SocketIoClient::connectError, this,
            [](const QString &error) { Console::line(QStringLiteral("Error socket ") + error); });
    socket->open();
}

bool SyncService::waitForDeviceRecord(const QString &code)
{
    if (!m_recoverySocket || code.isEmpty())
        return false;
    // Asking again for the same code keeps the one subscription; a second would handle each
    // payload twice.
    if (m_recoveryListener && code == m_recoveryCode)
        return true;
    if (m_recoveryListener)
        m_recoveryListener->deleteLater();
    // Each code gets its own listener object: waiting for "A" and then "B" schedules A's for
    // deletion and subscribes a new one to "B".
    m_recoveryListener = new QObject(this);
    m_recoveryCode = code;
    m_recoverySocket->on(code, m_recoveryListener, [this](const Json &payload) { handleDeviceRecovery(payload); });
    return true;
}

void SyncService::closeRecoveryChannel()
{
    // Called from inside the listener: the listener goes once the event is handled.
    if (m_recoveryListener)
        m_recoveryListener->deleteLater();
    // Forgotten at once, though the object is deleted later, so that the next wait subscribes anew
    // even for the same code.
    m_recoveryListener = nullptr;
    m_recoveryCode.clear();
    if (m_recoverySocket) {
        // Cuts every receiver of the event signal immediately, without waiting for the deferred
        // deletion; the handlers of the connection state stay.
        disconnect(m_recoverySocket.data(), &SocketIoClient::event, nullptr, nullptr);
        m_recoverySocket->close();
    }
}

bool SyncService::handleDeviceRecovery(const Json &payload)
{
    try {
        const Device device = cleanedTexts(Device::fromServer(payload));
        bool stored = false;
        // The record and the recovery mark are stored together or not at all; recoveryPending then
        // holds until finishRecovery deletes the mark.
        m_db.transaction([&] {
            if (!m_parts.devices.createDevice(device))
                return;
            m_db.upsert("sync_metadata", Json{{"tableName", kRecoveryMark},
                                              {"lastSync", ss(DateTimes::toIso(DateTimes::now()))}});
            stored = true;
        });
        // A record refused by createDevice throws nothing: no mark is written, and the channel
        // stays open for another payload.
        if (!stored)
            return false;
        closeRecoveryChannel();
        // Emptied first, so that ensureDeviceInfo loads the record just stored.
        m_cachedDevice.reset();
        ensureDeviceInfo();
        Q_EMIT deviceRecovered();
        return true;
    } catch (const std::exception &e) {
        qCDebug(lcSync) << "device record refused:" << e.what();
        return false;
    }
}
