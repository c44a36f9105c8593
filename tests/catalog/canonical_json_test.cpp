#include "utils/canonical_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct NumberCase
{
    double value;
    const char *text;
};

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
        EXPECT_EQ(std::strtod(CanonicalJson::number(c.value).c_str(), nullptr), c.value) << c.text;
    }
}

TEST(CanonicalJson, NonFiniteRealsAndBrokenTextAreRefused)
{
    EXPECT_THROW(CanonicalJson::number(std::numeric_limits<double>::infinity()), CanonicalJson::EncodeError);
    EXPECT_THROW(CanonicalJson::encode(Json(std::nan(""))), CanonicalJson::EncodeError);
    EXPECT_THROW(CanonicalJson::encode(Json(std::string("a\xff"))), CanonicalJson::EncodeError);
    // A lone surrogate written as UTF-8 bytes could not be read back.
    EXPECT_THROW(CanonicalJson::encode(Json(std::string("\xed\xa0\x80"))), CanonicalJson::EncodeError);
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
    EXPECT_EQ(encoded, body);
    EXPECT_EQ(CanonicalJson::sha256Hex(encoded), "a32453699af3f17e7da57f1f264482db673fda727b5da3e045c562d773aeceb1");
}

TEST(CanonicalJson, TextCheckFindsBrokenEncodingAndDeepNesting)
{
    using CanonicalJson::TextCheck;
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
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

} // namespace
