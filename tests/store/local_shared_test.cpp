/*
 * Checks a settings store that keeps one JSON object as URL-safe base64 in store.zq, along with
 * the encoder beneath it. Small helpers plant raw bytes in that file or read it back decoded, so a
 * test can compare what the getters return with the exact text on disk. Seeding has to come before
 * LocalShared::getInstance, which is expected to load the file and rewrite it in normal form.
 * Every store test works in its own temporary directory.
 */
#include "test_support.h"
#include "utils/local_shared.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A failed open is recorded but does not stop the test, and the result is then empty; ASSERT_TRUE
// would need a void function. Latin-1 suffices because base64 is ASCII.
QString readFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromLatin1(f.readAll());
}

// The file is closed on return, so the bytes are in place before a store opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString decoded(const QString &path)
{
    return EncryptData::decryptAES(readFile(path));
}

TEST(EncryptData, UrlSafeBase64OfUtf8)
{
    // Two bytes, 0x7b 0x7d, give three symbols and one "=": the padding is kept.
    EXPECT_EQ(EncryptData::encryptAES(QStringLiteral("{}")), QStringLiteral("e30="));
    // Bytes 0xfb 0xff encode with the URL-safe alphabet.
    const QString arabic = QStringLiteral("{\"locale\":\"عربي ?>\"}");
    const QString enc = EncryptData::encryptAES(arabic);
    EXPECT_FALSE(enc.contains(QLatin1Char('+')) || enc.contains(QLatin1Char('/')));
    EXPECT_EQ(EncryptData::decryptAES(enc), arabic);
    EXPECT_THROW(EncryptData::decryptAES(QStringLiteral("@@not base64@@")), std::runtime_error);
}

TEST(LocalShared, MissingOrUnreadableFileGivesEmptyStoreAndRewritesIt)
{
    // No content means the file is never created. The last two cases decode properly and are
    // turned down later, as text that is not JSON and as JSON that is not an object.
    struct Case { const char *name; std::optional<QByteArray> content; };
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"not base64", QByteArray("%%%%")},
        {"not json", EncryptData::encryptAES(QStringLiteral("hello")).toLatin1()},
        {"json array", EncryptData::encryptAES(QStringLiteral("[1,2]")).toLatin1()},
    };
    for (const auto &c : cases) {
        TempSupportDir dir;
        if (c.content)
            writeFile(dir.file("store.zq"), *c.content);
        auto store = LocalShared::getInstance(dir.path());
        EXPECT_TRUE(store->values().empty()) << c.name;
        EXPECT_EQ(decoded(dir.file("store.zq")), QStringLiteral("{}")) << c.name;
    }
}

TEST(LocalShared, DottedKeysFlattenAndTheLaterWins)
{
    TempSupportDir dir;
    writeFile(dir.file("store.zq"),
              EncryptData::encryptAES(QStringLiteral(R"({"x.locale":"ar","app.settings.quicks":"5,10","locale":"en"})"))
                  .toLatin1());
    auto store = LocalShared::getInstance(dir.path());
    EXPECT_EQ(store->getString(QStringLiteral("locale")), QStringLiteral("en"));
    EXPECT_EQ(store->getString(QStringLiteral("quicks")), QStringLiteral("5,10"));
    // Only the part after the last dot is kept as the key. "en" replaces "ar" in the place
    // x.locale held, hence locale before quicks.
    EXPECT_EQ(decoded(dir.file("store.zq")), QStringLiteral(R"({"locale":"en","quicks":"5,10"})"));
}

TEST(LocalShared, TypedGettersAndWriteThrough)
{
    TempSupportDir dir;
    writeFile(dir.file("store.zq"),
              EncryptData::encryptAES(QStringLiteral(R"({"barcodeWidth":60,"barcodeHeight":30.5,"isCategorized":true})"))
                  .toLatin1());
    {
        auto store = LocalShared::getInstance(dir.path());
        // A whole number stored as an integer is not a real.
        EXPECT_EQ(store->getDouble(QStringLiteral("barcodeWidth")), std::nullopt);
        EXPECT_EQ(store->getInt(QStringLiteral("barcodeWidth")), 60);
        EXPECT_EQ(store->getDouble(QStringLiteral("barcodeHeight")), 30.5);
        EXPECT_EQ(store->getBool(QStringLiteral("isCategorized")), true);
        // A value of another type reads as nullopt, just as an absent key does.
        EXPECT_EQ(store->getString(QStringLiteral("isCategorized")), std::nullopt);
        EXPECT_EQ(store->getString(QStringLiteral("absent")), std::nullopt);

        EXPECT_TRUE(store->setString(QStringLiteral("printerAddress"), QStringLiteral("طابعة المطبخ")));
        EXPECT_TRUE(store->setDouble(QStringLiteral("barcodeWidth"), 50.0));
        EXPECT_TRUE(store->setBool(QStringLiteral("isCategorized"), false));
    }
    auto again = LocalShared::getInstance(dir.path());
    EXPECT_EQ(again->getString(QStringLiteral("printerAddress")), QStringLiteral("طابعة المطبخ"));
    // 50.0 is written as a real and so reads back as one.
    EXPECT_EQ(again->getDouble(QStringLiteral("barcodeWidth")), 50.0);
    EXPECT_EQ(again->getBool(QStringLiteral("isCategorized")), false);
    // Replaced keys keep their position and a new one goes last.
    EXPECT_EQ(decoded(dir.file("store.zq")),
              QStringLiteral(R"({"barcodeWidth":50.0,"barcodeHeight":30.5,"isCategorized":false,"printerAddress":"طابعة المطبخ"})"));
}

TEST(LocalShared, FailedWriteReachesTheCaller)
{
    TempSupportDir dir;
    auto store = LocalShared::getInstance(dir.path());
    QFile::remove(dir.file("store.zq"));
    // Opening a directory for writing fails; the file must be removed first or mkdir could not
    // take its name.
    QDir(dir.path()).mkdir(QStringLiteral("store.zq")); // a folder where the file should be
    EXPECT_THROW(store->setString(QStringLiteral("locale"), QStringLiteral("ar")), std::runtime_error);
    // The new value stays in memory although the write threw.
    EXPECT_EQ(store->getString(QStringLiteral("locale")), QStringLiteral("ar"));
}

} // namespace
