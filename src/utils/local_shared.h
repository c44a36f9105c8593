#pragma once

#include "utils/json.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// The settings file could not be written (its folder read-only or protected from
// changes, a full disk): what() names the file and the system's reason.
class SettingsFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The URL-safe base64 text of a text's UTF-8 bytes (the settings file's encoding;
// no key and no cipher are involved).
class EncryptData
{
public:
    static QString encryptAES(const QString &text);
    // Throws std::runtime_error when the text is not URL-safe base64 or not UTF-8.
    static QString decryptAES(const QString &text);
};

// The settings store: typed values under text keys, kept in memory and written
// through to "store.zq" on every change.
class LocalShared
{
public:
    // Loads the store from <dir>/store.zq (the application-support folder when dir
    // is empty). An unreadable file counts as empty; the file is rewritten at once.
    static std::unique_ptr<LocalShared> getInstance(const QString &dir = QString());

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    // A whole number stored as a JSON integer is an integer, not a real: none.
    std::optional<double> getDouble(const QString &key) const;

    // Each puts the value in memory, rewrites the file whole and answers true.
    // A failed write throws SettingsFileError (the value stays changed in memory).
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setDouble(const QString &key, double value);

    QString path() const { return m_path; }
    const Json &values() const { return m_values; }

private:
    LocalShared() = default;
    void write() const;
    // The file's text for the values.
    QByteArray encoded() const;
    const Json *find(const QString &key) const;

    Json m_values = Json::object();
    QString m_path;
};
