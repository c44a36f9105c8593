#pragma once

// Reading and writing the fields of row maps and server objects, with the
// conventions every record shares. A reader that meets a value of the wrong kind,
// or misses a required one, throws RecordFormatError: the record is not built.
#include "utils/json.h"

#include <QDateTime>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string_view>

class RecordFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A field of a record that is missing, or holds a value of the wrong kind: what() in the
// program's English words, `field "qty": not a number` (for the log and the console), and
// shown() the same in the interface language, for a person to read (a catalog import's
// result line).
class FieldFormatError : public RecordFormatError
{
public:
    enum class Problem {
        Missing,
        NotText,
        MissingNumber,
        NotNumber,
        MissingWholeNumber,
        NotWholeNumber,
        NotInteger,
        MissingDate,
        NotDate,
        NotFinite,   // a number that is not finite
        NotFactor,   // a unit's conversion factor that is not a number above 0
        NotAField,   // a member that is no field of the record
    };
    FieldFormatError(std::string_view field, Problem problem);

    const std::string &field() const { return m_field; }
    Problem problem() const { return m_problem; }
    QString shown() const;

private:
    std::string m_field;
    Problem m_problem;
};

namespace Fields {

// Present and a text.
QString text(const Json &m, std::string_view key);
// Absent or null gives none; anything but a text fails.
std::optional<QString> optText(const Json &m, std::string_view key);
// A real parsed from the text of the value: integers, reals and numeric texts read
// alike; absent, null, booleans and other texts fail.
double real(const Json &m, std::string_view key);
// None when absent or null, else as real().
std::optional<double> optReal(const Json &m, std::string_view key);
// A whole number parsed from the text of the value (12 and "12" read, 12.0 fails).
qint64 parsedInt(const Json &m, std::string_view key);
// An integer, 0 when absent or null; any other kind fails.
qint64 intOrZero(const Json &m, std::string_view key);
// True for the number 1 (1 or 1.0) and the boolean true; anything else is false.
bool flag(const Json &m, std::string_view key);
// A date-time parsed from the text; absent or null gives now; an unreadable text fails.
QDateTime dateOrNow(const Json &m, std::string_view key);
// A date-time that must be present.
QDateTime date(const Json &m, std::string_view key);
// None when absent or null; an unreadable text fails.
std::optional<QDateTime> optDate(const Json &m, std::string_view key);

// Comma-joined lists: split at every ",", dropping pieces whose trimmed text is
// empty (kept pieces are not trimmed). Absent, null or empty gives an empty list.
QStringList splitList(const Json &m, std::string_view key);
// Dart-style split: every piece kept, so an empty text gives one empty entry.
QStringList splitAll(const QString &joined);

// Writers.
Json textOrNull(const std::optional<QString> &v);
Json realOrNull(const std::optional<double> &v);
Json dateText(const QDateTime &t);
Json dateOrNull(const std::optional<QDateTime> &t);

// The text form of a JSON value as a Dart toString() would give it (used for
// parsing numbers from "the text of the value").
std::string valueText(const Json &v);
// Parses a whole text as a real the way a strict decimal reader does; none on failure.
std::optional<double> parseDouble(std::string_view text);

} // namespace Fields
