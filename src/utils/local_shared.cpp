/*
 * Holds settings as one JSON object in memory and mirrors it to disk as the URL-safe base64 of its
 * JSON text. Opening fixes the path, decodes what the file holds, shortens the keys and writes
 * back only when the encoded result differs. The getters share one lookup and answer none for a
 * missing key or a value of another type. The setters change memory first and then rewrite the
 * whole file, so a failed write leaves memory ahead of the disk.
 */
#include "utils/local_shared.h"

#include "utils/app_paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

QString EncryptData::encryptAES(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

QString EncryptData::decryptAES(const QString &text)
{
    // Trimming lets a file with a trailing line end still decode. The abort flag matters: without
    // it Qt skips invalid characters and would return bytes from a damaged text.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::Base64UrlEncoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("not URL-safe base64");
    const QString out = QString::fromUtf8(*decoded);
    // fromUtf8() does not fail on malformed bytes but puts replacement characters in their place,
    // so encoding the result again and comparing is what reveals them.
    if (out.toUtf8() != *decoded)
        throw std::runtime_error("not UTF-8");
    return out;
}

std::unique_ptr<LocalShared> LocalShared::getInstance(const QString &dir)
{
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<LocalShared> store(new LocalShared);
    store->m_path = QDir(dir.isEmpty() ? AppPaths::supportDir() : dir).filePath(QStringLiteral("store.zq"));

    Json loaded = Json::object();
    QByteArray stored;
    QFile file(store->m_path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        stored = file.readAll();
        try {
            const QString text = EncryptData::decryptAES(QString::fromLatin1(stored));
            Json parsed = Json::parse(text.toStdString());
            // Valid JSON that is not an object, such as an array, is passed over and the store
            // starts empty.
            if (parsed.is_object())
                loaded = std::move(parsed);
        } catch (const std::exception &) {
            // An unreadable store counts as empty.
        }
    }
    for (auto it = loaded.begin(); it != loaded.end(); ++it) {
        std::string key = it.key();
        const auto dot = key.rfind('.');
        // Only the part after the last dot is kept: "a.b.c" becomes "c". When two keys shorten to
        // the same name, the later one's value wins.
        if (dot != std::string::npos)
            key = key.substr(dot + 1);
        store->m_values[key] = it.value();
    }
    // Rewritten in its own form only where it differs: a start writes nothing more, so the
    // start in a data folder the program may not write says so where the store is opened.
    if (stored != store->encoded())
        store->write();
    return store;
}

QByteArray LocalShared::encoded() const
{
    return EncryptData::encryptAES(QString::fromStdString(m_values.dump())).toLatin1();
}

void LocalShared::write() const
{
    // Written atomically: a crash during a write leaves the previous file whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw SettingsFileError("cannot write settings file " + m_path.toStdString() + ": "
                                + file.errorString().toStdString());
    // The result needs no check here: QSaveFile remembers a write error and commit() then fails.
    file.write(encoded());
    if (!file.commit())
        throw SettingsFileError("cannot write settings file " + m_path.toStdString() + ": "
                                + file.errorString().toStdString());
}

// The pointer leads into m_values, so use it before the next setter call, which may move or
// replace the entry.
const Json *LocalShared::find(const QString &key) const
{
    const auto it = m_values.find(key.toStdString());
    return it == m_values.end() ? nullptr : &*it;
}

std::optional<QString> LocalShared::getString(const QString &key) const
{
    const Json *v = find(key);
    if (v && v->is_string())
        return QString::fromStdString(v->get<std::string>());
    return std::nullopt;
}

std::optional<bool> LocalShared::getBool(const QString &key) const
{
    const Json *v = find(key);
    if (v && v->is_boolean())
        return v->get<bool>();
    return std::nullopt;
}

std::optional<qint64> LocalShared::getInt(const QString &key) const
{
    const Json *v = find(key);
    if (v && v->is_number_integer())
        return v->get<qint64>();
    return std::nullopt;
}

std::optional<double> LocalShared::getDouble(const QString &key) const
{
    const Json *v = find(key);
    if (v && v->is_number_float())
        return v->get<double>();
    return std::nullopt;
}

bool LocalShared::setString(const QString &key, const QString &value)
{
    m_values[key.toStdString()] = value.toStdString();
    write();
    return true;
}

bool LocalShared::setBool(const QString &key, bool value)
{
    m_values[key.toStdString()] = value;
    write();
    return true;
}

bool LocalShared::setDouble(const QString &key, double value)
{
    m_values[key.toStdString()] = value;
    write();
    return true;
}
