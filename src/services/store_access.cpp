#include "services/store_access.h"

#include "l10n/s.h"
#include "services/database.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// A path inside Arabic text, kept left to right.
QString isolatedPath(const QString &path)
{
    return QChar(0x2066) + path + QChar(0x2069);
}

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
                QStringLiteral("لا يمكن الكتابة في مجلد ملف البيانات \"") + isolatedPath(folder)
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
                QStringLiteral("لا يمكن الكتابة في ملف البيانات \"") + isolatedPath(part)
                    + QStringLiteral("\" (للقراءة فقط أو محمي من التعديل): لن يُحفظ فيه شيء. اسمح للبرنامج بالكتابة "
                                     "فيه ثم أعد التشغيل."))
        .toStdString();
}

OpeningFailure openingFailure(const std::exception &failure, const QString &path)
{
    // Already the program's words (a store or folder it cannot write, said at its opening).
    if (dynamic_cast<const StoreRefused *>(&failure))
        return {QString::fromUtf8(failure.what())};
    const auto *store = dynamic_cast<const DatabaseError *>(&failure);
    const QString folder = QFileInfo(path).absolutePath();
    const QString log = S::t(QStringLiteral("the log (app_log.txt in the folder \"") + folder + QStringLiteral("\")"),
                             QStringLiteral("السجل (app_log.txt في المجلد \"") + isolatedPath(folder) + QStringLiteral("\")"));
    if (!store)
        return {S::t(QStringLiteral("The program could not start. Start it again; if it fails again, ") + log
                         + QStringLiteral(" says why."),
                     QStringLiteral("تعذّر تشغيل البرنامج. أعد تشغيله؛ وإن تكرر ذلك فسببه في ") + log + QStringLiteral("."))};
    switch (store->code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {S::t(QStringLiteral("Another program has the store open: the file ") + QFileInfo(path).fileName()
                         + QStringLiteral(" in the folder \"") + folder
                         + QStringLiteral("\" is held by a program such as a database browser, a script or a copy "
                                          "left running. Close that program, then choose \"Try Again\"."),
                     QStringLiteral("برنامج آخر يفتح ملف البيانات: الملف ") + isolatedPath(QFileInfo(path).fileName())
                         + QStringLiteral(" في المجلد \"") + isolatedPath(folder)
                         + QStringLiteral("\" يحجزه برنامج مثل متصفح قواعد بيانات أو برنامج نصي أو نسخة ما زالت "
                                          "تعمل. أغلق ذلك البرنامج، ثم اختر \"إعادة المحاولة\".")),
                true};
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return {QString::fromStdString(refusedAtOpening(path, path))};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {S::t(QStringLiteral("The store's file \"") + path
                         + QStringLiteral("\" is damaged, or is not a store of this program: it cannot be opened. Restore "
                                          "it from a copy, or move it out of its folder and start again to recover the "
                                          "shop's data from the server; ")
                         + log + QStringLiteral(" has the details."),
                     QStringLiteral("ملف البيانات \"") + isolatedPath(path)
                         + QStringLiteral("\" تالف، أو ليس ملف بيانات لهذا البرنامج: لا يمكن فتحه. استرجعه من نسخة، أو "
                                          "انقله خارج مجلده وأعد التشغيل لاسترجاع بيانات المتجر من الخادم؛ التفاصيل في ")
                         + log + QStringLiteral("."))};
    case SQLITE_CANTOPEN:
        return {S::t(QStringLiteral("The store's file \"") + path
                         + QStringLiteral("\" cannot be found or made: it or its folder is missing, or is on a drive that "
                                          "is not connected. Put the folder back or connect the drive, then start again."),
                     QStringLiteral("لا يمكن العثور على ملف البيانات \"") + isolatedPath(path)
                         + QStringLiteral("\" أو إنشاؤه: هو أو مجلده غير موجود، أو على قرص غير متصل. أعد المجلد إلى "
                                          "مكانه أو صِل القرص، ثم أعد التشغيل."))};
    case SQLITE_FULL:
        return {S::t(QStringLiteral("The disk that holds the store (the folder \"") + folder
                         + QStringLiteral("\") is full: the store cannot be opened. Free some space on it, then start "
                                          "again."),
                     QStringLiteral("القرص الذي يحفظ ملف البيانات (المجلد \"") + isolatedPath(folder)
                         + QStringLiteral("\") ممتلئ: لا يمكن فتح ملف البيانات. وفّر مساحة عليه، ثم أعد التشغيل."))};
    case SQLITE_IOERR:
        return {S::t(QStringLiteral("The store's file \"") + path
                         + QStringLiteral("\" could not be read (an error of the disk or its file system). Check the "
                                          "disk, then start again; ")
                         + log + QStringLiteral(" has the details."),
                     QStringLiteral("تعذّرت قراءة ملف البيانات \"") + isolatedPath(path)
                         + QStringLiteral("\" (خطأ في القرص أو في نظام ملفاته). افحص القرص، ثم أعد التشغيل؛ التفاصيل "
                                          "في ")
                         + log + QStringLiteral("."))};
    case SQLITE_NOMEM:
        return {S::t("The computer had no memory left to open the store. Close other programs, then start again.",
                     "لم تكفِ ذاكرة الجهاز لفتح ملف البيانات. أغلق البرامج الأخرى، ثم أعد التشغيل.")};
    default:
        return {S::t(QStringLiteral("The store \"") + path + QStringLiteral("\" could not be opened. Start again; if it "
                                                                             "fails again, ")
                         + log + QStringLiteral(" says why."),
                     QStringLiteral("تعذّر فتح ملف البيانات \"") + isolatedPath(path)
                         + QStringLiteral("\". أعد التشغيل؛ وإن تكرر ذلك فسببه في ") + log + QStringLiteral("."))};
    }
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
