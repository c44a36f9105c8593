#pragma once

#include "models/export_metadata.h"
#include "utils/json.h"

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A catalog file the reader refuses; the text is the reader's message.
class CatalogFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reading and verifying catalog files (".qpos"): a file must exist, be JSON, carry a
// checksum that matches its content and hold "metadata" and "tables". Touches no store:
// it may run on any thread.
namespace CatalogFileReader {

// Files above this size are refused before they are read.
inline constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;
// Deeper nesting of arrays and objects is refused before parsing.
inline constexpr int kMaxDepth = 64;
// Files at least this large are checked and hashed beside their parsing.
inline constexpr size_t kBesideParsingFrom = 1 << 20;

// The verified file, its members in file order, "checksum" included. Throws
// CatalogFileError with the reader's message, or std::runtime_error for a file that
// cannot be opened or holds values of the wrong kind. `parsed`, when given, is called
// once the text is parsed, before what it holds is checked.
Json read(const QString &path, const std::function<void()> &parsed = {});
// The verification of a file's bytes: read() after reading them.
Json verify(std::string_view text, const std::function<void()> &parsed = {});
// The header of a verified file. Throws RecordFormatError for an ill-typed "metadata".
ExportMetadata metadataOf(const Json &file);
// What a screen shows for a failure of reading: "Exception: " and the reader's message,
// or the text of any other error as it stands.
QString failureText(const std::exception &error);
// A value of the wrong kind in a file: std::runtime_error("type error: " + what).
[[noreturn]] void typeError(const std::string &what);

} // namespace CatalogFileReader
