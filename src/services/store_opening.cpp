/*
 * Turns an exception caught while the store was being opened into the message to show, and marks
 * whether another program's hold on the file is the cause. A refusal already in the program's
 * words passes through, a failure from outside the database gets a general text, and the rest are
 * sorted by SQLite code. The path only feeds the texts: no file is opened here, and nothing is
 * logged.
 */
#include "services/store_opening.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "services/database.h"
#include "services/store_access.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace StoreOpening {

// The order of the tests matters: a StoreRefused is answered before the codes are looked at, so
// its precise wording is not replaced by a general one.
Failure failure(const std::exception &failure, const QString &path)
{
    // Already the program's words (a store or folder it cannot write, said at its opening).
    if (dynamic_cast<const StoreRefused *>(&failure))
        return {QString::fromUtf8(failure.what())};
    // Null when the failure did not come from the database; the code may be read only after the
    // check below.
    const auto *store = dynamic_cast<const DatabaseError *>(&failure);
    // Works on the text of the path, so it gives a folder even when the file is missing:
    // "/data/shop.db" gives "/data".
    const QString folder = QFileInfo(path).absolutePath();
    // A piece of a sentence, already in the interface language, that several messages below
    // insert. They put it into both their English and their Arabic text, which works because only
    // the text in the current language is shown. Paths pass through DocFormat::ltr() in the Arabic
    // texts alone.
    const QString log = S::t(QStringLiteral("the log (app_log.txt in the folder \"") + folder + QStringLiteral("\")"),
                             QStringLiteral("السجل (app_log.txt في المجلد \"") + DocFormat::ltr(folder) + QStringLiteral("\")"));
    // This text does not blame the store, since the exception says nothing about it, and leaves
    // the cause to the log.
    if (!store)
        return {S::t(QStringLiteral("The program could not start. Start it again; if it fails again, ") + log
                         + QStringLiteral(" says why."),
                     QStringLiteral("تعذّر تشغيل البرنامج. أعد تشغيله؛ وإن تكرر ذلك فسببه في ") + log + QStringLiteral("."))};
    // The low byte is the primary code, so extended codes share a case: SQLITE_CANTOPEN_ISDIR is
    // 526, and 526 & 0xff is 14, SQLITE_CANTOPEN.
    switch (store->code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // While the program runs, the same codes are worded as another task of the store; at the
        // opening they are put down to another program holding the file. This is the only case
        // that sets the second value of Failure to true, in line with the "Try Again" its text
        // offers.
        return {S::t(QStringLiteral("Another program has the store open: the file ") + QFileInfo(path).fileName()
                         + QStringLiteral(" in the folder \"") + folder
                         + QStringLiteral("\" is held by a program such as a database browser, a script or a copy "
                                          "left running. Close that program, then choose \"Try Again\"."),
                     QStringLiteral("برنامج آخر يفتح ملف البيانات: الملف ") + DocFormat::ltr(QFileInfo(path).fileName())
                         + QStringLiteral(" في المجلد \"") + DocFormat::ltr(folder)
                         + QStringLiteral("\" يحجزه برنامج مثل متصفح قواعد بيانات أو برنامج نصي أو نسخة ما زالت "
                                          "تعمل. أغلق ذلك البرنامج، ثم اختر \"إعادة المحاولة\".")),
                true};
    // The path is passed as the refused part too. It therefore never equals its own folder inside
    // refusedAtOpening(), and the message names the file rather than the folder.
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return {QString::fromStdString(StoreAccess::refusedAtOpening(path, path))};
    // NOTADB means the file does not have the form of a SQLite database, CORRUPT that its content
    // is malformed. The text names both possibilities, as the remedy is the same: a copy, or
    // moving the file away.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {S::t(QStringLiteral("The store's file \"") + path
                         + QStringLiteral("\" is damaged, or is not a store of this program: it cannot be opened. Restore "
                                          "it from a copy, or move it out of its folder and start again to recover the "
                                          "shop's data from the server; ")
                         + log + QStringLiteral(" has the details."),
                     QStringLiteral("ملف البيانات \"") + DocFormat::ltr(path)
                         + QStringLiteral("\" تالف، أو ليس ملف بيانات لهذا البرنامج: لا يمكن فتحه. استرجعه من نسخة، أو "
                                          "انقله خارج مجلده وأعد التشغيل لاسترجاع بيانات المتجر من الخادم؛ التفاصيل في ")
                         + log + QStringLiteral("."))};
    // A missing folder ends up here rather than as a refusal, because
    // StoreAccess::unwritablePart() answers with an empty text for it.
    case SQLITE_CANTOPEN:
        return {S::t(QStringLiteral("The store's file \"") + path
                         + QStringLiteral("\" cannot be found or made: it or its folder is missing, or is on a drive that "
                                          "is not connected. Put the folder back or connect the drive, then start again."),
                     QStringLiteral("لا يمكن العثور على ملف البيانات \"") + DocFormat::ltr(path)
                         + QStringLiteral("\" أو إنشاؤه: هو أو مجلده غير موجود، أو على قرص غير متصل. أعد المجلد إلى "
                                          "مكانه أو صِل القرص، ثم أعد التشغيل."))};
    // Names the folder instead of the file, since what the user has to find is the disk to free
    // space on.
    case SQLITE_FULL:
        return {S::t(QStringLiteral("The disk that holds the store (the folder \"") + folder
                         + QStringLiteral("\") is full: the store cannot be opened. Free some space on it, then start "
                                          "again."),
                     QStringLiteral("القرص الذي يحفظ ملف البيانات (المجلد \"") + DocFormat::ltr(folder)
                         + QStringLiteral("\") ممتلئ: لا يمكن فتح ملف البيانات. وفّر مساحة عليه، ثم أعد التشغيل."))};
    case SQLITE_IOERR:
        return {S::t(QStringLiteral("The store's file \"") + path
                         + QStringLiteral("\" could not be read (an error of the disk or its file system). Check the "
                                          "disk, then start again; ")
                         + log + QStringLiteral(" has the details."),
                     QStringLiteral("تعذّرت قراءة ملف البيانات \"") + DocFormat::ltr(path)
                         + QStringLiteral("\" (خطأ في القرص أو في نظام ملفاته). افحص القرص، ثم أعد التشغيل؛ التفاصيل "
                                          "في ")
                         + log + QStringLiteral("."))};
    // Neither a path nor the log is named, as the remedy lies outside the store's files.
    case SQLITE_NOMEM:
        return {S::t("The computer had no memory left to open the store. Close other programs, then start again.",
                     "لم تكفِ ذاكرة الجهاز لفتح ملف البيانات. أغلق البرامج الأخرى، ثم أعد التشغيل.")};
    // For the codes not listed above, the message claims no cause and points to the log for it.
    default:
        return {S::t(QStringLiteral("The store \"") + path + QStringLiteral("\" could not be opened. Start again; if it "
                                                                             "fails again, ")
                         + log + QStringLiteral(" says why."),
                     QStringLiteral("تعذّر فتح ملف البيانات \"") + DocFormat::ltr(path)
                         + QStringLiteral("\". أعد التشغيل؛ وإن تكرر ذلك فسببه في ") + log + QStringLiteral("."))};
    }
}

} // namespace StoreOpening
