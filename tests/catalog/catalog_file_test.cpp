#include "catalog_file_fixture.h"
#include "services/import_service.h"
#include "utils/canonical_json.h"

#include <QFile>

#include <functional>

namespace {

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The file with every token on a line of its own, indented: the whitespace changes,
// the values do not.
std::string reindented(const std::string &text)
{
    return Json::parse(text).dump(4);
}

struct ReaderCase
{
    const char *name;
    std::function<std::string(const std::string &)> edit;
    const char *message; // empty: accepted
};

TEST(CatalogFileReader, AcceptsOnlyUntouchedContent)
{
    CatalogStore store;
    const TempSupportDir &dir = store.dir;
    ImportService reader(*store.svc);
    const std::string good = signedCatalog(smallTables());
    const std::string digest = good.substr(good.size() - 66, 64);
    const ReaderCase cases[] = {
        {"as written", [](const std::string &t) { return t; }, ""},
        {"re-indented", reindented, ""},
        {"upper-case digest",
         [&](const std::string &t) { return replaced(t, digest, QString::fromStdString(digest).toUpper().toStdString()); },
         "File corrupted: checksum mismatch"},
        {"12.0 written as 12", [](const std::string &t) { return replaced(t, "\"qty\":12.0", "\"qty\":12"); },
         "File corrupted: checksum mismatch"},
        {"a count edited", [](const std::string &t) { return replaced(t, "\"itemsCount\":3", "\"itemsCount\":4"); },
         "File corrupted: checksum mismatch"},
        {"members reordered",
         [](const std::string &t) {
             return replaced(t, R"("version":"1.0","exportedAt":"2026-12-13T09:05:00.000")",
                             R"("exportedAt":"2026-12-13T09:05:00.000","version":"1.0")");
         },
         "File corrupted: checksum mismatch"},
        {"checksum null", [&](const std::string &t) { return replaced(t, "\"" + digest + "\"", "null"); },
         "Invalid file: missing checksum"},
        {"no checksum", [&](const std::string &t) { return replaced(t, ",\"checksum\":\"" + digest + "\"", ""); },
         "Invalid file: missing checksum"},
        {"no tables",
         [](const std::string &) {
             Json body = Json::object();
             body["metadata"] = Json{{"version", "1.0"}};
             const std::string text = CanonicalJson::encode(body);
             return text.substr(0, text.size() - 1) + ",\"checksum\":\"" + CanonicalJson::sha256Hex(text) + "\"}";
         },
         "Invalid file structure"},
        {"empty", [](const std::string &) { return std::string(); }, "Invalid file format: not a valid JSON file"},
        {"cut", [](const std::string &t) { return t.substr(0, t.size() / 2); },
         "Invalid file format: not a valid JSON file"},
        {"nested too deep",
         [](const std::string &t) { return replaced(t, "\"image\":null", "\"image\":" + std::string(70, '[') + std::string(70, ']')); },
         "Invalid file format: not a valid JSON file"},
        {"not UTF-8", [](const std::string &t) { return replaced(t, "Water", "W\xe4ter"); },
         "Invalid file encoding: the file is not UTF-8 text"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = writeFile(dir.path(), QStringLiteral("f%1.qpos").arg(++n), c.edit(good));
        if (*c.message == '\0') {
            EXPECT_NO_THROW({
                const Json file = reader.readQposFile(path);
                EXPECT_EQ(file["tables"]["items"].size(), 3u);
            }) << c.name;
            continue;
        }
        try {
            reader.readQposFile(path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CatalogFileError &e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(CatalogFileReader, RefusesMissingLargeAndNonObjectFiles)
{
    CatalogStore store;
    const TempSupportDir &dir = store.dir;
    ImportService reader(*store.svc);
    try {
        reader.readQposFile(dir.file("absent.qpos"));
        ADD_FAILURE();
    } catch (const CatalogFileError &e) {
        EXPECT_STREQ(e.what(), "File does not exist");
    }

    QFile big(dir.file("big.qpos"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(ImportService::kMaxFileBytes + 1)); // sparse: nothing is written
    big.close();
    try {
        reader.readQposFile(big.fileName());
        ADD_FAILURE();
    } catch (const CatalogFileError &e) {
        EXPECT_STREQ(e.what(), "File is too large");
    }

    const QString array = writeFile(dir.path(), QStringLiteral("array.qpos"), "[1,2]");
    try {
        reader.readQposFile(array);
        ADD_FAILURE();
    } catch (const CatalogFileError &) {
        ADD_FAILURE() << "a top level that is not an object is a type error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("type error"), std::string::npos);
    }
}

TEST(CatalogFileReader, MetadataIsTheHeader)
{
    CatalogStore store;
    const QString path = writeFile(store.dir.path(), QStringLiteral("f.qpos"), signedCatalog(smallTables()));
    const ExportMetadata m = ImportService(*store.svc).getMetadata(path);
    EXPECT_EQ(m.version, QStringLiteral("1.0"));
    EXPECT_EQ(m.shopName, QStringLiteral("متجر"));
    EXPECT_EQ(m.exportedAt, QDateTime(QDate(2026, 12, 13), QTime(9, 5)));
    EXPECT_EQ(m.itemsCount, 3);
    EXPECT_EQ(m.itemUnitsCount, 3);
}

} // namespace
