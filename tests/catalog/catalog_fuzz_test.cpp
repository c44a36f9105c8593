// Damaged catalog files, made from a fixed seed: the reader refuses each with a
// message or accepts it, and its fast JSON reading agrees with the library's; files
// damaged in their content and signed again are imported or refused whole.
#include "catalog_file_fixture.h"
#include "services/import_service.h"
#include "utils/canonical_json.h"

#include <QFile>

#include <array>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The catalog the damage starts from: small, so that many files are read quickly, and
// holding every kind of value the reader meets.
Json fuzzTables()
{
    Json tables = smallTables();
    tables["items"].erase(1);
    tables["items"][0]["units"].erase(1);
    tables["items"][0]["nameEn"] = "W\"at/er\\\t";
    return tables;
}

// Pieces that the damage inserts: structure, escapes, numbers at their limits,
// whitespace, encodings broken and whole.
const std::array<std::string_view, 36> kFuzzPieces = {
    "{",  "}",  "[",  "]",  "\"", "\\", ",",  ":",  " ",  "\n", "\t", "-",
    "0",  "1e400", "-0", "1E2", "0.10", "18446744073709551616", "-9223372036854775809", "null", "true", "\\u00e9",
    "\\ud83d\\ude00", "\\ud800", "\\/", "\\u001F", "\"name\":\"x\",", ",\"id\":7", "\xef\xbb\xbf", "\xc3\xa9", "\xed\xa0\x80",
    "\xff", "[[[[[[[[", "]]]]", "\"checksum\":", "12.0",
};

std::string damaged(const std::string &original, std::mt19937 &random)
{
    std::string text = original;
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    for (int e = 0; e < edits; ++e) {
        const size_t at = std::uniform_int_distribution<size_t>(0, text.size())(random);
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0: // a byte changed
            if (at < text.size())
                text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            break;
        case 1: // bytes taken out
            text.erase(at, std::uniform_int_distribution<size_t>(1, 16)(random));
            break;
        case 2: // a piece put in
        case 3:
            text.insert(at, kFuzzPieces[std::uniform_int_distribution<size_t>(0, kFuzzPieces.size() - 1)(random)]);
            break;
        case 4: // cut short
            text.resize(at);
            break;
        default: { // a stretch repeated elsewhere
            const size_t from = std::uniform_int_distribution<size_t>(0, text.size())(random);
            const std::string stretch = text.substr(from, std::uniform_int_distribution<size_t>(1, 40)(random));
            text.insert(at, stretch);
        }
        }
    }
    return text;
}

// The reader refuses with a message or accepts; the fast reading of the text agrees
// with the library's reading (for one text in five: the library's parser is the slow
// part of this test), and calls the text canonical only when it is.
void readDamaged(const std::string &text, int &accepted, bool compare)
{
    try {
        const Json file = ImportService::verifyText(text);
        EXPECT_TRUE(file.contains("metadata") && file.contains("tables"));
        ++accepted;
    } catch (const std::exception &e) {
        EXPECT_GT(std::string_view(e.what()).size(), 0u);
    } catch (...) {
        ADD_FAILURE() << "refused without a message";
    }
    if (!compare || CanonicalJson::checkText(text, ImportService::kMaxDepth) != CanonicalJson::TextCheck::Ok)
        return;
    bool canonical = false;
    const std::optional<Json> mine = CanonicalJson::parse(text, ImportService::kMaxDepth, &canonical);
    const Json reference = Json::parse(text, nullptr, false);
    ASSERT_EQ(mine.has_value(), !reference.is_discarded()) << text;
    if (!mine)
        return;
    ASSERT_EQ(*mine, reference) << text;
    if (canonical)
        ASSERT_EQ(CanonicalJson::encode(*mine), text);
}

TEST(CatalogFuzz, DamagedFilesAreRefusedWithAMessageOrRead)
{
    std::mt19937 random(20261213);
    const std::string original = signedCatalog(fuzzTables());
    int accepted = 0;
    readDamaged(original, accepted, true);
    ASSERT_EQ(accepted, 1);
    for (int i = 0; i < 100000; ++i) {
        readDamaged(damaged(original, random), accepted, i % 5 == 0);
        if (HasFatalFailure())
            return;
    }
    // Whitespace put in or a repeated member still reads; most damage does not.
    EXPECT_GT(accepted, 1);
    EXPECT_LT(accepted, 50000);
}

// A value that may not belong where the damage puts it.
Json oddValue(std::mt19937 &random)
{
    static const std::array<Json, 14> values = {
        Json(nullptr), Json(true), Json(-1), Json(0), Json(1e300), Json(""), Json("m1"), Json("c1"),
        Json("iu1"), Json("حبة"), Json(std::string(300, 'x')), Json::array(), Json::object(),
        Json::array({Json::object()}),
    };
    return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
}

// A value somewhere in the tables: a list, a row or a member of a row.
Json &somewhere(Json &tables, std::mt19937 &random)
{
    Json *at = &tables;
    for (int depth = 0; depth < 4 && (at->is_object() || at->is_array()) && !at->empty(); ++depth) {
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
            break;
        const size_t n = std::uniform_int_distribution<size_t>(0, at->size() - 1)(random);
        at = at->is_object() ? &std::next(at->begin(), static_cast<std::ptrdiff_t>(n)).value() : &(*at)[n];
    }
    return *at;
}

Json damagedContent(std::mt19937 &random)
{
    Json tables = smallTables();
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
        tables["item_units"] = Json::array({tables["items"][0]["units"][1], tables["items"][1]["units"][0]});
    const int edits = std::uniform_int_distribution<int>(1, 3)(random);
    for (int e = 0; e < edits; ++e) {
        Json &at = somewhere(tables, random);
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            at = oddValue(random);
            break;
        case 1: // a member taken out
            if (at.is_object() && !at.empty())
                at.erase(std::next(at.begin(), std::uniform_int_distribution<std::ptrdiff_t>(0, std::ptrdiff_t(at.size()) - 1)(random)));
            break;
        case 2: // a member or an element added
            if (at.is_object())
                at[std::uniform_int_distribution<int>(0, 1)(random) ? "bogus" : "syncStatus"] = oddValue(random);
            else if (at.is_array())
                at.push_back(std::uniform_int_distribution<int>(0, 1)(random) && !at.empty() ? at[0] : oddValue(random));
            break;
        default: // a row twice
            if (at.is_array() && !at.empty())
                at.push_back(at[0]);
        }
    }
    return tables;
}

struct StoreCounts
{
    std::array<qint64, 5> rows;
    bool operator==(const StoreCounts &) const = default;
};

TEST(CatalogFuzz, DamagedContentSignedAgainIsImportedOrRefusedWhole)
{
    std::mt19937 random(13122026);
    CatalogFileStore s;
    const char *const tables[] = {"units", "categories", "items", "item_units", "sync_queue"};
    const auto counts = [&] {
        StoreCounts c;
        for (size_t t = 0; t < c.rows.size(); ++t)
            c.rows[t] = s.rows(tables[t]);
        return c;
    };
    const ConflictResolution rules[] = {ConflictResolution::skip, ConflictResolution::keepBoth,
                                        ConflictResolution::replace};
    int imported = 0;
    for (int i = 0; i < 1000; ++i) {
        const QString path = writeFile(s.dir.path(), QStringLiteral("fuzz.qpos"), signedCatalog(damagedContent(random)));
        const ConflictResolution rule = rules[i % 3];
        const StoreCounts before = counts();
        const ImportResult r = s.import(rule, path);
        const StoreCounts after = counts();
        if (!r.isSuccess) {
            EXPECT_FALSE(r.message.value_or(QString()).isEmpty()) << i;
            EXPECT_EQ(after, before) << i << ": a refused file wrote " << r.message.value_or(QString()).toStdString();
            continue;
        }
        ++imported;
        for (const QString &error : r.errors)
            EXPECT_TRUE(error.startsWith(QLatin1String("Unit ")) || error.startsWith(QLatin1String("Category "))
                        || error.startsWith(QLatin1String("Item ")) || error.startsWith(QLatin1String("ItemUnit ")))
                << error.toStdString();
        // Without "replace" the new rows are the imported ones; "replace" updates the
        // stored duplicates in place and counts them among the imported, never deleting
        // a unit or a category.
        if (rule == ConflictResolution::replace) {
            EXPECT_GE(after.rows[0], before.rows[0]) << i;
            EXPECT_LE(after.rows[0] - before.rows[0], r.unitsImported) << i;
            EXPECT_GE(after.rows[1], before.rows[1]) << i;
            EXPECT_LE(after.rows[1] - before.rows[1], r.categoriesImported) << i;
        } else {
            EXPECT_EQ(after.rows[0] - before.rows[0], r.unitsImported) << i;
            EXPECT_EQ(after.rows[1] - before.rows[1], r.categoriesImported) << i;
            EXPECT_EQ(after.rows[2] - before.rows[2], r.itemsImported) << i;
            EXPECT_EQ(after.rows[3] - before.rows[3], r.itemUnitsImported) << i;
        }
    }
    // Most damage leaves rows to import.
    EXPECT_GT(imported, 500);
}

} // namespace
