// Storing a downloaded table's file into the store: what the rows and their search
// index hold afterwards, whichever way the rows went in.
#include "sync_server_fixture.h"

#include "services/sync/table_download.h"
#include "test_support.h"

#include <QFile>

namespace {

void writeReply(const QString &path, const Json &records)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(records.dump()));
}

// Vouchers b<n> whose numbers are "s<n + 1>z".
Json vouchers(int count)
{
    Json out = Json::array();
    const Json model = sampleTables()["bonds"][0];
    for (int b = 0; b < count; ++b) {
        Json voucher = model;
        voucher["_id"] = "b" + std::to_string(b);
        voucher["serialNo"] = "s" + std::to_string(b + 1) + "z";
        out.push_back(voucher);
    }
    return out;
}

// The vouchers whose search index holds `text`, read through `db`.
qint64 indexed(Database &db, const std::string &text)
{
    return db.scalar("SELECT count(*) FROM bonds_search WHERE bonds_search MATCH ?", Json::array({text})).get<qint64>();
}

bool indexIsWhole(Database &db)
{
    try {
        db.execute("INSERT INTO bonds_search(bonds_search, rank) VALUES ('integrity-check', 1)");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// A connection that searched the vouchers' empty index before their download stores
// them, finds them through it, and keeps the index whole as it writes on: the rows
// written aside and copied in, or written from the reply, are indexed through FTS5's own
// statements, never by writing its tables (a connection keeps what it read of those).
TEST(DownloadedSearchIndex, ASearchBeforeTheDownloadSeesTheIndexAfterIt)
{
    for (const bool aside : {true, false}) {
        SCOPED_TRACE(aside ? "rows written aside" : "rows written from the reply");
        TempSupportDir dir;
        auto db = openMigratedStore(dir.file("sarvo.db"));
        const QString reply = dir.file("bonds.json");
        writeReply(reply, vouchers(3000));
        ASSERT_EQ(indexed(*db, "s2999z"), 0);

        const auto written = aside ? TableDownload::TableAside::start(*db, QStringLiteral("bonds"), reply) : nullptr;
        if (aside)
            ASSERT_TRUE(written && written->rowsOf(reply));
        ASSERT_EQ(TableDownload::storeFile(*db, QStringLiteral("bonds"), reply, written.get()), 3000);
        EXPECT_EQ(indexed(*db, "s2999z"), 1);
        EXPECT_EQ(indexed(*db, "s1z"), 1);
        EXPECT_TRUE(indexIsWhole(*db));

        // A voucher written afterwards, as any SQLite client writes one: the index's
        // trigger takes it, and the downloaded ones stay found.
        db->execute("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, "
                    "price, createdAt) SELECT 'later', 'later77', fromAccount, fromName, toAccount, toName, user, "
                    "userName, type, price, createdAt FROM bonds WHERE id = 'b0'");
        EXPECT_EQ(indexed(*db, "later77"), 1);
        EXPECT_EQ(indexed(*db, "s2999z"), 1);
        EXPECT_EQ(indexed(*db, "s1500z"), 1);
        EXPECT_TRUE(indexIsWhole(*db));
        db->execute("UPDATE bonds SET serialNo = 'renamed88' WHERE id = 'b2998'");
        EXPECT_EQ(indexed(*db, "s2999z"), 0);
        EXPECT_EQ(indexed(*db, "renamed88"), 1);
        EXPECT_TRUE(indexIsWhole(*db));
    }
}
