// A store file the program cannot write is refused when it is opened, with a message
// that says so in the interface language, instead of being opened for reading without a
// word and failing every document afterwards.
#include "l10n/language.h"
#include "services/database.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReadOnlyStore, IsRefusedAtOpeningSayingWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sarvo.db"));
    DatabaseService::open(nullptr, path).reset();
    const UnwritableFile unwritable(path);
    if (unwritable.writable())
        GTEST_SKIP() << "this process may write any file, and the file system keeps no immutable flag";

    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        const QString expected =
            Language::isArabic()
                ? QStringLiteral("لا يمكن الكتابة في ملف البيانات \"") + QChar(0x2066) + path + QChar(0x2069)
                      + QStringLiteral("\" (للقراءة فقط أو محمي من التعديل): لن يُحفظ فيه شيء. اسمح للبرنامج بالكتابة "
                                       "فيه ثم أعد التشغيل.")
                : QStringLiteral("The store file \"") + path
                      + QStringLiteral("\" cannot be written (it is read-only or protected from changes): nothing "
                                       "could be saved in it. Allow the program to write it and start again.");
        for (const bool throughTheService : {false, true}) {
            SCOPED_TRACE(throughTheService ? "the database service" : "a connection");
            try {
                if (throughTheService)
                    DatabaseService::open(nullptr, path);
                else
                    Database::open(path);
                ADD_FAILURE() << "the store was opened";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), expected);
            }
        }
    }
    Language::setCurrent(saved);
    // Only a writer is refused: a reader of the store reads it.
    EXPECT_NO_THROW(Database::openReadOnly(path)->scalar("SELECT COUNT(*) FROM accounts"));
}
