/*
 * Chooses the message for a failed save or read from the exception's dynamic type and, for a
 * DatabaseError, from its SQLite code. The tests run from the specific types to the general ones,
 * and their order decides the answer. Refusals already worded for the user pass through unlogged,
 * while a failure that gets a substitute text is logged first, because that text leaves out the
 * original words.
 */
#include "services/save_failure.h"

#include "l10n/s.h"
#include "services/database.h"
#include "services/store_access.h"
#include "utils/local_shared.h"
#include "utils/log_categories.h"

#include <sqlite3.h>

namespace {

// Takes the code of a DatabaseError that text() has already logged, and picks a text by the kind
// of failure.
QString forCode(int code)
{
    // An extended SQLite code keeps its primary code in the low byte, so the mask folds the
    // variants together: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, SQLITE_IOERR. Without
    // it, such codes would fall to the default text.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return S::t("The disk that holds the store is full: this was not saved, and nothing saved before is lost. "
                    "Free some space on it, then save again.",
                    "القرص الذي يحفظ ملف البيانات ممتلئ: لم يُحفظ هذا، ولم يضِع شيء مما حُفظ من قبل. وفّر مساحة "
                    "عليه، ثم احفظ مرة أخرى.");
    case SQLITE_IOERR:
        return S::t("The store's file could not be read or written (an error of the disk or its file system): this "
                    "was not saved, and nothing saved before is lost. Check the disk, then save again; the log "
                    "(app_log.txt) has the details.",
                    "تعذّرت قراءة ملف البيانات أو الكتابة فيه (خطأ في القرص أو في نظام ملفاته): لم يُحفظ هذا، ولم "
                    "يضِع شيء مما حُفظ من قبل. افحص القرص، ثم احفظ مرة أخرى؛ التفاصيل في السجل (app_log.txt).");
    // BUSY comes from another connection holding the file, LOCKED from a conflict within one
    // connection or a shared cache; waiting is the advice for both.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return S::t("The store is busy with another task: this was not saved. Wait a moment, then save again.",
                    "ملف البيانات مشغول بعمل آخر: لم يُحفظ هذا. انتظر قليلًا، ثم احفظ مرة أخرى.");
    // Unlike the text for a full disk, this one does not promise that earlier data is intact,
    // since a damaged file may have lost some.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return S::t("The store's file is damaged: this was not saved. Close the program and restore the store from a "
                    "copy, or recover it from the server; the log (app_log.txt) has the details.",
                    "ملف البيانات تالف: لم يُحفظ هذا. أغلق البرنامج واسترجع ملف البيانات من نسخة أو من الخادم؛ "
                    "التفاصيل في السجل (app_log.txt).");
    case SQLITE_NOMEM:
        return S::t("The computer had no memory left for this save: this was not saved, and nothing saved before is "
                    "lost. Close other programs, then save again.",
                    "لم تكفِ ذاكرة الجهاز لهذا الحفظ: لم يُحفظ هذا، ولم يضِع شيء مما حُفظ من قبل. أغلق البرامج "
                    "الأخرى، ثم احفظ مرة أخرى.");
    // A StoreUnwritable has left text() before this point, so a read-only code that arrives here
    // is explained by the file having moved. SQLite has such a code, SQLITE_READONLY_DBMOVED: 1032
    // & 0xff is 8, SQLITE_READONLY.
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return S::t("The store's file was moved, deleted or replaced while the program ran: this was not saved. Put "
                    "it back where it was, or start the program again.",
                    "نُقل ملف البيانات أو حُذف أو استُبدل أثناء عمل البرنامج: لم يُحفظ هذا. أعده إلى مكانه، أو "
                    "أعد تشغيل البرنامج.");
    // One text covers the different constraints, as the mask drops which one failed: a duplicate
    // (2067) and a missing required value (1299) both give 19.
    case SQLITE_CONSTRAINT:
        return S::t("The store refused this record (it conflicts with one already stored, or lacks a required "
                    "value): this was not saved. Correct it, then save again.",
                    "رفض ملف البيانات هذا السجل (يتعارض مع سجل محفوظ، أو تنقصه قيمة مطلوبة): لم يُحفظ هذا. صحّحه، "
                    "ثم احفظ مرة أخرى.");
    default:
        return SaveFailure::unknown();
    }
}

} // namespace

namespace SaveFailure {

// StoreUnwritable is tested first because its message is built afresh, whereas a StoreRefused is
// shown in the words it was thrown with. Moving the DatabaseError test up could hide either of
// them behind a text chosen by code.
QString text(const std::exception &failure)
{
    // Said anew in the interface language of now (the store logged SQLite's words).
    if (dynamic_cast<const StoreUnwritable *>(&failure))
        return QString::fromStdString(StoreAccess::refusedWhileRunning());
    if (dynamic_cast<const StoreRefused *>(&failure))
        return QString::fromUtf8(failure.what());
    // Logged before any of the texts below is chosen, since some of them send the user to the log
    // for the cause.
    qCWarning(lcStore, "A save failed: %s", failure.what());
    if (const auto *store = dynamic_cast<const DatabaseError *>(&failure))
        return forCode(store->code());
    if (dynamic_cast<const SettingsFileError *>(&failure))
        return S::t("The program's settings file could not be written (its folder is read-only or protected from "
                    "changes, or the disk is full): this setting was not kept. Allow the program to write in its data "
                    "folder, then set it again.",
                    "تعذّرت الكتابة في ملف إعدادات البرنامج (مجلده للقراءة فقط أو محمي من التعديل، أو القرص ممتلئ): "
                    "لم يُحفظ هذا الإعداد. اسمح للبرنامج بالكتابة في مجلد بياناته، ثم أعد ضبطه.");
    // An exception of any other type ends here, a helper's refusal included; a caller that wants
    // the refusal's own wording goes through textOr().
    return unknown();
}

// Decides by type alone and logs nothing. The pointer form of dynamic_cast gives null on a
// mismatch instead of throwing, and types derived from either class count as well.
bool ofStore(const std::exception &failure)
{
    return dynamic_cast<const DatabaseError *>(&failure) || dynamic_cast<const SettingsFileError *>(&failure);
}

QString refused()
{
    return S::t("Error saving data", "خطأ في حفظ البيانات");
}

// Has no failure to log, so a caller that holds the exception should use readText(), which writes
// the cause to the log this text names.
QString notRead()
{
    return S::t("This could not be read from the store. Try again; if it fails again, the log (app_log.txt in the "
                "program's data folder) says why.",
                "تعذّرت قراءة هذا من ملف البيانات. أعد المحاولة؛ وإن تكرر الخطأ فسببه في السجل (app_log.txt في مجلد "
                "بيانات البرنامج).");
}

QString readText(const std::exception &failure)
{
    // The reverse of text(): what is not a DatabaseError is shown in its own words and not logged.
    if (!dynamic_cast<const DatabaseError *>(&failure))
        return QString::fromUtf8(failure.what());
    // Must stand before the warning and notRead(), or a refusal already worded for the user would
    // be replaced by the general text.
    if (dynamic_cast<const StoreRefused *>(&failure))
        return QString::fromUtf8(failure.what());
    qCWarning(lcStore, "A read failed: %s", failure.what());
    return notRead();
}

// Also the answer of forCode() for codes it does not list. It logs nothing itself; on the way
// through text() the cause has been logged already.
QString unknown()
{
    return S::t("This could not be saved, and nothing saved before is lost. Try again; if it fails again, the log "
                "(app_log.txt in the program's data folder) says why.",
                "تعذّر حفظ هذا، ولم يضِع شيء مما حُفظ من قبل. أعد المحاولة؛ وإن تكرر الخطأ فسببه في السجل "
                "(app_log.txt في مجلد بيانات البرنامج).");
}

} // namespace SaveFailure
