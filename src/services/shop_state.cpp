#include "services/shop_state.h"

#include "utils/app_paths.h"
#include "utils/console.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {
constexpr qint64 kMaxLogoBytes = 5 * 1024 * 1024;
} // namespace

void ShopState::loadLogo()
{
    const QString path = m_device && m_device->logo ? *m_device->logo : QString();
    if (path.isEmpty()) {
        m_logo.reset();
        m_logoPath.clear();
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return; // the logo keeps what it held before
    if (path == m_logoPath && info.lastModified() == m_logoModified && info.size() == m_logoSize)
        return; // unchanged since it was read
    m_logoPath = path;
    m_logoModified = info.lastModified();
    m_logoSize = info.size();
    auto fail = [this](const QString &why) {
        Console::line(QStringLiteral("Error loading logo: ") + why);
        m_logo.reset();
    };
    // Only a picture inside the application-support folder is read: the path comes
    // with the device record, which may come from the server.
    if (!info.isFile())
        return fail(QStringLiteral("the logo is not a regular file"));
    if (!AppPaths::isSupportFile(path))
        return fail(QStringLiteral("the logo is not inside the application folder"));
    const QString canonical = info.canonicalFilePath();
    if (info.size() > kMaxLogoBytes)
        return fail(QStringLiteral("the logo file is larger than 5 MiB"));
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (QImage::fromData(bytes).isNull())
        return fail(QStringLiteral("the logo file is not a picture"));
    m_logo = bytes;
}
