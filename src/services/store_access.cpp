#include "services/store_access.h"

#include "documents/doc_format.h"
#include "l10n/s.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

bool layerMayWrite(sqlite3_vfs *vfs, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int answer = 1;
    // A layer that cannot tell leaves the failure in SQLite's words.
    if (vfs->xAccess(vfs, name.constData(), SQLITE_ACCESS_READWRITE, &answer) != SQLITE_OK)
        return true;
    return answer != 0;
}

} // namespace

namespace StoreAccess {

bool mayWrite(const QString &path)
{
    // The same layer that writes the store: where a write of it was refused, it is the
    // one whose answer counts (for this process, root or not, on any file system).
    sqlite3_vfs *vfs = sqlite3_vfs_find(kFileLayer);
    return !vfs || layerMayWrite(vfs, path);
}

QString unwritablePart(const QString &path)
{
    if (path.isEmpty() || path == u":memory:" || path.startsWith(u"file:"))
        return QString();
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        if (QFileInfo::exists(file) && !mayWrite(file))
            return file;
    // SQLite makes the log and the shared-memory file beside the store's file, and
    // removes them when the store is closed. A missing folder is no refusal: SQLite's
    // words say the file cannot be opened.
    const QString folder = QFileInfo(path).absolutePath();
    return !QFileInfo(folder).isDir() || mayWrite(folder) ? QString() : folder;
}

std::string folderRefused(const QString &folder)
{
    return S::t(QStringLiteral("The store's folder \"") + folder
                    + QStringLiteral("\" cannot be written (it is read-only or protected from changes), and the store "
                                     "keeps its log files there: nothing could be saved. Allow the program to write in "
                                     "that folder and start again."),
                QStringLiteral("لا يمكن الكتابة في مجلد ملف البيانات \"") + DocFormat::ltr(folder)
                    + QStringLiteral("\" (للقراءة فقط أو محمي من التعديل)، وفيه تُحفظ ملفات سجل البيانات: لن يُحفظ "
                                     "شيء. اسمح للبرنامج بالكتابة في هذا المجلد ثم أعد التشغيل."))
        .toStdString();
}

std::string refusedAtOpening(const QString &path, const QString &part)
{
    if (part == QFileInfo(path).absolutePath())
        return folderRefused(part);
    return S::t(QStringLiteral("The store file \"") + part
                    + QStringLiteral("\" cannot be written (it is read-only or protected from changes): nothing could "
                                     "be saved in it. Allow the program to write it and start again."),
                QStringLiteral("لا يمكن الكتابة في ملف البيانات \"") + DocFormat::ltr(part)
                    + QStringLiteral("\" (للقراءة فقط أو محمي من التعديل): لن يُحفظ فيه شيء. اسمح للبرنامج بالكتابة "
                                     "فيه ثم أعد التشغيل."))
        .toStdString();
}

std::string refusedWhileRunning()
{
    // Short enough to be read in a toast; the log names the file.
    return S::t("The store became read-only or protected from changes: this was not saved, and nothing saved before "
                "is lost. Allow the program to write the store's file and folder, then save again.",
                "أصبح ملف البيانات للقراءة فقط أو محميًا من التعديل: لم يُحفظ هذا، ولم يضِع شيء مما حُفظ من قبل. اسمح "
                "للبرنامج بالكتابة في ملف البيانات ومجلده، ثم احفظ مرة أخرى.")
        .toStdString();
}

} // namespace StoreAccess
