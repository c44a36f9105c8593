#include "services/catalog_file_reader.h"

#include "utils/canonical_json.h"
#include "utils/plain_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <thread>

namespace CatalogFileReader {

namespace {

const char *const kNotJson = "Invalid file format: not a valid JSON file";

// SHA-256 of the text and a closing brace, as 64 lower-case hexadecimal digits.
std::string catalogDigest(std::string_view textBeforeBrace)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(textBeforeBrace.data(), static_cast<qsizetype>(textBeforeBrace.size())));
    hash.addData(QByteArrayView("}", 1));
    return hash.result().toHex().toStdString();
}

} // namespace

void typeError(const std::string &what)
{
    throw std::runtime_error("type error: " + what);
}

Json read(const QString &path, const std::function<void()> &parsed)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CatalogFileError("File does not exist");
    if (info.size() > kMaxFileBytes)
        throw CatalogFileError("File is too large");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    return verify(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), parsed);
}

Json verify(std::string_view text, const std::function<void()> &parsedNow)
{
    if (text.size() > static_cast<size_t>(kMaxFileBytes))
        throw CatalogFileError("File is too large");

    // A file as the program writes it ends with its checksum member, and what the
    // digest covers is then the text before that member and a closing brace. A large
    // file's check of its bytes and that digest run beside the parsing; the digest is
    // used when the re-encoded content turns out to be those very bytes.
    constexpr std::string_view kChecksumMember = ",\"checksum\":\"";
    constexpr size_t kSuffix = kChecksumMember.size() + 64 + 2;
    std::string_view writtenBody;
    if (text.size() > kSuffix && text.substr(text.size() - kSuffix, kChecksumMember.size()) == kChecksumMember
        && text.substr(text.size() - 2) == "\"}")
        writtenBody = text.substr(0, text.size() - kSuffix);

    CanonicalJson::TextCheck check = CanonicalJson::TextCheck::Ok;
    std::string writtenDigest;
    const auto checkAndHash = [&] {
        check = CanonicalJson::checkText(text, kMaxDepth);
        if (check == CanonicalJson::TextCheck::Ok && !writtenBody.empty())
            writtenDigest = catalogDigest(writtenBody);
    };
    std::optional<Json> parsed;
    bool canonical = false;
    if (text.size() >= kBesideParsingFrom) {
        std::jthread beside(checkAndHash);
        parsed = CanonicalJson::parse(text, kMaxDepth, &canonical);
    } else {
        check = CanonicalJson::checkText(text, kMaxDepth);
        if (check == CanonicalJson::TextCheck::Ok)
            parsed = CanonicalJson::parse(text, kMaxDepth, &canonical);
    }

    switch (check) {
    case CanonicalJson::TextCheck::NotUtf8:
        throw CatalogFileError("Invalid file encoding: the file is not UTF-8 text");
    case CanonicalJson::TextCheck::TooDeep:
        throw CatalogFileError(kNotJson);
    case CanonicalJson::TextCheck::Ok:
        break;
    }
    if (!parsed)
        throw CatalogFileError(kNotJson);
    Json object = std::move(*parsed);
    parsed.reset();
    if (parsedNow)
        parsedNow();
    if (!object.is_object())
        typeError("the file does not hold a JSON object");

    const auto checksum = object.find("checksum");
    if (checksum == object.end() || checksum->is_null())
        throw CatalogFileError("Invalid file: missing checksum");
    if (!checksum->is_string())
        typeError("\"checksum\" is not a text");

    // No other text can equal a digest: refused without hashing anything.
    const std::string &stored = checksum->get_ref<const std::string &>();
    if (stored.size() != 64
        || !std::all_of(stored.begin(), stored.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        throw CatalogFileError("File corrupted: checksum mismatch");

    std::string digest;
    if (canonical && !writtenBody.empty() && std::prev(object.end()) == checksum) {
        // The file is the encoding of its content with the checksum member last: the
        // content without it encodes as the text before that member and a brace.
        digest = writtenDigest.empty() ? catalogDigest(writtenBody) : writtenDigest;
    } else {
        // The object without "checksum", encoded member by member rather than copied.
        std::string body = "{";
        body.reserve(text.size());
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it == checksum)
                continue;
            if (body.size() > 1)
                body += ',';
            CanonicalJson::encodeTo(body, Json(it.key()));
            body += ':';
            CanonicalJson::encodeTo(body, it.value());
        }
        body += '}';
        digest = CanonicalJson::sha256Hex(body);
    }
    if (digest != stored)
        throw CatalogFileError("File corrupted: checksum mismatch");

    if (!object.contains("metadata") || !object.contains("tables"))
        throw CatalogFileError("Invalid file structure");
    return object;
}

ExportMetadata metadataOf(const Json &file)
{
    const Json &metadata = file["metadata"];
    if (!metadata.is_object())
        typeError("\"metadata\" is not an object");
    ExportMetadata header = ExportMetadata::fromMap(metadata);
    // Shown on the import's screens.
    header.shopName = PlainText::clean(header.shopName);
    return header;
}

QString failureText(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return dynamic_cast<const CatalogFileError *>(&error) ? QStringLiteral("Exception: ") + text : text;
}

} // namespace CatalogFileReader
