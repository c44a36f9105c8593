/*
 * Turns clear passwords into self-describing salted hashes and checks typed ones against them.
 * hash() writes scheme, iteration count, salt and key into one text, and parse() is the strict
 * reader of that text, on which isHashed(), forStorage() and verify() all rely. A change to the
 * written format therefore has to be made in both hash() and parse().
 */
#include "utils/password_hash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace PasswordHash {
namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Bounds on what a stored text may ask for, so that a value received from the
// server cannot make a sign-in run for minutes.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 1000000;

// Filled field by field while parse() checks them, so the contents count only when it returned
// true.
struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool decode(const QString &text, QByteArray &out)
{
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    out = *result;
    return true;
}

bool parse(const QString &value, Parsed &out)
{
    const QStringList parts = value.split(QLatin1Char('$'));
    // The base64 alphabet has no '$', so a well-formed value splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < kMinIterations || out.iterations > kMaxIterations)
        return false;
    if (!decode(parts[2], out.salt) || out.salt.size() < 4 || out.salt.size() > 64)
        return false;
    // The key must be as long as what derive() produces, or no password could ever match it.
    return decode(parts[3], out.key) && out.key.size() == kKeyBytes;
}

QByteArray derive(const QString &clear, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clear.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// Equal contents take the same time whatever the position of the first difference.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // A length difference is recorded up front, because the loop reads missing bytes as zero and
    // would otherwise take a text and the same text plus a zero byte as equal.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        // Differences are gathered instead of returning at the first one, which would make the
        // time depend on its position.
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

} // namespace

QString hash(const QString &clear)
{
    // fillRange() fills 32-bit words, so the 16 salt bytes are drawn as four of them from the
    // system's generator.
    quint32 words[kSaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char *>(words), kSaltBytes);
    const QByteArray key = derive(clear, salt, kIterations);
    return kScheme + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool isHashed(const QString &value)
{
    Parsed parsed;
    return parse(value, parsed);
}

QString forStorage(const QString &value)
{
    return isHashed(value) ? value : hash(value);
}

bool verify(const QString &typed, const QString &stored)
{
    // Without this an empty typed password would equal an empty stored value in the clear
    // comparison below.
    if (stored.isEmpty())
        return false;
    Parsed parsed;
    // The salt and count come from the stored text, not from kIterations, so changing that
    // constant leaves existing hashes verifiable.
    if (parse(stored, parsed))
        return constantTimeEquals(derive(typed, parsed.salt, parsed.iterations), parsed.key);
    return constantTimeEquals(typed.toUtf8(), stored.toUtf8());
}

} // namespace PasswordHash
