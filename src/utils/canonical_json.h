#pragma once

// The one deterministic JSON encoder of the catalog file: the writer hashes and writes
// its text, and the reader re-encodes what it decoded to check the digest, so both
// must give the same bytes for the same values.
#include "utils/json.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CanonicalJson {

// A value the encoder cannot write (a real that is not finite, a text that is not
// UTF-8).
class EncodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Members in their order, no whitespace, integers plain, reals by number(), texts
// with only '"', '\' and control characters escaped. Throws EncodeError.
std::string encode(const Json &value);
void encodeTo(std::string &out, const Json &value);

// The shortest text that reads back as the same double, laid out as ECMAScript's
// Number::toString does, with ".0" added when it has neither a point nor an exponent
// (15 -> "15.0", 1e-7 -> "1e-7", 1e21 -> "1e+21", -0 -> "0.0"). Throws EncodeError
// for a value that is not finite.
std::string number(double value);

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// Parses JSON text into the same values as Json::parse (members in their order, a
// repeated member's later value in its first place, non-negative integers unsigned,
// integers out of range as reals, an opening UTF-8 byte-order mark passed over) and
// refuses what it refuses, with fewer allocations: each array and object is made at
// its final size. Nesting deeper than maxDepth is refused too. None when refused.
// `canonical`, when given, tells whether the text is exactly what encode() writes for
// the value.
std::optional<Json> parse(std::string_view text, int maxDepth, bool *canonical = nullptr);

// The length of the well-formed UTF-8 sequence starting at text[i] (1 to 4), or 0.
size_t utf8SequenceLength(std::string_view text, size_t i);

// What a quick pass over a text finds before it is parsed.
enum class TextCheck { Ok, NotUtf8, TooDeep };
// Checks that the text is UTF-8 and that its arrays and objects (outside strings)
// nest at most maxDepth deep, without building anything.
TextCheck checkText(std::string_view text, int maxDepth);

} // namespace CanonicalJson
