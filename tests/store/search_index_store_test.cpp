// The store's search indexes through the store's own file layer ("unix-excl": the log's
// index in this process's memory). A disk that fills while items are written refuses
// what it could not hold and leaves the store and its indexes sound, with every item
// stored before and after found by the search, also once reopened; and a search just
// before a write hides nothing of the write afterwards, on its connection or another.
#include "test_support.h"

#include "models/item.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/text_search.h"
#include "services/store_access.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sqlite3.h>

namespace {

// Write calls of SQLite's file layers (every "unix" layer, "unix-excl" too, goes through
// the same system calls): after `skip` more writes, each one fails for lack of space until
// the disk is given back, as on a disk that fills up.
class FillingDisk
{
public:
    FillingDisk()
    {
        m_vfs = sqlite3_vfs_find(StoreAccess::kFileLayer);
        m_call = m_vfs->xGetSystemCall(m_vfs, "pwrite64") ? "pwrite64" : "pwrite";
        s_real = m_vfs->xGetSystemCall(m_vfs, m_call);
        m_vfs->xSetSystemCall(m_vfs, m_call, reinterpret_cast<sqlite3_syscall_ptr>(&write));
    }
    ~FillingDisk()
    {
        m_vfs->xSetSystemCall(m_vfs, m_call, s_real);
        s_left = -1;
    }
    void fillAfter(int skip)
    {
        s_left = skip;
        s_failed = 0;
    }
    void giveBack() { s_left = -1; }
    int failed() const { return s_failed; }

private:
    static ssize_t write(int fd, const void *data, size_t size, off_t offset)
    {
        if (s_left == 0) {
            ++s_failed;
            errno = ENOSPC;
            return -1;
        }
        if (s_left > 0)
            --s_left;
        return reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(s_real)(fd, data, size, offset);
    }

    sqlite3_vfs *m_vfs = nullptr;
    const char *m_call = nullptr;
    static inline sqlite3_syscall_ptr s_real = nullptr;
    static inline int s_left = -1;
    static inline int s_failed = 0;
};

// The store's pages and every search index pass SQLite's checks (an index's check with
// rank 1 compares it with its table's rows too).
void expectSound(Database &db)
{
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    for (const TextSearch::Index &index : TextSearch::indexes()) {
        const std::string name = TextSearch::indexName(index.table);
        EXPECT_NO_THROW(db.execute("INSERT INTO " + name + "(" + name + ", rank) VALUES ('integrity-check', 1)"))
            << name;
    }
}

const QStringList kItemColumns = {QStringLiteral("name"), QStringLiteral("nameEn"), QStringLiteral("categoryName")};

// The ids of the items a list search for `text` finds on `db`, narrowed by the index.
QStringList found(Database &db, const QString &text)
{
    const Filter filter = Filters::documentsFound(&db, "items", text, kItemColumns, std::nullopt, std::nullopt);
    QStringList ids;
    for (const Json &row : db.query(Query::select("items", filter, {}, "id") + " ORDER BY id", filter.args))
        ids.append(QString::fromStdString(row["id"].get<std::string>()));
    return ids;
}

Item item(const QString &id, const QString &name)
{
    Item made;
    made.id = id;
    made.name = name;
    made.nameEn = QStringLiteral("Stored %1 %2").arg(id, QString(40, QLatin1Char('x')));
    made.categoryName = QStringLiteral("فئة %1").arg(id);
    made.type = QStringLiteral("item");
    made.unit = id + QStringLiteral("-piece");
    return made;
}

TEST(SearchIndexStore, AFillingDiskLeavesTheIndexesSoundAndLosesNothingStored)
{
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("sarvo.db"));
    auto svc = DatabaseService::open(nullptr, path);
    Database &db = svc->database();
    ASSERT_TRUE(TextSearch::available());
    QStringList stored;
    int failures = 0;
    int next = 0;
    // The disk fills at many points of a write: the log's pages of an item alone, of a
    // batch of items whose index segments FTS5 merges, the log's header, and the copy of
    // the log into the store.
    for (int skip : {0, 1, 2, 3, 5, 8, 13, 20, 30, 38, 42, 46, 50, 54, 58, 62, 66, 70, 80, 100, 150, 250}) {
        SCOPED_TRACE("disk full after " + std::to_string(skip) + " writes");
        FillingDisk disk;
        disk.fillAfter(skip);
        QStringList tried;
        const auto attempt = [&](const std::function<void()> &write, const QStringList &ids) {
            try {
                write();
                stored += ids;
            } catch (const DatabaseError &e) {
                ++failures;
                EXPECT_EQ(e.code() & 0xff, SQLITE_FULL) << e.what();
            }
        };
        const QString one = QStringLiteral("it%1").arg(++next, 4, 10, QLatin1Char('0'));
        attempt([&] { ASSERT_TRUE(svc->itemHelper().createItem(item(one, QStringLiteral("صنف واحد") + one))); }, {one});
        QStringList batch;
        for (int i = 0; i < 40; ++i)
            batch.append(QStringLiteral("it%1").arg(++next, 4, 10, QLatin1Char('0')));
        attempt([&] {
            db.transaction([&] {
                for (const QString &id : batch)
                    db.insert("items", item(id, QStringLiteral("صنف الدفعة ") + id).toMap());
            });
        }, batch);
        try {
            db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const DatabaseError &) {
            ++failures;
        }
        disk.giveBack();

        expectSound(db);
        // Every item stored is found by a search of its own name; the refused ones are not stored.
        EXPECT_EQ(db.scalar("SELECT count(*) FROM items WHERE id LIKE 'it%'").get<qint64>(), stored.size());
        for (const QString &id : {one, batch.front(), batch.back()})
            EXPECT_EQ(found(db, id), stored.contains(id) ? QStringList{id} : QStringList{}) << id.toStdString();
        // With the disk back, the next write is stored without a restart.
        const QString after = QStringLiteral("it%1").arg(++next, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(svc->itemHelper().createItem(item(after, QStringLiteral("صنف بعد ") + after)));
        stored.append(after);
        EXPECT_EQ(found(db, after), QStringList{after});
    }
    EXPECT_GT(failures, 10) << "the disk seldom filled during a write";
    EXPECT_GT(stored.size(), 22 * 2) << "nothing but the writes after the disk came back was stored";

    // What the files hold, read afresh through the same file layer.
    svc.reset();
    auto reopened = DatabaseService::open(nullptr, path);
    Database &again = reopened->database();
    expectSound(again);
    EXPECT_EQ(again.scalar("SELECT count(*) FROM items WHERE id LIKE 'it%'").get<qint64>(), stored.size());
    EXPECT_EQ(found(again, QStringLiteral("Stored it")).size(), stored.size());
    EXPECT_EQ(found(again, QStringLiteral("صنف")).size(), stored.size());
}

// A search reads on the connection (and through the index's statements) that the next
// write uses; the log's index of this process is shared by all its connections. After
// the write both the searching connection and another one see the new rows, by a long
// text (index phrase) and a short one (index terms).
TEST(SearchIndexStore, ASearchJustBeforeAWriteSeesTheWriteAfterwardsOnEveryConnection)
{
    TempSupportDir dir;
    const QString path = dir.file(QStringLiteral("sarvo.db"));
    auto svc = DatabaseService::open(nullptr, path);
    Database &db = svc->database();
    const std::unique_ptr<Database> reader = Database::openReadOnly(path);
    const std::unique_ptr<Database> other = Database::open(path);
    ASSERT_TRUE(svc->itemHelper().createItem(item(QStringLiteral("a0"), QStringLiteral("Kettle old"))));

    struct Step
    {
        const char *text;
        QStringList before;
        QStringList after;
    };
    const std::vector<Step> steps = {
        {"Kettle", {QStringLiteral("a0")}, {QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2")}},
        {"Ke", {QStringLiteral("a0")}, {QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2")}},
        {"Stored a2", {}, {QStringLiteral("a2")}},
        {"Zz", {}, {QStringLiteral("a3")}},
    };
    for (Database *searching : {&db, other.get()}) {
        SCOPED_TRACE(searching == &db ? "searched on the writer's connection" : "searched on another writable one");
        for (Database *conn : {&db, reader.get(), other.get()})
            for (const Step &s : steps)
                ASSERT_EQ(found(*conn, QString::fromUtf8(s.text)), s.before) << s.text;
        // The search itself, then the write on the searching connection at once.
        for (const Step &s : steps)
            (void)found(*searching, QString::fromUtf8(s.text));
        if (searching == &db) {
            ASSERT_TRUE(svc->itemHelper().createItem(item(QStringLiteral("a1"), QStringLiteral("Kettle new"))));
            db.transaction([&] {
                db.insert("items", item(QStringLiteral("a2"), QStringLiteral("Kettle big")).toMap());
                db.insert("items", item(QStringLiteral("a3"), QStringLiteral("Zz")).toMap());
            });
        } else {
            other->transaction([&] {
                other->insert("items", item(QStringLiteral("a1"), QStringLiteral("Kettle new")).toMap());
                other->insert("items", item(QStringLiteral("a2"), QStringLiteral("Kettle big")).toMap());
                other->insert("items", item(QStringLiteral("a3"), QStringLiteral("Zz")).toMap());
            });
        }
        for (Database *conn : {&db, reader.get(), other.get()})
            for (const Step &s : steps)
                EXPECT_EQ(found(*conn, QString::fromUtf8(s.text)), s.after) << s.text;
        expectSound(db);
        expectSound(*other);
        // Back to the start for the next connection.
        db.exec("DELETE FROM items WHERE id IN ('a1', 'a2', 'a3')");
        db.exec("DELETE FROM stock_movements WHERE itemUnit IN ('a1', 'a2', 'a3')");
    }
}

} // namespace
