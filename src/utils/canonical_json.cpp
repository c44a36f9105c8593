/*
 * Turns JSON values into one fixed byte sequence by appending to a string as it walks the value.
 * encode() starts encodeTo(), which calls itself for nested values and hands texts and reals to
 * helpers that throw EncodeError on what cannot be written. The UTF-8 length check is shared by
 * the encoder, by checkText() and by the parser's string reader, so they agree on which bytes are
 * well formed. A change to the layout of any value must be matched by the parser's tests for
 * canonical text.
 */
#include "utils/canonical_json.h"

#include <QCryptographicHash>

#include <charconv>
#include <cmath>
#include <cstring>

namespace CanonicalJson {

namespace {

constexpr char kHex[] = "0123456789abcdef";

} // namespace

// Surrogates (ED A0..BF ..) and overlong forms are not well-formed.
size_t utf8SequenceLength(std::string_view text, size_t i)
{
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // Reads text[i] at once, so i must be below text.size(); the later bytes are read only after
    // `left` shows they exist.
    const unsigned char c = at(i);
    if (c < 0x80)
        return 1;
    const size_t left = text.size() - i;
    const auto cont = [&](size_t k) { return (at(i + k) & 0xC0) == 0x80; };
    // Starting at C2 leaves out C0 and C1, which could only begin overlong forms. C3 A9 gives 2, a
    // C3 at the end of the text gives 0.
    if (c >= 0xC2 && c <= 0xDF)
        return left >= 2 && cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2))
            return 0;
        const unsigned char c1 = at(i + 1);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3))
            return 0;
        const unsigned char c1 = at(i + 1);
        // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would
        // pass U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

namespace {

// Copies stretches of unchanged bytes in one append and breaks off only at a character that needs
// an escape. For a"b it appends a, then the escaped quote, then b after the loop.
void encodeText(std::string &out, std::string_view s)
{
    out += '"';
    size_t run = 0; // start of the bytes copied unchanged
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const size_t n = utf8SequenceLength(s, i);
            if (n == 0)
                throw EncodeError("text is not valid UTF-8");
            i += n;
            continue;
        }
        out.append(s.data() + run, i - run);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        run = ++i;
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void appendNumber(std::string &out, double value)
{
    if (!std::isfinite(value))
        throw EncodeError("a number that is not finite cannot be written");
    // Also true for -0, whose sign is dropped here.
    if (value == 0) {
        out += "0.0";
        return;
    }
    // Shortest round-trip digits, then ECMAScript's layout of them.
    char buf[40];
    // The sign is left out with fabs and added further down, so the buffer starts with a digit. A
    // double's shortest form has at most 17 significant digits, which fits `digits`.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char *end = r.ptr;
    const char *e = static_cast<const char *>(std::memchr(buf, 'e', static_cast<size_t>(end - buf)));
    char digits[20];
    int k = 0;
    for (const char *p = buf; p < e; ++p)
        if (*p != '.')
            digits[k++] = *p;
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    // 123.45 is printed as 1.2345e+02, giving digits 12345, k = 5 and n = 3: the point goes after
    // the third digit.
    const int n = exponent + 1; // the decimal point's place after the first digit

    if (value < 0)
        out += '-';
    // Whole numbers: 1500 has digits 15, k = 2 and n = 4, so two zeros and ".0" follow. The ".0"
    // makes the text read back as a real, not an integer.
    if (k <= n && n <= 21) {
        out.append(digits, static_cast<size_t>(k));
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out.append(digits, static_cast<size_t>(n));
        out += '.';
        out.append(digits + n, static_cast<size_t>(k - n));
    } else if (-6 < n && n <= 0) {
        // 0.00015 has digits 15 and n = -3, so three zeros stand between the point and the digits.
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out.append(digits, static_cast<size_t>(k));
    } else {
        // 1e-7 has n = -6 and falls just outside the case above, so it is written with its
        // exponent, n - 1 = -7.
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, static_cast<size_t>(k - 1));
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
}

template <typename Int> void appendInteger(std::string &out, Int value)
{
    // The longest 64-bit integers take 20 characters, sign included.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

} // namespace

// Appends to `out` without clearing it. When EncodeError is thrown, what was written before the
// bad value stays in `out`.
void encodeTo(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        appendInteger(out, value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        appendInteger(out, value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        appendNumber(out, value.get<double>());
        return;
    case Json::value_t::string:
        encodeText(out, value.get_ref<const std::string &>());
        return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &element : value) {
            if (!first)
                out += ',';
            first = false;
            encodeTo(out, element);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            encodeText(out, it.key());
            out += ':';
            encodeTo(out, it.value());
        }
        out += '}';
        return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    throw EncodeError("a value of this kind cannot be written");
}

std::string encode(const Json &value)
{
    std::string out;
    encodeTo(out, value);
    return out;
}

std::string number(double value)
{
    std::string out;
    appendNumber(out, value);
    return out;
}

std::string sha256Hex(std::string_view bytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

// Only counts brackets: it does not match their kinds or notice an unclosed string, so Ok does not
// mean the text will parse. With maxDepth 2, "[[" passes and "[[[" is TooDeep.
TextCheck checkText(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    size_t i = 0;
    const size_t size = text.size();
    while (i < size) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t n = utf8SequenceLength(text, i);
            if (n == 0)
                return TextCheck::NotUtf8;
            i += n;
            continue;
        }
        if (inString) {
            // Skipping the escaped character keeps \" from ending the string. A byte of 0x80 or
            // more after the backslash is not skipped, so that it still goes through the UTF-8
            // check.
            if (c == '\\' && i + 1 < size && static_cast<unsigned char>(text[i + 1]) < 0x80)
                ++i; // the escaped character is skipped with it
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return TextCheck::TooDeep;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        ++i;
    }
    return TextCheck::Ok;
}

} // namespace CanonicalJson
