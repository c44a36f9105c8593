// The typed readers of accounts, vouchers, purchases, purchase lines and shifts give
// what each record's fromMap gives (the same record, or the same refusal) for the row,
// whatever kind of value a column holds, amounts beyond the program's bound refused as
// well; and they read the store's own tables.
#include "models/fields.h"
#include "services/database.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "services/row_readers.h"
#include "test_support.h"
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <span>

namespace {

// Each column of a usual row takes each of these values in turn. The table declares no
// column types, so a value keeps the kind it was written with.
const std::vector<const char *> kTypedReaderOddValues = {
    "NULL", "0", "1", "2", "1.0", "0.5", "-3.25", "9223372036854775807", "-9223372036854775808",
    "9007199254740993", "9e999", "'12.5'", "'7'", "'many'", "''", "'2025-01-02T03:04:05.006'",
    "'2025-01-02 03:04:05'", "'2025-02-30T03:04:05.006'", "'CURRENT_TIMESTAMP'", "'soon'", "X'4142'"};

// What one read came to: a record, or the text of the exception it threw. Holding both in one
// value lets two readers be compared on their refusals as well as on their records.
template<typename Record>
struct TypedReaderOutcome
{
    // Empty when the read threw; error then holds the exception's text.
    std::optional<Record> record;
    std::string error;
};

// Runs one read and turns a thrown std::exception into a value, so that a refused row does not end
// the loop over the variations. Anything thrown that does not derive from std::exception still
// passes through.
template<typename Record>
TypedReaderOutcome<Record> typedReaderOutcome(const std::function<Record()> &read)
{
    try {
        return {read(), {}};
    } catch (const std::exception &e) {
        return {std::nullopt, e.what()};
    }
}

// Joins the names as the column list of a CREATE TABLE: "id" and "price" give "id, price". No type
// follows a name, so SQLite converts nothing on insert: '7' stays text and 7 stays an integer.
std::string joinedColumns(std::span<const char *const> columns)
{
    std::string out;
    for (const char *c : columns)
        out += (out.empty() ? "" : ", ") + std::string(c);
    return out;
}

// Reads `usual` and every variation of it with one column changed both ways, and
// compares; most variations must still give a record.
template<typename Record>
void expectTypedReaderAgrees(const char *table, std::span<const char *const> columns,
                             const std::vector<std::string> &usual,
                             const std::function<Record(const Statement &)> &typed,
                             const std::function<Record(const Json &)> &byName)
{
    // The loops below index a copy of `usual` by the column's position, so a shorter list would be
    // written past its end.
    ASSERT_EQ(usual.size(), columns.size());
    auto db = Database::open(QStringLiteral(":memory:"));
    db->exec(std::string("CREATE TABLE ") + table + " (" + joinedColumns(columns) + ")");
    // The unchanged row comes first, then one row for each pair of column and odd value. With the
    // 14 columns of a voucher and 21 odd values that makes 1 + 14 * 21 = 295 rows.
    std::vector<std::vector<std::string>> rows = {usual};
    for (size_t c = 0; c < columns.size(); ++c) {
        for (const char *value : kTypedReaderOddValues) {
            // Each variation starts from a fresh copy of the usual row, so just one column differs
            // and a disagreement can be laid to that column.
            rows.push_back(usual);
            rows.back()[c] = value;
        }
    }
    int agreedRecords = 0;
    for (const auto &values : rows) {
        std::string literal;
        // The values are SQL literals, quotes included, and go into the statement as they are. So
        // 7 is stored as an integer, '7' as text and X'4142' as a blob, and the quoted
        // 'CURRENT_TIMESTAMP' is plain text, not the SQL keyword.
        for (const auto &v : values)
            literal += (literal.empty() ? "" : ", ") + v;
        SCOPED_TRACE(std::string(table) + ": " + literal);
        // The table is emptied first, so the single step() below lands on the row of this round.
        db->exec(std::string("DELETE FROM ") + table);
        db->exec(std::string("INSERT INTO ") + table + " VALUES (" + literal + ")");
        auto st = db->prepare(std::string("SELECT * FROM ") + table);
        ASSERT_TRUE(st.step());
        // Both readers work from the same step: the row is copied out by name here, and the typed
        // reader takes it from the statement while that still stands on it.
        const Json row = st.row();
        // Not const, unlike the other outcome, as its lastModified may be replaced below.
        auto fast = typedReaderOutcome<Record>([&] { return typed(st); });
        const auto slow = typedReaderOutcome<Record>([&] { return byName(row); });
        // The texts are compared, not just the fact of a refusal. When both gave a record, both
        // texts are empty.
        EXPECT_EQ(fast.error, slow.error);
        // This has to stop the function on a mismatch, since both records are dereferenced further
        // down.
        ASSERT_EQ(fast.record.has_value(), slow.record.has_value());
        if (!fast.record)
            continue;
        // A missing or unreadable stored time reads as now, which differs by the call.
        const Json &stamp = row["lastModified"];
        // The order of the tests matters: the text can be taken only from a string, and is parsed
        // last. A stamp that does parse is left as read and compared with the other fields.
        if (!stamp.is_string() || stamp.get<std::string>() == "CURRENT_TIMESTAMP"
            || !DateTimes::parse(std::string_view(stamp.get_ref<const std::string &>())))
            fast.record->lastModified = slow.record->lastModified;
        EXPECT_EQ(*fast.record, *slow.record);
        ++agreedRecords;
    }
    // Guards against a hollow pass: if both readers refused nearly every row, the checks above
    // would agree without comparing a record. For 14 columns at least 15 rows must give one.
    EXPECT_GT(agreedRecords, int(columns.size()));
}

// The inner quotes belong to the value, as it is pasted into SQL as a text literal.
const std::string kTypedReaderStamp = "'2025-01-02T03:04:05.006'";

TEST(TypedRowReaders, AccountAgreesWithTheMapReader)
{
    // The INSERT names no columns, so the values must stand in the order of accountColumns. The
    // by-name side is fromMap alone, with no bounded() step.
    expectTypedReaderAgrees<Account>(
        "accounts", RowReaders::accountColumns,
        {"'a1'", "'Cash'", "'12101'", "0", "1", "'debtor'", "'budget'", "'0555'", "150.5", "0", "NULL", "'T1'",
         "'121'", "NULL", "1", kTypedReaderStamp},
        [](const Statement &st) { return RowReaders::account(st); },
        [](const Json &row) { return Account::fromMap(row); });
}

TEST(TypedRowReaders, BondAgreesWithTheMapReader)
{
    // The by-name side goes through bounded(), so that an amount past the bound, such as
    // 9223372036854775807 in the price, is refused on both sides and with the same text.
    expectTypedReaderAgrees<Bond>(
        "bonds", RowReaders::bondColumns,
        {"'b1'", "'000000001'", "'a1'", "'Cash'", "'a2'", "'Sales'", "'u1'", "'Admin'", "'sale_cash'", "57.5",
         "'note'", kTypedReaderStamp, "0", kTypedReaderStamp},
        [](const Statement &st) { return RowReaders::bond(st); }, [](const Json &row) { return RowReaders::bounded(Bond::fromMap(row)); });
}

TEST(TypedRowReaders, PurchaseAgreesWithTheMapReader)
{
    // 115.0 and 15.0 are stored as reals and the bare 0 as an integer, so even the unchanged row
    // has numbers of both kinds.
    expectTypedReaderAgrees<Buy>(
        "purchases", RowReaders::buyColumns,
        {"'p1'", "NULL", "'s1'", "'Supplier'", "'T9'", "'u1'", "'Admin'", "'000000001'", "'Cash'", "115.0", "0",
         "15.0", "0", "115.0", kTypedReaderStamp, "0", kTypedReaderStamp},
        [](const Statement &st) { return RowReaders::buy(st); }, [](const Json &row) { return RowReaders::bounded(Buy::fromMap(row)); });
}

TEST(TypedRowReaders, PurchaseLineAgreesWithTheMapReader)
{
    // Arabic and English names stand side by side, so text beyond ASCII has to come out alike by
    // both ways of reading.
    expectTypedReaderAgrees<BuyItem>(
        "purchases_items", RowReaders::buyItemColumns,
        {"'l1'", "'i1'", "'u1'", "'حبة'", "'Piece'", "'شاي'", "'Tea'", "2", "10.0", "1.5", "'p1'", "1",
         kTypedReaderStamp, "NULL"},
        [](const Statement &st) { return RowReaders::buyItem(st); },
        [](const Json &row) { return RowReaders::bounded(BuyItem::fromMap(row)); });
}

TEST(TypedRowReaders, SessionAgreesWithTheMapReader)
{
    // The two times in the middle of the row differ, 03:04:05.006 and 09:00:00.000, so mixing up
    // their columns would show in the comparison.
    expectTypedReaderAgrees<Session>(
        "sessions", RowReaders::sessionColumns,
        {"'s1'", "'u1'", "'Admin'", kTypedReaderStamp, "'2025-01-02T09:00:00.000'", "1", kTypedReaderStamp},
        [](const Statement &st) { return RowReaders::session(st); },
        [](const Json &row) { return Session::fromMap(row); });
}

// An amount or quantity a plain client wrote beyond the program's bound (1e12), or not
// finite, is refused by the reader of each record that holds amounts, by the typed path
// and by name alike; the bound itself is taken.
TEST(TypedRowReaders, AmountsBeyondTheBoundAreRefused)
{
    // One table and the reader tried on it. The readers return different record types, so `read`
    // drops the record and only a throw tells a refusal.
    struct Case
    {
        const char *table;
        // A view of the reader's own list, not a copy of it.
        std::span<const char *const> columns;
        std::vector<std::string> usual;
        size_t amount; // the column tried
        std::function<void(const Statement &)> read;
    };
    // `amount` counts from zero and indexes both the columns and the usual values. For bonds 9
    // picks the value 57.5, for sales 14 picks the second of the two neighbouring 115.0 values.
    const std::vector<Case> cases = {
        {"items", RowReaders::itemColumns,
         {"'i'", "'Tea'", "'Tea'", "15", "11.5", "'item'", "'u1'", "NULL", "'c1'", "'Food'", "12", "5", "1", "0", "3", "1",
          kTypedReaderStamp},
         4, [](const Statement &st) { RowReaders::item(st); }},
        {"item_units", RowReaders::itemUnitColumns,
         {"'u1'", "'i'", "'unit'", "'Box'", "'Box'", "'123'", "10", "9", "12", "8", "1", kTypedReaderStamp}, 9,
         [](const Statement &st) { RowReaders::itemUnit(st); }},
        {"bonds", RowReaders::bondColumns,
         {"'b1'", "'000000001'", "'a1'", "'Cash'", "'a2'", "'Sales'", "'u1'", "'Admin'", "'sale_cash'", "57.5", "'note'",
          kTypedReaderStamp, "0", kTypedReaderStamp},
         9, [](const Statement &st) { RowReaders::bond(st); }},
        {"purchases", RowReaders::buyColumns,
         {"'p1'", "NULL", "'s1'", "'Supplier'", "'T9'", "'u1'", "'Admin'", "'000000001'", "'Cash'", "115.0", "0",
          "15.0", "0", "115.0", kTypedReaderStamp, "0", kTypedReaderStamp},
         13, [](const Statement &st) { RowReaders::buy(st); }},
        {"purchases_items", RowReaders::buyItemColumns,
         {"'l1'", "'i1'", "'u1'", "'حبة'", "'Piece'", "'شاي'", "'Tea'", "2", "10.0", "1.5", "'p1'", "1",
          kTypedReaderStamp, "NULL"},
         7, [](const Statement &st) { RowReaders::buyItem(st); }},
        {"sales", Sell::columns,
         {"'s1'", "NULL", "'000000001'", "NULL", "NULL", "NULL", "'u1'", "'Admin'", "'Cash'", "115.0", "0", "15.0", "0",
          "115.0", "115.0", "NULL", kTypedReaderStamp, "0", kTypedReaderStamp},
         14, [](const Statement &st) { RowReaders::sell(st); }},
        {"sales_items", RowReaders::sellItemColumns,
         {"'l1'", "'i1'", "'c1'", "'u1'", "'حبة'", "'Piece'", "'شاي'", "'Tea'", "2", "10.0", "1.5", "0", "'s1'", "NULL",
          "1", kTypedReaderStamp},
         9, [](const Statement &st) { RowReaders::sellItem(st); }},
    };
    // The bound is inclusive on both sides: 1000000000000 passes and 1000000000000.5, which a
    // double still holds exactly, does not. 9e999 is too large for a double and becomes infinity
    // in SQLite. The quoted '1e300' is text, so a number written as text has to meet the bound
    // too.
    const struct
    {
        const char *value;
        bool refused;
    } amounts[] = {{"1000000000000", false}, {"-1000000000000.0", false}, {"1000000000000.5", true},
                   {"-1e13", true},          {"9e999", true},            {"-9e999", true},
                   {"'1e300'", true}};
    for (const Case &c : cases) {
        // Each case has an in-memory database of its own, which holds just the one table.
        auto db = Database::open(QStringLiteral(":memory:"));
        db->exec(std::string("CREATE TABLE ") + c.table + " (" + joinedColumns(c.columns) + ")");
        for (const auto &amount : amounts) {
            SCOPED_TRACE(std::string(c.table) + " " + c.columns[c.amount] + " = " + amount.value);
            std::vector<std::string> values = c.usual;
            values[c.amount] = amount.value;
            std::string literal;
            for (const auto &v : values)
                literal += (literal.empty() ? "" : ", ") + v;
            db->exec(std::string("DELETE FROM ") + c.table);
            db->exec(std::string("INSERT INTO ") + c.table + " VALUES (" + literal + ")");
            auto st = db->prepare(std::string("SELECT * FROM ") + c.table);
            ASSERT_TRUE(st.step());
            std::string error;
            // Only RecordFormatError counts as a refusal. An exception of another type is not
            // caught here and fails the test.
            try {
                c.read(st);
            } catch (const RecordFormatError &e) {
                error = e.what();
            }
            // An empty text means that the reader did not throw.
            EXPECT_EQ(!error.empty(), amount.refused) << error;
            // The message must name the tried column, such as field "price" for a voucher. That
            // shows the row was refused for this amount and not for some other value in it.
            if (amount.refused)
                EXPECT_NE(error.find(std::string("field \"") + c.columns[c.amount] + "\""), std::string::npos) << error;
        }
    }
}

// A list reads its rows through readOrSkip(): a row the reader refuses is left out and the
// others are read; a warning names it once, however often the list is read again, and
// names it anew once the row has changed.
TEST(TypedRowReaders, ARefusedRowIsLeftOutAndNotedOnce)
{
    auto db = Database::open(QStringLiteral(":memory:"));
    db->exec("CREATE TABLE bonds (" + joinedColumns(RowReaders::bondColumns) + ")");
    // The id is put in quotes but the price is not, so "NULL" becomes a real NULL and "1e300" a
    // number.
    const auto voucher = [](const char *id, const char *price) {
        return std::string("INSERT INTO bonds VALUES ('") + id + "', '000000001', 'a1', 'Cash', 'a2', 'Sales', 'u1', "
               "'Admin', 'sale_cash', " + price + ", NULL, " + kTypedReaderStamp + ", 0, " + kTypedReaderStamp + ")";
    };
    // The two rows to be refused lie between good ones, so reading has to go on after a refusal to
    // reach "last".
    db->exec(voucher("first", "10"));
    db->exec(voucher("huge", "1e300"));
    db->exec(voucher("no-price", "NULL"));
    db->exec(voucher("last", "20"));
    // Each call prepares a new statement, so what has been noted already must outlive a single
    // reading. Ordering by rowid gives the order of insertion, which the later UPDATE leaves as it
    // is.
    const auto readAll = [&] {
        std::vector<QString> ids;
        auto st = db->prepare("SELECT * FROM bonds ORDER BY rowid");
        while (st.step()) {
            if (const std::optional<Bond> bond = RowReaders::readOrSkip(st, "voucher", &RowReaders::bond))
                ids.push_back(bond->id.value_or(QString()));
        }
        return ids;
    };
    const std::vector<QString> good = {QStringLiteral("first"), QStringLiteral("last")};
    // The rows stay the same through the three rounds: the first prints two warnings, the others
    // print nothing but still leave the same rows out.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string printed = diagnosticsOf([&] { EXPECT_EQ(readAll(), good); });
        if (round == 0) {
            EXPECT_NE(printed.find("Error reading voucher huge: field \"price\""), std::string::npos) << printed;
            EXPECT_NE(printed.find("Error reading voucher no-price: "), std::string::npos) << printed;
            // One line for each refused row and no other output.
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
        } else {
            EXPECT_EQ(printed, "");
        }
    }
    // The new price is still past the bound, so the row is refused as before, but its content
    // differs and it is named again. The row without a price has not changed and stays
    // unmentioned.
    db->exec("UPDATE bonds SET price = 2e300 WHERE id = 'huge'");
    const std::string printed = diagnosticsOf([&] { EXPECT_EQ(readAll(), good); });
    EXPECT_NE(printed.find("Error reading voucher huge: "), std::string::npos) << printed;
    EXPECT_EQ(printed.find("no-price"), std::string::npos) << printed;
}

// The readers read by position only where a statement's columns are the store's own,
// in its declared order: a store made from the table definitions has those orders.
TEST(TypedRowReaders, StoreTablesHaveTheReadersColumnOrders)
{
    // Declared before the model, so the directory is removed only after the model that has its
    // file there is gone.
    QTemporaryDir dir;
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(dir.filePath(QStringLiteral("sarvo.db")));
    auto columnsOf = [&](const char *table) {
        // table_info gives one row per column in the declared order, so the names come out in the
        // order in which SELECT * returns them.
        std::vector<std::string> out;
        for (const Json &row : model.database()->query(std::string("PRAGMA table_info(") + table + ")"))
            out.push_back(row["name"].get<std::string>());
        return out;
    };
    auto expected = [](std::span<const char *const> columns) {
        return std::vector<std::string>(columns.begin(), columns.end());
    };
    // Whole lists are compared: an added, missing or moved column fails here, where reading by
    // position would otherwise take one field's value for another's.
    EXPECT_EQ(columnsOf("items"), expected(RowReaders::itemColumns));
    EXPECT_EQ(columnsOf("item_units"), expected(RowReaders::itemUnitColumns));
    EXPECT_EQ(columnsOf("accounts"), expected(RowReaders::accountColumns));
    EXPECT_EQ(columnsOf("bonds"), expected(RowReaders::bondColumns));
    EXPECT_EQ(columnsOf("purchases"), expected(RowReaders::buyColumns));
    EXPECT_EQ(columnsOf("purchases_items"), expected(RowReaders::buyItemColumns));
    EXPECT_EQ(columnsOf("sessions"), expected(RowReaders::sessionColumns));
    EXPECT_EQ(columnsOf("sales"), expected(Sell::columns));
}

} // namespace
