// What a screen says of a failed save: each failure of the store in the program's words,
// in the interface language, saying what to do, SQLite's words in the log only; a
// helper's refusal of what was typed keeps its own words.
#include "l10n/language.h"
#include "services/database.h"
#include "services/save_failure.h"
#include "services/store_access.h"
#include "test_support.h"
#include "utils/local_shared.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sqlite3.h>
#include <stdexcept>

namespace {

struct Failure
{
    const char *what;
    std::function<void()> raise;
};

} // namespace

TEST(SaveFailure, EachFailureOfTheStoreIsSaidInTheProgramsWordsInEitherLanguage)
{
    const std::string sqlite = "statement failed (INSERT INTO units): sqlite says this";
    const std::vector<Failure> failures = {
        {"a full disk", [&] { throw DatabaseError(sqlite, SQLITE_FULL); }},
        {"an I/O error", [&] { throw DatabaseError(sqlite, SQLITE_IOERR_FSYNC); }},
        {"a lock held too long", [&] { throw DatabaseError(sqlite, SQLITE_BUSY); }},
        {"a damaged file", [&] { throw DatabaseError(sqlite, SQLITE_CORRUPT); }},
        {"no memory", [&] { throw DatabaseError(sqlite, SQLITE_NOMEM); }},
        {"a file moved away", [&] { throw DatabaseError(sqlite, SQLITE_READONLY_DBMOVED); }},
        {"a refused record", [&] { throw DatabaseError(sqlite, SQLITE_CONSTRAINT_UNIQUE); }},
        {"a rolled-back transaction", [&] { throw DatabaseError(sqlite, SQLITE_ABORT_ROLLBACK); }},
        {"the settings file", [] { throw SettingsFileError("cannot write settings file /x/store.zq: denied"); }},
    };
    const QString saved = Language::current();
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Language::setCurrent(QString::fromLatin1(language));
        std::set<QString> texts;
        for (const Failure &failure : failures) {
            SCOPED_TRACE(failure.what);
            try {
                failure.raise();
            } catch (const std::exception &e) {
                ASSERT_TRUE(SaveFailure::ofStore(e));
                QString text;
                const std::string logged = diagnosticsOf([&] { text = SaveFailure::text(e); });
                // The system's or SQLite's words go to the log, never to the screen.
                EXPECT_NE(logged.find(e.what()), std::string::npos) << logged;
                EXPECT_FALSE(text.contains(QStringLiteral("sqlite says")) || text.contains(QStringLiteral("denied")));
                // Arabic in Arabic, and each failure its own words saying what to do.
                EXPECT_EQ(text.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))),
                          Language::isArabic())
                    << text.toStdString();
                EXPECT_TRUE(texts.insert(text).second) << text.toStdString();
                EXPECT_EQ(SaveFailure::textOr(e, QStringLiteral("refused")), text);
            }
        }
        EXPECT_EQ(texts.size(), failures.size());
    }
    Language::setCurrent(saved);
}

TEST(SaveFailure, TheStoresOwnWordsAndAHelpersRefusalAreShownAsTheyAre)
{
    const QString saved = Language::current();
    Language::setCurrent(QStringLiteral("ar"));
    // A store made read-only: said anew in the language of now.
    const StoreUnwritable unwritable("The store became read-only (said in English earlier)", SQLITE_IOERR_WRITE);
    EXPECT_EQ(SaveFailure::text(unwritable), QString::fromStdString(StoreAccess::refusedWhileRunning()));
    // The holder's words for a store held by an import, as they came.
    const StoreRefused held("استيراد الكتالوج يكتب في قاعدة البيانات الآن", SQLITE_BUSY);
    EXPECT_EQ(SaveFailure::text(held), QString::fromUtf8(held.what()));
    Language::setCurrent(saved);

    // A helper's refusal of what was typed is no failure of the store: the screen words it.
    const std::invalid_argument refusal("Amount exceeds the limit");
    EXPECT_FALSE(SaveFailure::ofStore(refusal));
    EXPECT_EQ(SaveFailure::textOr(refusal, QStringLiteral("Error saving data")), QStringLiteral("Error saving data"));
    EXPECT_EQ(SaveFailure::textOr(refusal, [](const std::exception &e) { return QString::fromUtf8(e.what()); }),
              QStringLiteral("Amount exceeds the limit"));
    // Any other failure names the log, where its words went.
    QString text;
    const std::string logged = diagnosticsOf([&] { text = SaveFailure::text(std::runtime_error("bad json at 3")); });
    EXPECT_NE(logged.find("bad json at 3"), std::string::npos);
    EXPECT_TRUE(text.contains(QStringLiteral("app_log.txt")));
}
