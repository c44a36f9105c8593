/*
 * Pins down the canonical JSON encoding byte for byte, because digests are taken over the encoded
 * text and one differing byte changes them. The tests go from single numbers and texts to whole
 * values, then to the digest of a complete catalog body. The reading side is held against the JSON
 * library's own parser: both must accept the same texts and give the same values. The reader also
 * reports whether its input was already canonical, and that answer is checked against encoding the
 * result again.
 */
#include "utils/canonical_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

struct NumberCase
{
    double value;
    const char *text;
};

// The layout is the one ECMAScript uses for numbers: plain digits from 1e-6 up to just below 1e21,
// an exponent outside that range. Whole numbers in plain layout also get ".0", so 15 becomes
// "15.0" and stays a real when read back, while 1e21 becomes "1e+21" without it.
TEST(CanonicalJson, RealsAreShortestInEcmaScriptLayoutWithPointZero)
{
    const NumberCase cases[] = {
        {15, "15.0"},
        {1e-5, "0.00001"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {1.234e-8, "1.234e-8"},
        {1e16, "10000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {-0.0, "0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {12.75, "12.75"},
        {0.5, "0.5"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CanonicalJson::number(c.value), c.text) << c.text;
        // The shortest text must still read back as the same double. Negative zero is written
        // "0.0" and passes too, since -0.0 == 0.0.
        EXPECT_EQ(std::strtod(CanonicalJson::number(c.value).c_str(), nullptr), c.value) << c.text;
    }
}

TEST(CanonicalJson, NonFiniteRealsAndBrokenTextAreRefused)
{
    EXPECT_THROW(CanonicalJson::number(std::numeric_limits<double>::infinity()), CanonicalJson::EncodeError);
    EXPECT_THROW(CanonicalJson::encode(Json(std::nan(""))), CanonicalJson::EncodeError);
    // The byte 0xff cannot occur anywhere in UTF-8.
    EXPECT_THROW(CanonicalJson::encode(Json(std::string("a\xff"))), CanonicalJson::EncodeError);
    // A lone surrogate written as UTF-8 bytes could not be read back.
    EXPECT_THROW(CanonicalJson::encode(Json(std::string("\xed\xa0\x80"))), CanonicalJson::EncodeError);
    // An overlong form: two bytes for "/", which UTF-8 requires to be written as one.
    EXPECT_THROW(CanonicalJson::encode(Json(std::string("\xc0\xaf"))), CanonicalJson::EncodeError);
}

TEST(CanonicalJson, TextsEscapeOnlyQuoteBackslashAndControls)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b", R"("a\"b")"},
        {"back\\slash", R"("back\\slash")"},
        {"a/b", R"("a/b")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"\x7f", "\"\x7f\""},
        {"متجر 😀", "\"متجر 😀\""},
    };
    for (const auto &[text, encoded] : cases)
        EXPECT_EQ(CanonicalJson::encode(Json(text)), encoded);
}

TEST(CanonicalJson, ValuesKeepOrderAndKindWithoutWhitespace)
{
    // "z" must stay ahead of "a", so keys are not sorted. 1E2 is a real and comes out as 100.0,
    // while -3 and 18446744073709551615, the largest unsigned 64-bit value, remain integers.
    const Json value = Json::parse(R"({ "z" : 1, "a" : [ 2.0, -3, null, true, false, 1E2, 18446744073709551615 ],
        "m" : { "k" : "v" , "e": {} , "l": [] } })");
    EXPECT_EQ(CanonicalJson::encode(value),
              R"({"z":1,"a":[2.0,-3,null,true,false,100.0,18446744073709551615],"m":{"k":"v","e":{},"l":[]}})");
}

TEST(CanonicalJson, CatalogBodyHashesToItsKnownDigest)
{
    const std::string body =
        R"({"metadata":{"version":"1.0","exportedAt":"2026-12-13T09:05:00.000","deviceUuid":"d1","shopName":"متجر",)"
        R"("categoriesCount":0,"itemsCount":0,"itemUnitsCount":0,"unitsCount":1},"tables":{"categories":[],"items":[],)"
        R"("units":[{"id":"m1","name":"حبة","nameEn":null,"syncStatus":0,"lastModified":"2026-12-13T09:00:00.000"}]}})";
    const std::string encoded = CanonicalJson::encode(Json::parse(body));
    // The body is already canonical, so encoding must return it unchanged. Checking this before
    // the digest tells an encoding change from a hashing change when the test fails.
    EXPECT_EQ(encoded, body);
    EXPECT_EQ(CanonicalJson::sha256Hex(encoded), "a32453699af3f17e7da57f1f264482db673fda727b5da3e045c562d773aeceb1");
}

TEST(CanonicalJson, TextCheckFindsBrokenEncodingAndDeepNesting)
{
    using CanonicalJson::TextCheck;
    // A depth of 3 gives "[[[]]]".
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit itself is allowed: 64 levels pass and 65 do not. In the second broken text, 0xd8
    // opens a two-byte sequence, but a quote follows where its continuation byte belongs. A
    // leading byte-order mark is accepted.
    const std::pair<std::string, TextCheck> cases[] = {
        {nested(64), TextCheck::Ok},
        {nested(65), TextCheck::TooDeep},
        // Brackets inside texts (escaped quotes too) do not count.
        {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", TextCheck::Ok},
        {"{\"a\":\"حبة\"}", TextCheck::Ok},
        {"{\"a\":\"\xff\"}", TextCheck::NotUtf8},
        {"{\"a\":\"\xd8\"}", TextCheck::NotUtf8},
        {"\xef\xbb\xbf{}", TextCheck::Ok},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(CanonicalJson::checkText(text, 64), expected) << text.substr(0, 40);
}

// A false flag covers two outcomes: the text is refused, or it parses but would be encoded
// differently.
struct ParseCase
{
    std::string text;
    bool canonical; // meaningful when the text parses
};

// The reader gives what the library's parser gives, refuses what it refuses, and
// knows when the text is exactly the canonical encoding of what it read.
TEST(CanonicalJson, ParseAgreesWithTheLibraryAndKnowsCanonicalText)
{
    const ParseCase cases[] = {
        {R"({"a":1,"b":[2.5,-3,null,true,false,"x"],"c":{}})", true},
        {R"({ "a" : 1 })", false},
        {"\xef\xbb\xbf{\"a\":1}", false},     // byte-order mark passed over
        {"\xef\xbb{}", false},                   // a partial one refused
        {R"({"a":1,"a":2,"b":3})", false},       // the later value, first place
        {R"(["\u00e9","\ud83d\ude00","\/"])", false},
        {R"(["\u001f","\u0000","\b\t\n\f\r\"\\"])", true},
        {R"(["\u001F"])", false},
        {R"(["\u0008"])", false},
        {R"(["\ud800"])", false},              // refused: a high surrogate alone
        {R"(["\udc00x"])", false},             // refused: a low surrogate alone
        {R"([-0,0,-0.0,1E2,1e2,0.10,1.0,100.0])", false},
        {R"([1e400])", false},                  // refused: not finite
        {R"([1e-400,5e-324])", false},
        {R"([18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809])", false},
        {R"([01])", false},
        {R"([1.])", false},
        {R"([.5])", false},
        {R"([-])", false},
        {R"({"a":1,})", false},
        {R"([1,])", false},
        {R"({"a" 1})", false},
        {"[\"a\nb\"]", false},                   // a raw control character
        {"[\"\xed\xa0\x80\"]", false},           // not UTF-8
        {R"(nul)", false},
        {R"(true false)", false},
        {"", false},
        {"  ", false},
        {R"("text")", true},
        {R"(12.75)", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        bool canonical = false;
        const std::optional<Json> mine = CanonicalJson::parse(c.text, 64, &canonical);
        // With exceptions turned off, the library marks a text it refuses as discarded, so
        // refusals can be compared like results.
        const Json reference = Json::parse(c.text, nullptr, false);
        ASSERT_EQ(mine.has_value(), !reference.is_discarded());
        if (!mine)
            continue;
        // The library's equality treats 1 and 1.0 as equal, which is why the dumps are compared as
        // well further down.
        EXPECT_EQ(*mine, reference);
        // The flag is checked twice: against its definition, encoding the value again, and against
        // the table, so a shared mistake in reader and encoder still shows.
        EXPECT_EQ(CanonicalJson::encode(*mine) == c.text, canonical);
        EXPECT_EQ(canonical, c.canonical);
        // The kinds too: unsigned, signed and real stay apart.
        EXPECT_EQ(mine->dump(), reference.dump());
    }
    // Deeper than allowed is refused.
    EXPECT_TRUE(CanonicalJson::parse(std::string(64, '[') + std::string(64, ']'), 64));
    EXPECT_FALSE(CanonicalJson::parse(std::string(65, '[') + std::string(65, ']'), 64));
}

TEST(CanonicalJson, LargeObjectsFindRepeatedKeys)
{
    std::string text = "{";
    // Writes k0 to k99, each with its own number as value. The comma after the last one leads into
    // the repeated keys.
    for (int i = 0; i < 100; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k7\":700,\"k70\":7000}";
    const std::optional<Json> mine = CanonicalJson::parse(text, 64);
    ASSERT_TRUE(mine);
    EXPECT_EQ(*mine, Json::parse(text));
    // k7 and k70 are replaced, not added: the count stays at 100 and k70 goes from 70 to 7000.
    EXPECT_EQ(mine->size(), 100u);
    EXPECT_EQ((*mine)["k70"], 7000);
}

} // namespace
