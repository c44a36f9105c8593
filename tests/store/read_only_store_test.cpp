// A store the program cannot write is refused when it is opened, with a message that
// says so in the interface language, instead of being opened for reading without a word
// and failing every document afterwards; one made read-only while it is open fails each
// save saying so, and loses nothing.
#include "l10n/language.h"
#include "refused_writes.h"
#include "services/database.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

namespace {

QString folderRefusal(const QString &folder)
{
    return Language::isArabic()
               ? QStringLiteral("لا يمكن الكتابة في مجلد ملف البيانات \"") + QChar(0x2066) + folder + QChar(0x2069)
                     + QStringLiteral("\" (للقراءة فقط أو محمي من التعديل)، وفيه تُحفظ ملفات سجل البيانات: لن يُحفظ "
                                      "شيء. اسمح للبرنامج بالكتابة في هذا المجلد ثم أعد التشغيل.")
               : QStringLiteral("The store's folder \"") + folder
                     + QStringLiteral("\" cannot be written (it is read-only or protected from changes), and the store "
                                      "keeps its log files there: nothing could be saved. Allow the program to write in "
                                      "that folder and start again.");
}

QString runningRefusal()
{
    return Language::isArabic()
               ? QStringLiteral("أصبح ملف البيانات للقراءة فقط أو محميًا من التعديل: لم يُحفظ هذا، ولم يضِع شيء مما حُفظ "
                                "من قبل. اسمح للبرنامج بالكتابة في ملف البيانات ومجلده، ثم احفظ مرة أخرى.")
               : QStringLiteral("The store became read-only or protected from changes: this was not saved, and nothing "
                                "saved before is lost. Allow the program to write the store's file and folder, then "
                                "save again.");
}

// How a test takes the right to write away: for real where this process may (the
// immutable flag, permissions), and through SQLite's file layer everywhere (as root on a
// file system without the flag, say).
enum class Refusal { ForReal, ThroughTheFileLayer };

// A store whose file can be written but whose folder cannot (SQLite makes the store's
// log and shared-memory files beside it there) is refused at its opening in the
// program's words, saying which folder and what to do, whether the store exists or is
// to be made; once the folder can be written, the store opens with everything it held.
void expectFolderRefusedAtOpening(Refusal refusal)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("sarvo.db"));
    {
        auto svc = DatabaseService::open(nullptr, existing);
        svc->database().execute("INSERT INTO units (id, name, syncStatus) VALUES ('u1', 'Box', 0)");
    }
    ASSERT_FALSE(QFile::exists(existing + QStringLiteral("-wal")));
    const QString saved = Language::current();
    {
        std::optional<UnwritableFile> protectedFolder;
        std::optional<RefusedWrites> refused;
        if (refusal == Refusal::ForReal) {
            protectedFolder.emplace(dir.path());
            if (protectedFolder->writable())
                GTEST_SKIP() << "this process may write any folder, and the file system keeps no immutable flag";
        } else {
            refused.emplace(dir.path(), RefusedWrites::Scope::Folder);
        }
        for (const char *language : {"en", "ar"}) {
            Language::setCurrent(QString::fromLatin1(language));
            for (const QString &store : {existing, dir.filePath(QStringLiteral("new.db"))}) {
                SCOPED_TRACE(std::string(language) + " " + QFileInfo(store).fileName().toStdString());
                try {
                    DatabaseService::open(nullptr, store);
                    ADD_FAILURE() << "the store was opened";
                } catch (const DatabaseError &e) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), folderRefusal(dir.path()));
                }
            }
        }
        Language::setCurrent(saved);
    }
    auto svc = DatabaseService::open(nullptr, existing);
    EXPECT_EQ(svc->database().scalar("SELECT name FROM units WHERE id = 'u1'"), "Box");
}

// A store made read-only while the program has it open (its file and log protected
// from changes) fails each save in the program's words, in the interface language: a
// save whose commit is refused, and one that met the refusal on its way and went on
// (a bulk writer catches a row's failure) alike. Nothing of either is stored, nothing
// stored before is lost, and once the store can be written the next save is stored.
void expectEachSaveRefusedInTheProgramsWords(Refusal refusal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sarvo.db"));
    auto db = Database::open(path);
    db->exec("CREATE TABLE sales (id INTEGER PRIMARY KEY, note TEXT NOT NULL)");
    db->transaction([&] { db->execute("INSERT INTO sales (note) VALUES ('before')"); });
    const std::vector<std::pair<const char *, std::function<void()>>> saves = {
        {"a sale", [&] { db->execute("INSERT INTO sales (note) VALUES ('refused')"); }},
        {"rows written past the cache, each failure caught",
         [&] {
             db->exec("PRAGMA cache_size=20");
             for (int i = 0; i < 400; ++i) {
                 try {
                     db->execute("INSERT INTO sales (note) VALUES (printf('%0900d', ?))", Json::array({i}));
                 } catch (const DatabaseError &) {
                 }
             }
         }},
    };
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        {
            std::optional<UnwritableFile> file;
            std::optional<UnwritableFile> log;
            std::optional<RefusedWrites> refused;
            if (refusal == Refusal::ForReal) {
                file.emplace(path);
                log.emplace(path + QStringLiteral("-wal"));
                if (file->writable() || log->writable())
                    GTEST_SKIP() << "this process may write any file, and the file system keeps no immutable flag";
            } else {
                refused.emplace(dir.path(), RefusedWrites::Scope::FilesAndFolder);
            }
            Language::setCurrent(QString::fromLatin1(language));
            for (const auto &[what, save] : saves) {
                SCOPED_TRACE(what);
                try {
                    db->transaction(save);
                    ADD_FAILURE() << "the save was stored";
                } catch (const StoreUnwritable &e) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), runningRefusal());
                } catch (const DatabaseError &e) {
                    ADD_FAILURE() << "not in the program's words: " << e.what();
                }
                db->exec("PRAGMA cache_size=-8192");
            }
            Language::setCurrent(saved);
        }
        // Writable again: the next save is stored.
        db->transaction([&] { db->execute("INSERT INTO sales (note) VALUES ('after')"); });
    }
    EXPECT_EQ(db->scalar("SELECT group_concat(note, ' ') FROM sales").get<std::string>(), "before after after");
    EXPECT_EQ(db->scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    db.reset();
    EXPECT_EQ(Database::open(path)->scalar("SELECT COUNT(*) FROM sales").get<qint64>(), 3);
}

} // namespace

// The store's files made immutable while the program has them open, each written back to
// the disk first (as the system does by itself within seconds): no read or write of the
// store touches a page of a file mapped into memory, which the system would answer with
// SIGBUS, ending the program (it did so in a write of the log's index to its "-shm" file).
// Each save is refused in the program's words, reads go on (a reader's connection too),
// and once the files can be written again the next save is stored with all before it.
TEST(ReadOnlyStore, FilesMadeImmutableUnderTheProgramRefuseItsSavesAndEndNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sarvo.db"));
    auto service = DatabaseService::open(nullptr, path);
    Database &db = service->database();
    const auto addUnit = [&db](int n) {
        db.transaction([&] {
            db.execute("INSERT INTO units (id, name, syncStatus) VALUES (?, ?, 0)",
                       Json::array({"u" + std::to_string(n), "Unit " + std::to_string(n)}));
        });
    };
    // Enough commits for the log's index to span several pages.
    for (int n = 0; n < 300; ++n)
        addUnit(n);
    const auto reader = Database::openReadOnly(path);
    ASSERT_EQ(reader->scalar("SELECT COUNT(*) FROM units").get<qint64>(), 300);
    addUnit(300); // the reader's next read starts on a newer log

    // The log's index is the program's own memory: no file of the store is mapped.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    const QString saved = Language::current();
    {
        const UnwritableStore readOnly(path);
        if (!readOnly.forReal())
            GTEST_SKIP() << "this process cannot make a file immutable";
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(language);
            Language::setCurrent(QString::fromLatin1(language));
            for (int attempt = 0; attempt < 3; ++attempt) {
                try {
                    addUnit(1000 + attempt);
                    ADD_FAILURE() << "the save was stored";
                } catch (const StoreUnwritable &e) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), runningRefusal());
                }
            }
            EXPECT_EQ(reader->scalar("SELECT COUNT(*) FROM units").get<qint64>(), 301);
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM units").get<qint64>(), 301);
            // A copy of the log back into the file fails as well, and ends nothing.
            try {
                db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            } catch (const DatabaseError &) {
            }
        }
        Language::setCurrent(saved);
    }
    addUnit(2000);
    EXPECT_EQ(reader->scalar("SELECT COUNT(*) FROM units").get<qint64>(), 302);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    service.reset();
    EXPECT_EQ(Database::open(path)->scalar("SELECT COUNT(*) FROM units").get<qint64>(), 302);
}

TEST(ReadOnlyStore, AFolderItCannotWriteIsRefusedAtOpening)
{
    expectFolderRefusedAtOpening(Refusal::ForReal);
}

TEST(ReadOnlyStore, AFolderTheFileLayerRefusesIsRefusedAtOpening)
{
    expectFolderRefusedAtOpening(Refusal::ThroughTheFileLayer);
}

TEST(ReadOnlyStore, AStoreProtectedFromChangesWhileOpenSaysSoAtEachSave)
{
    expectEachSaveRefusedInTheProgramsWords(Refusal::ForReal);
}

TEST(ReadOnlyStore, AStoreTheFileLayerRefusesWhileOpenSaysSoAtEachSave)
{
    expectEachSaveRefusedInTheProgramsWords(Refusal::ThroughTheFileLayer);
}
