/*
 * Checks the text form in which passwords are stored and how typed ones are compared with it. A
 * hash carries its algorithm, rounds, salt and key, so verify can repeat the derivation from the
 * stored text alone. isHashed judges that form, and forStorage uses the same distinction to hash
 * clear text but leave a hash alone. Values that are not in the form are compared as plain text.
 */
#include "utils/password_hash.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {
// Puts a stored value together from chosen parts, so a test can spoil one part and keep the others
// valid.
QString stored(int iterations, const QByteArray &salt, const QByteArray &key)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// The published PBKDF2-HMAC-SHA256 vector: "password", "salt", 4096 rounds, 32 bytes.
const QByteArray kVectorKey =
    QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
} // namespace

TEST(PasswordHash, MatchesThePublishedPbkdf2Vector)
{
    // These 4096 rounds differ from the 100000 of a fresh hash, so verify has to take the count
    // from the stored text.
    const QString known = stored(4096, "salt", kVectorKey);
    ASSERT_TRUE(PasswordHash::isHashed(known));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("password"), known));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("Password"), known));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("password "), known));
}

TEST(PasswordHash, FreshHashesAreSaltedAndSelfDescribing)
{
    const QString a = PasswordHash::hash(QStringLiteral("790358"));
    const QString b = PasswordHash::hash(QStringLiteral("790358"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$100000$"))) << a.toStdString();
    // The same password gives two different texts because each call draws its own salt; both still
    // verify.
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::isHashed(a));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("790358"), a));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("790358"), b));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("790359"), a));
    EXPECT_FALSE(PasswordHash::verify(QString(), a));
    // Arabic passwords hash their UTF-8 bytes.
    const QString arabic = PasswordHash::hash(QStringLiteral("كلمة"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("كلمة"), arabic));
}

TEST(PasswordHash, OnlyWellFormedHashesCountAsHashed)
{
    const QByteArray salt16(16, 'x');
    struct Case { QString value; bool hashed; };
    // Each refused hash breaks one rule. The lowest count taken is 1000, and 999 is refused; the
    // key must have all 32 bytes, so 31 fail. The literal values have another algorithm, a salt
    // that is not Base64, no key, or rounds that are not a number.
    const std::vector<Case> cases = {
        {stored(100000, salt16, kVectorKey), true},
        {stored(1000, salt16, kVectorKey), true},
        {stored(999, salt16, kVectorKey), false},          // too few rounds
        {stored(1000001, salt16, kVectorKey), false},      // a sign-in must not hang
        {stored(100000, "abc", kVectorKey), false},        // salt under 4 bytes
        {stored(100000, salt16, kVectorKey.left(31)), false},
        {QStringLiteral("pbkdf2-sha1$100000$eHh4eHh4eHh4eHh4eHh4eA==$") + QString::fromLatin1(kVectorKey.toBase64()), false},
        {QStringLiteral("pbkdf2-sha256$100000$***$") + QString::fromLatin1(kVectorKey.toBase64()), false},
        {QStringLiteral("pbkdf2-sha256$100000$eHh4eHh4eHh4eHh4eHh4eA=="), false},
        {QStringLiteral("pbkdf2-sha256$abc$eHh4eHh4eHh4eHh4eHh4eA==$") + QString::fromLatin1(kVectorKey.toBase64()), false},
        {QStringLiteral("790358"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordHash::isHashed(c.value), c.hashed) << c.value.toStdString();
}

TEST(PasswordHash, StorageKeepsHashesAndHashesClearText)
{
    // The key does not belong to this salt, which doesn't matter here: forStorage goes by the form
    // alone. Hashing the value a second time would lock its password out.
    const QString known = stored(4096, "saltsalt", kVectorKey);
    EXPECT_EQ(PasswordHash::forStorage(known), known);
    const QString fresh = PasswordHash::forStorage(QStringLiteral("1234"));
    EXPECT_TRUE(PasswordHash::isHashed(fresh));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("1234"), fresh));
    // An empty password is hashed too and then only matches an empty text.
    EXPECT_TRUE(PasswordHash::isHashed(PasswordHash::forStorage(QString())));
}

TEST(PasswordHash, OlderClearValuesCompareExactly)
{
    // Case, spaces and length all count. An empty stored value matches nothing, not even an empty
    // input, so an account without a password can't be entered by leaving the field blank.
    struct Case { const char *typed; const char *stored; bool match; };
    const std::vector<Case> cases = {
        {"790358", "790358", true}, {"abc", "ABC", false}, {"abc ", "abc", false},
        {"abc", "abcd", false},     {"", "", false},       {"x", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.match)
            << c.typed << " / " << c.stored;
}
