#pragma once

#include <QString>

// Stored passwords: salted PBKDF2-HMAC-SHA256 in one self-describing text,
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
// kept in the same column and under the same server key as the clear text was.
namespace PasswordHash {

constexpr int kIterations = 100000;

// A fresh salted hash of a clear password.
QString hash(const QString &clear);

// True when the value is a well-formed stored hash (known scheme, bounded
// iteration count, salt and key of the expected sizes).
bool isHashed(const QString &value);

// The one way every password is stored: a value already in hashed form (the user
// form hands the stored value back on edit; downloaded users carry hashes) is kept
// unchanged, a clear value is hashed.
QString forStorage(const QString &value);

// Checks a typed password against a stored value in constant time. A stored value
// that is not in hashed form is an older clear one and is compared exactly.
// An empty stored value never matches.
bool verify(const QString &typed, const QString &stored);

} // namespace PasswordHash
