#include "utils/logo_file.h"

#include "utils/app_paths.h"

#include <QDir>
#include <QFileInfo>

namespace LogoFile {

const QStringList &extensions()
{
    static const QStringList list{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    return list;
}

QString pathFor(const QString &extension)
{
    return AppPaths::supportFile(QStringLiteral("logo.") + extension);
}

bool isProgramLogo(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (!name.startsWith(QLatin1String("logo.")) || !extensions().contains(name.mid(5)))
        return false;
    // The folder is compared resolved, the name as written: a link named like the
    // logo is removed itself, never what it points to.
    const QString support = QDir(AppPaths::supportDir()).canonicalPath();
    const QString folder = QDir(file.absolutePath()).canonicalPath();
    return !support.isEmpty() && folder == support;
}

} // namespace LogoFile
