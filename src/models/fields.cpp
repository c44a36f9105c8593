/*
 * Turns single members of a JSON record into typed values, and typed values back into JSON. The
 * readers look a key up through find(), directly or by way of another reader, and it gives one
 * answer for absent and null; each reader then decides whether that is a failure, an empty
 * optional or a default. A value of the wrong kind mostly ends in fail(), which throws a
 * FieldFormatError whose words come from wordsOf() in both languages. Numeric texts pass through
 * parseDouble(), which financial periods also use for their balances.
 */
#include "models/fields.h"

#include "l10n/s.h"
#include "utils/date_time.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

using Problem = FieldFormatError::Problem;

struct ProblemWords
{
    const char *english;
    const char *arabic;
};

// The switch has no default, so a compiler can warn when a new Problem lacks its words; the return
// after it serves only a value outside the enum.
ProblemWords wordsOf(Problem problem)
{
    switch (problem) {
    case Problem::Missing:
        return {"missing", "غير موجود"};
    case Problem::NotText:
        return {"not a text", "ليس نصًا"};
    case Problem::MissingNumber:
        return {"missing number", "لا يحمل رقمًا"};
    case Problem::NotNumber:
        return {"not a number", "ليس رقمًا"};
    case Problem::MissingWholeNumber:
        return {"missing whole number", "لا يحمل عددًا صحيحًا"};
    case Problem::NotWholeNumber:
        return {"not a whole number", "ليس عددًا صحيحًا"};
    case Problem::NotInteger:
        return {"not an integer", "ليس عددًا صحيحًا"};
    case Problem::MissingDate:
        return {"missing date", "لا يحمل تاريخًا"};
    case Problem::NotDate:
        return {"not a date", "ليس تاريخًا"};
    case Problem::NotFinite:
        return {"not a finite number", "ليس رقمًا محدودًا"};
    case Problem::NotFactor:
        return {"Conversion factor must be a number above 0", "يجب أن يكون معامل التحويل رقمًا أكبر من 0"};
    case Problem::NotAField:
        return {"not a field of this row", "ليس من حقول هذا الصف"};
    }
    return {"not valid", "غير صالح"};
}

} // namespace

// The message is built from the parameter, since the base class is initialised before m_field
// exists.
FieldFormatError::FieldFormatError(std::string_view field, Problem problem)
    : RecordFormatError(std::string("field \"") + std::string(field) + "\": " + wordsOf(problem).english)
    , m_field(field)
    , m_problem(problem)
{
}

// Builds the sentence anew from the stored field and problem, because what() holds only the
// English one. U+2066 and U+2069 open and close the left-to-right stretch around the name.
QString FieldFormatError::shown() const
{
    const ProblemWords words = wordsOf(m_problem);
    const QString field = QString::fromStdString(m_field);
    // The field's name is the file's own, kept left to right inside Arabic text.
    return S::t(QStringLiteral("field \"") + field + QStringLiteral("\": ") + QString::fromUtf8(words.english),
                QStringLiteral("الحقل \"") + QChar(0x2066) + field + QChar(0x2069) + QStringLiteral("\": ")
                    + QString::fromUtf8(words.arabic));
}

namespace Fields {

namespace {
// Being noreturn, it lets a reader end in a call to it without a return value after it.
[[noreturn]] void fail(std::string_view key, Problem problem)
{
    throw FieldFormatError(key, problem);
}

// The pointer leads into m and is good only while m lives unchanged. A record that is not a map
// throws the plain RecordFormatError, as no single field is to blame.
const Json *find(const Json &m, std::string_view key)
{
    if (!m.is_object())
        throw RecordFormatError("record is not a map");
    const auto it = m.find(std::string(key));
    if (it == m.end() || it->is_null())
        return nullptr;
    return &*it;
}
} // namespace

std::string valueText(const Json &v)
{
    // A text is returned as it stands, since dump() would put it in quotes and parseDouble() would
    // then refuse it.
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_null())
        return "null";
    return v.dump();
}

std::optional<double> parseDouble(std::string_view text)
{
    std::string s(text);
    // Surrounding white space is accepted, as by a lenient decimal reader.
    const auto first = s.find_first_not_of(" \t\r\n");
    // Empty or blank text is no number; returning here also keeps npos out of the substr() below.
    if (first == std::string::npos)
        return std::nullopt;
    // For " 12.50 " first is 1 and the last kept position is 5, so 5 characters remain: "12.50".
    s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    // The named values are matched before the character check, which would turn their letters
    // away. Only these spellings count, so "nan" and "inf" give none.
    if (s == "NaN")
        return std::nan("");
    if (s == "Infinity" || s == "+Infinity")
        return HUGE_VAL;
    if (s == "-Infinity")
        return -HUGE_VAL;
    // strtod() alone would also take hexadecimal such as "0x10" and words such as "inf"; this
    // check leaves only the characters of decimal notation.
    for (char c : s) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+'
              || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    errno = 0;
    char *end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // strtod() stops at the first character it can't use, so "1.5.2" ends early and is refused
    // rather than read as 1.5.
    if (end != s.c_str() + s.size())
        return std::nullopt;
    return d;
}

QString text(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        fail(key, Problem::Missing);
    if (!v->is_string())
        fail(key, Problem::NotText);
    return qs(v->get<std::string>());
}

std::optional<QString> optText(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(key, Problem::NotText);
    return qs(v->get<std::string>());
}

double real(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        fail(key, Problem::MissingNumber);
    if (v->is_number_float())
        return v->get<double>();
    if (v->is_number_integer())
        return static_cast<double>(v->get<qint64>());
    if (v->is_number_unsigned())
        return static_cast<double>(v->get<quint64>());
    // A text that parseDouble() refuses falls through to the failure below, as a boolean, list or
    // map does.
    if (v->is_string()) {
        if (auto d = parseDouble(v->get<std::string>()))
            return *d;
    }
    fail(key, Problem::NotNumber);
}

std::optional<double> optReal(const Json &m, std::string_view key)
{
    // Only absence is settled here; a present value that is no number still throws from real().
    if (!find(m, key))
        return std::nullopt;
    return real(m, key);
}

qint64 parsedInt(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        fail(key, Problem::MissingWholeNumber);
    if (v->is_number_integer())
        return v->get<qint64>();
    // toLongLong() clears ok for a text such as "12.0" or one beyond 64 bits, which then fails
    // below instead of being cut to fit.
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        bool ok = false;
        const qint64 n = QString::fromStdString(s).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    fail(key, Problem::NotWholeNumber);
}

qint64 intOrZero(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        return 0;
    if (!v->is_number_integer())
        fail(key, Problem::NotInteger);
    return v->get<qint64>();
}

bool flag(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    // Compared as a double so that 1 and 1.0 both count. The number 2 and the texts "1" and "true"
    // give false without an error.
    if (v->is_number())
        return v->get<double>() == 1.0;
    return false;
}

std::optional<QDateTime> optDate(const Json &m, std::string_view key)
{
    const Json *v = find(m, key);
    if (!v)
        return std::nullopt;
    // A value that is no text, such as a number, reaches the same failure as a text that can't be
    // parsed.
    if (v->is_string()) {
        if (auto d = DateTimes::parse(std::string_view(v->get_ref<const std::string &>())))
            return d;
    }
    fail(key, Problem::NotDate);
}

QDateTime dateOrNow(const Json &m, std::string_view key)
{
    // A column added by migration holds the literal text CURRENT_TIMESTAMP: the
    // row stays readable and the value counts as absent.
    const Json *v = find(m, key);
    // Has to come before optDate(), which would throw on this text if it could not parse it as a
    // date.
    if (v && v->is_string() && v->get<std::string>() == "CURRENT_TIMESTAMP")
        return DateTimes::now();
    if (auto d = optDate(m, key))
        return *d;
    return DateTimes::now();
}

QDateTime date(const Json &m, std::string_view key)
{
    // optDate() has already thrown for an unreadable value, so the failure below means only absent
    // or null.
    if (auto d = optDate(m, key))
        return *d;
    fail(key, Problem::MissingDate);
}

QStringList splitList(const Json &m, std::string_view key)
{
    const auto joined = optText(m, key);
    QStringList out;
    if (!joined || joined->isEmpty())
        return out;
    // The text "a,, b" gives "a" and " b": the trimmed copy serves the test alone.
    for (const QString &piece : joined->split(QLatin1Char(','))) {
        if (!piece.trimmed().isEmpty())
            out.append(piece);
    }
    return out;
}

QStringList splitAll(const QString &joined)
{
    return joined.split(QLatin1Char(','));
}

Json textOrNull(const std::optional<QString> &v)
{
    return v ? Json(v->toStdString()) : Json(nullptr);
}

Json realOrNull(const std::optional<double> &v)
{
    return v ? Json(*v) : Json(nullptr);
}

Json dateText(const QDateTime &t)
{
    return DateTimes::toIsoUtf8(t);
}

Json dateOrNull(const std::optional<QDateTime> &t)
{
    return t ? dateText(*t) : Json(nullptr);
}

} // namespace Fields
