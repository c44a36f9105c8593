#pragma once

#include "models/device.h"
#include "models/pos_printer.h"
#include "models/session.h"
#include "models/user.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <optional>
#include <vector>

// What the program keeps in memory of the shop between reads: the device record,
// the open shift, the signed-in user, the logo and the printers. The setters store
// only; who changes a part says so through its signal, as a change may be one of
// several that are announced together.
class ShopState : public QObject
{
    Q_OBJECT
public:
    const std::optional<Device> &device() const { return m_device; }
    const std::optional<Session> &session() const { return m_session; }
    const std::optional<User> &user() const { return m_user; }
    const std::optional<QByteArray> &logo() const { return m_logo; }
    const std::vector<PosPrinter> &printers() const { return m_printers; }

    void setDevice(const std::optional<Device> &device) { m_device = device; }
    // The cached device record, to take a value it now holds in the store.
    std::optional<Device> &deviceRecord() { return m_device; }
    void setSession(const std::optional<Session> &session) { m_session = session; }
    void setUser(const std::optional<User> &user) { m_user = user; }
    void setPrinters(std::vector<PosPrinter> printers) { m_printers = std::move(printers); }

    // Reads the device record's logo again when its file changed since the last read.
    void loadLogo();

Q_SIGNALS:
    void deviceChanged();
    void sessionChanged();
    void userChanged();
    void printersChanged();

private:
    std::optional<Device> m_device;
    std::optional<Session> m_session;
    std::optional<User> m_user;
    std::optional<QByteArray> m_logo;
    QString m_logoPath;
    QDateTime m_logoModified;
    qint64 m_logoSize = -1;
    std::vector<PosPrinter> m_printers;
};
