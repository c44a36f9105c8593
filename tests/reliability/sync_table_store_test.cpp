// Storing a table the server sent: a large reply stored whole or not at all and never
// doubled, vouchers written aside as the store itself writes them, an empty table kept as
// one with rows is, and each record cut from the reply's text exactly.
#include "shop_records.h"

#include "models/fields.h"
#include "services/database_service.h"
#include "services/sync/table_download.h"
#include "test_support.h"
#include "utils/plain_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Writes `records` as one JSON array to `path`, optionally cut short after `cutAt` bytes.
void writeReply(const QString &path, const Json &records, qint64 cutAt = -1)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = QByteArray::fromStdString(records.dump());
    if (cutAt >= 0)
        text.truncate(cutAt);
    f.write(text);
}

// Why storing the reply at `path` into `table` failed ("stored" when it did not).
std::string storeFailure(Database &db, const char *table, const QString &path)
{
    try {
        TableDownload::storeFile(db, QString::fromLatin1(table), path);
    } catch (const RecordFormatError &e) {
        return e.what();
    }
    return "stored";
}

Json purchases(int count, int from = 0)
{
    Json out = Json::array();
    const Json model = shopTables()["purchases"][0];
    for (int p = from; p < from + count; ++p) {
        Json purchase = model;
        purchase["_id"] = "pu" + std::to_string(p);
        purchase["invoiceNo"] = std::to_string(p + 1);
        purchase["items"][0]["invoiceId"] = "pu" + std::to_string(p);
        out.push_back(purchase);
    }
    return out;
}

} // namespace

// A large reply is read on one thread and written on another: a refused record or a
// reply cut short anywhere (also far past the first records written) stores nothing of
// the table, and lines are never doubled, neither by a second download nor by a record
// that the reply holds twice (such a reply is refused whole).
TEST(SyncTableStore, ALargeReplyIsStoredWholeOrNotAtAllAndNeverDoubled)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("reply.json");

    Json broken = purchases(3000);
    broken[2500].erase("items"); // refused by the reader
    writeReply(reply, broken);
    EXPECT_THROW(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), RecordFormatError);
    EXPECT_EQ(rows(*db, "purchases"), 0);
    EXPECT_EQ(rows(*db, "purchases_items"), 0);

    const Json good = purchases(3000);
    for (const qint64 cut : {qint64(1), qint64(good.dump().size() / 2), qint64(good.dump().size() - 1)}) {
        writeReply(reply, good, cut);
        EXPECT_THROW(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), RecordFormatError) << cut;
        EXPECT_EQ(rows(*db, "purchases"), 0) << cut;
        EXPECT_EQ(rows(*db, "purchases_items"), 0) << cut;
    }

    // The same purchase twice in one reply, into an empty table: the reply is refused
    // whole (a second copy would silently replace the first).
    Json twice = purchases(3000);
    twice.push_back(twice[10]);
    writeReply(reply, twice);
    EXPECT_EQ(storeFailure(*db, "purchases", reply), "Repeated record pu10");
    EXPECT_EQ(rows(*db, "purchases"), 0);
    EXPECT_EQ(rows(*db, "purchases_items"), 0);
    writeReply(reply, purchases(3000));
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), 3000);
    EXPECT_EQ(rows(*db, "purchases"), 3000);
    EXPECT_EQ(rows(*db, "purchases_items"), 3000);

    // Downloaded again, with more records.
    writeReply(reply, purchases(3500));
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("purchases"), reply), 3500);
    EXPECT_EQ(rows(*db, "purchases"), 3500);
    EXPECT_EQ(rows(*db, "purchases_items"), 3500);

    // Downloaded again with a record twice: found in a table that holds rows too, and
    // the rows of the earlier download stay.
    twice = purchases(3600);
    twice.push_back(twice[3550]);
    writeReply(reply, twice);
    EXPECT_EQ(storeFailure(*db, "purchases", reply), "Repeated record pu3550");
    EXPECT_EQ(rows(*db, "purchases"), 3500);
    EXPECT_EQ(rows(*db, "purchases_items"), 3500);
}

namespace {

// The store's definition of `table`'s indexes and triggers, by name.
std::map<std::string, std::string> definitionsOn(Database &db, const std::string &table)
{
    std::map<std::string, std::string> out;
    auto st = db.prepare("SELECT name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                         "AND sql IS NOT NULL");
    st.bind(1, std::string_view(table));
    while (st.step())
        out[st.stdText(0)] = st.stdText(1);
    return out;
}

// Vouchers b<n> whose numbers are "s<n + 1>z".
Json vouchers(int count)
{
    Json out = Json::array();
    const Json model = shopTables()["bonds"][0];
    for (int b = 0; b < count; ++b) {
        Json voucher = model;
        voucher["_id"] = "b" + std::to_string(b);
        voucher["serialNo"] = "s" + std::to_string(b + 1) + "z";
        out.push_back(voucher);
    }
    return out;
}

// The vouchers whose search index holds `text`.
qint64 indexed(Database &db, const std::string &text)
{
    return db.scalar("SELECT count(*) FROM bonds_search WHERE bonds_search MATCH ?", Json::array({text})).get<qint64>();
}

void expectIndexMatchesRows(Database &db)
{
    EXPECT_NO_THROW(db.execute("INSERT INTO bonds_search(bonds_search, rank) VALUES ('integrity-check', 1)"));
}

} // namespace

// The vouchers written aside from the reply and copied in are the rows, indexes and
// search index the store writes from the reply itself: the same rows under the same
// row numbers, every index whole, the same texts, kept in step by the triggers
// afterwards, also through a connection that read the empty index before. A refused
// reply stores nothing and frees its scratch file at once; rows written from another
// reply are not taken (the search index is then made from the rows).
TEST(SyncTableStore, VouchersWrittenAsideAreWhatTheStoreWritesFromTheirReply)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const auto definition = definitionsOn(*db, "bonds");
    ASSERT_EQ(definition.count("bonds_search_insert"), 1u);
    ASSERT_EQ(definition.count("idx_bonds_search"), 1u);
    EXPECT_EQ(indexed(*db, "2999z"), 0);

    const QString reply = dir.file("reply.json");
    const QString other = dir.file("other.json");
    // Refused: nothing stored, the indexes and triggers as they were.
    Json twice = vouchers(3000);
    twice.push_back(twice[10]);
    writeReply(reply, twice);
    {
        const auto aside = TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply);
        EXPECT_FALSE(aside->rowsOf(reply));
        // Its scratch file is gone already.
        EXPECT_FALSE(QFile::exists(aside->scratchPath()));
        EXPECT_THROW(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, aside.get()), RecordFormatError);
    }
    EXPECT_EQ(rows(*db, "bonds"), 0);
    EXPECT_EQ(definitionsOn(*db, "bonds"), definition);

    writeReply(reply, vouchers(3000));
    {
        const auto aside = TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply);
        ASSERT_TRUE(aside);
        EXPECT_TRUE(aside->rowsOf(reply));
        EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, aside.get()), 3000);
    }
    EXPECT_EQ(definitionsOn(*db, "bonds"), definition);
    expectIndexMatchesRows(*db);
    EXPECT_EQ(db->scalar("PRAGMA integrity_check"), "ok");
    auto direct = openMigratedStore(dir.file("direct.db"));
    EXPECT_EQ(TableDownload::storeFile(*direct, QStringLiteral("bonds"), reply), 3000);
    // Every column but the time each row was converted at.
    const std::string everyRow = "SELECT rowid, id, serialNo, fromAccount, fromName, toAccount, toName, user, "
                                 "userName, type, price, note, createdAt, syncStatus FROM bonds ORDER BY rowid";
    EXPECT_EQ(db->query(everyRow), direct->query(everyRow));
    const std::string byIndex = "SELECT rowid FROM bonds INDEXED BY idx_bonds_serialNo ORDER BY serialNo";
    EXPECT_EQ(db->query(byIndex), direct->query(byIndex));
    EXPECT_EQ(indexed(*db, "2999z"), 1);
    EXPECT_EQ(indexed(*db, "2998z"), 1);
    // Kept in step by its triggers afterwards.
    db->execute("UPDATE bonds SET serialNo = 'renamed77' WHERE id = 'b2997'");
    EXPECT_EQ(indexed(*db, "2998z"), 0);
    EXPECT_EQ(indexed(*db, "2999z"), 1);
    EXPECT_EQ(indexed(*db, "renamed77"), 1);
    expectIndexMatchesRows(*db);

    // An index built from another reply than the one stored is not taken.
    auto fresh = openMigratedStore(dir.file("fresh.db"));
    writeReply(other, vouchers(2999));
    {
        const auto aside = TableDownload::TableAside::start(*fresh, QStringLiteral("bonds"), other);
        EXPECT_FALSE(aside->rowsOf(reply));
        EXPECT_EQ(TableDownload::storeFile(*fresh, QStringLiteral("bonds"), reply, aside.get()), 3000);
    }
    EXPECT_EQ(definitionsOn(*fresh, "bonds"), definition);
    expectIndexMatchesRows(*fresh);
    EXPECT_EQ(indexed(*fresh, "2999z"), 1);

    // A scratch file gone before the copy: the rows are written from the reply.
    auto lost = openMigratedStore(dir.file("lost.db"));
    {
        const auto aside = TableDownload::TableAside::start(*lost, QStringLiteral("bonds"), reply);
        ASSERT_TRUE(aside->rowsOf(reply));
        ASSERT_TRUE(QFile::remove(aside->scratchPath()));
        EXPECT_EQ(TableDownload::storeFile(*lost, QStringLiteral("bonds"), reply, aside.get()), 3000);
    }
    EXPECT_EQ(lost->query(everyRow), direct->query(everyRow));
    EXPECT_EQ(definitionsOn(*lost, "bonds"), definition);
    expectIndexMatchesRows(*lost);
    EXPECT_EQ(indexed(*lost, "2999z"), 1);
}

// An empty table takes plain INSERTs, a table that holds rows INSERT OR REPLACE: both
// keep the same rows, also where a record meets another one on a unique index the
// reply is not checked for (two periods of the same dates: the later one is kept).
TEST(SyncTableStore, AnEmptyTableKeepsWhatATableWithRowsKeeps)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("reply.json");
    auto period = [](const char *id, const char *year) {
        return Json{{"_id", id},
                    {"periodName", year},
                    {"status", "open"},
                    {"startDate", std::string(year) + "-01-01T00:00:00.000"},
                    {"endDate", std::string(year) + "-12-31T23:59:59.000"},
                    {"createdAt", "2024-01-01T00:00:00.000"},
                    {"totalRevenue", 0},
                    {"totalExpenses", 0},
                    {"netIncome", 0},
                    {"totalAssets", 0},
                    {"totalLiabilities", 0},
                    {"totalEquity", 0},
                    {"isYearEnd", 0}};
    };
    writeReply(reply, Json::array({period("fp1", "2024"), period("fp2", "2024"), period("fp3", "2025")}));
    auto kept = [&] {
        return db->query("SELECT id, periodName, startDate, endDate, status FROM financial_periods ORDER BY id");
    };
    ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("financial_periods"), reply), 3);
    const std::vector<Json> intoEmpty = kept();
    ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("financial_periods"), reply), 3);
    EXPECT_EQ(kept(), intoEmpty);
    ASSERT_EQ(intoEmpty.size(), size_t(2));
    EXPECT_EQ(intoEmpty[0]["id"], "fp2");
}

// A reply is cut into its records by its text before each record is read: texts that
// hold brackets, braces, quotes and backslashes (also where the file is read in two
// slices, 1 MiB each, between a backslash and what it escapes), a byte-order mark and
// whitespace anywhere between the values are read as any JSON reader reads them; a
// malformed reply is refused with its reason and stores nothing.
TEST(SyncTableStore, ARepliesRecordsAreCutFromItsTextExactly)
{
    TempSupportDir dir;
    auto db = openMigratedStore(dir.file("sarvo.db"));
    const QString reply = dir.file("reply.json");
    auto writeText = [&](const std::string &text) {
        QFile f(reply);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
    };
    auto storedNames = [&] {
        std::map<std::string, std::string> names;
        for (const Json &row : db->query("SELECT id, name FROM units"))
            names[row["id"].get<std::string>()] = row["name"].get<std::string>();
        return names;
    };

    const std::vector<std::string> tricky{"a}b", "]", "{[\"x\"]}", "back\\slash\\", "\\\"}", "وحدة \"كبيرة\"", "\t\n"};
    Json units = Json::array();
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 24000; ++i) {
        const std::string id = "un" + std::to_string(i);
        const std::string name = tricky[size_t(i) % tricky.size()] + std::to_string(i);
        units.push_back(Json{{"_id", id}, {"name", name}, {"nameEn", Json(nullptr)}});
        expected[id] = PlainText::clean(name); // a name is kept without its control characters
    }
    const std::string compact = units.dump();
    ASSERT_GT(compact.size(), size_t(1) << 20);
    // A backslash as the last byte of the first slice, then as the first of the second.
    const size_t slice = size_t(1) << 20;
    const size_t backslash = compact.rfind('\\', slice - 2);
    for (const size_t at : {slice - 1, slice}) {
        SCOPED_TRACE(at);
        std::string text = compact;
        text.insert(1, at - backslash, ' ');
        ASSERT_EQ(text[at], '\\');
        writeText(text);
        db->exec("DELETE FROM units");
        EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 24000);
        EXPECT_EQ(storedNames(), expected);
    }
    db->exec("DELETE FROM units");
    writeText("\xEF\xBB\xBF \n" + units.dump(2) + "\r\n");
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 24000);
    EXPECT_EQ(storedNames(), expected);

    db->exec("DELETE FROM units");
    const std::string one = R"({"_id":"u1","name":"a"})";
    struct Case
    {
        std::string text;
        const char *error;
    };
    const std::vector<Case> cases{
        {"", "the reply is not valid JSON"},
        {"  ", "the reply is not valid JSON"},
        {one, "the reply is not a JSON array of records"},
        {"5", "the reply is not a JSON array of records"},
        {"x", "the reply is not valid JSON"},
        {"[1]", "a record of the reply is not a JSON object"},
        {"[" + one + ",\"u2\"]", "a record of the reply is not a JSON object"},
        {"[" + one + ",[" + one + "]]", "a record of the reply is not a JSON object"},
        {"[" + one + ",]", "the reply is not valid JSON"},
        {"[," + one + "]", "the reply is not valid JSON"},
        {"[" + one + " " + one + "]", "the reply is not valid JSON"},
        {"[" + one + "] x", "the reply is not valid JSON"},
        {"[" + one + "][]", "the reply is not valid JSON"},
        {"[" + one, "the reply is not valid JSON"},
        {"[" + one + ",", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a\"}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a\x"}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a" "b"}])", "the reply is not valid JSON"},
        {R"([{"_id":"u1","name":"a"]])", "the reply is not valid JSON"},
        {"[{\"_id\":\"u1\",\"name\":\"\xC3\x28\"}]", "the reply is not valid JSON"},
        {"\xEF\xBB[]", "the reply is not valid JSON"},
        {"[" + one + ",{\"_id\":\"u2\",\"deep\":" + std::string(63, '[') + std::string(63, ']') + "}]",
         "the reply nests deeper than 64 levels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        writeText(c.text);
        EXPECT_EQ(storeFailure(*db, "units", reply), c.error);
        EXPECT_EQ(rows(*db, "units"), 0);
    }
    // Nested to the limit and no further, and an empty reply, are stored.
    writeText("[" + one + ",{\"_id\":\"u2\",\"name\":\"b\",\"deep\":" + std::string(62, '[') + std::string(62, ']')
              + "}]");
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 2);
    writeText(" [ ] ");
    EXPECT_EQ(TableDownload::storeFile(*db, QStringLiteral("units"), reply), 0);
}
