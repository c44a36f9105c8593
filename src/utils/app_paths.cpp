/*
 * Works out where files live, rooted in one folder that setSupportDir() can override for the whole
 * process.
 */
#include "utils/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

namespace AppPaths {

QString supportDir()
{
    QString dir = overrideDir();
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Runs on each call, so a folder deleted meanwhile comes back.
    QDir().mkpath(dir);
    return dir;
}

void setSupportDir(const QString &dir)
{
    overrideDir() = dir;
}

QString supportFile(const QString &name)
{
    return QDir(supportDir()).filePath(name);
}

bool isSupportFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString root = QFileInfo(supportDir()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath(); // empty when missing
    // The added slash keeps root "/a/app" from matching "/a/app2/x.png"; the folder itself does
    // not count as inside.
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace AppPaths
