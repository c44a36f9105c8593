/*
 * Builds one SELECT per request from a table name, a filter and list options, and turns the rows
 * into typed records. A list request goes from find through readList, which fills in the table's
 * default order, to readRows, where the way of reading rows is chosen at compile time. What
 * differs between tables sits in RecordTable, so one template body serves seven of them. Employees
 * take a second pass, which attaches related accounts to each account read.
 */
#include "services/helpers/record_rows.h"

#include "services/database.h"
#include "services/row_readers.h"
#include "utils/console.h"

#include <type_traits>

namespace {

// Each record's table, the order its list takes when the caller names none, and the
// words its list's error is printed after (none: the error reaches the caller). Lists
// of accounts and shifts read their rows by the typed columns (RowReaders), leaving out
// a row the reader refuses (a plain client's); the others read each row by name.
template <typename Record> struct RecordTable;
template <> struct RecordTable<User>
{
    static constexpr const char *name = "users";
    static constexpr const char *order = "";
    static constexpr const char *errors = "Error finding users: ";
};
template <> struct RecordTable<Category>
{
    static constexpr const char *name = "categories";
    static constexpr const char *order = "";
    static constexpr const char *errors = nullptr;
};
template <> struct RecordTable<Unit>
{
    static constexpr const char *name = "units";
    static constexpr const char *order = "";
    static constexpr const char *errors = nullptr;
};
template <> struct RecordTable<Account>
{
    static constexpr const char *name = "accounts";
    static constexpr const char *order = "";
    static constexpr const char *errors = "Error finding accounts: ";
    // The presence of this member, rather than its text, sends accounts through the typed reader
    // in readRows, so a table given a noun needs a read function beside it.
    static constexpr const char *noun = "account";
    static Account read(const Statement &st) { return RowReaders::account(st); }
};
template <> struct RecordTable<FinancialPeriod>
{
    static constexpr const char *name = "financial_periods";
    // Applies only through readList; summaries writes its own ORDER BY, so a change of order has
    // to be made in both.
    static constexpr const char *order = "startDate DESC";
    static constexpr const char *errors = nullptr;
};
template <> struct RecordTable<PosPrinter>
{
    static constexpr const char *name = "pos_printers";
    static constexpr const char *order = "";
    static constexpr const char *errors = "Error finding pos printers: ";
};
template <> struct RecordTable<Session>
{
    static constexpr const char *name = "sessions";
    static constexpr const char *order = "";
    static constexpr const char *errors = nullptr;
    static constexpr const char *noun = "shift";
    static Session read(const Statement &st) { return RowReaders::session(st); }
};

template <typename Record>
std::vector<Record> readRows(Database &db, const std::string &sql, const Json &args)
{
    std::vector<Record> out;
    // Decided at compile time: a table without a noun never compiles the typed branch and so needs
    // no read function.
    if constexpr (requires { RecordTable<Record>::noun; }) {
        auto st = db.prepare(sql);
        st.bindAll(args);
        while (st.step()) {
            // A refused row comes back as nullopt and the loop goes on, so a list can be shorter
            // than the number count gives for the same filter.
            if (std::optional<Record> record = RowReaders::readOrSkip(st, RecordTable<Record>::noun, &RecordTable<Record>::read))
                out.push_back(std::move(*record));
        }
    } else {
        for (const auto &row : db.query(sql, args))
            out.push_back(Record::fromMap(row));
    }
    return out;
}

template <typename Record> std::vector<Record> readList(Database &db, const Filter &filter, ListOptions options)
{
    // The options are taken by value so that the default can be written into them without touching
    // the caller's.
    if (options.ordering().empty())
        options.orderBy = RecordTable<Record>::order;
    return readRows<Record>(db, Query::select(RecordTable<Record>::name, filter, options), filter.args);
}

} // namespace

template <typename Record>
std::vector<Record> RecordRows<Record>::find(const Filter &filter, const ListOptions &options) const
{
    // Tables with no error words get no try block at all, so whatever the database or the reading
    // of a row throws passes straight through.
    if constexpr (RecordTable<Record>::errors == nullptr) {
        return readList<Record>(m_db, filter, options);
    } else {
        try {
            return readList<Record>(m_db, filter, options);
        } catch (const std::exception &e) {
            Console::line(RecordTable<Record>::errors, e);
            // For these tables an empty list means either that nothing matched or that the read
            // failed; only the printed line tells them apart.
            return {};
        }
    }
}

// Nothing is caught here, so a failed count throws even for the tables whose lists print the error
// and come back empty.
template <typename Record> int RecordRows<Record>::count(const Filter &filter) const
{
    const Json total = m_db.scalar(Query::count(RecordTable<Record>::name, filter), filter.args);
    return static_cast<int>(total.get<qint64>());
}

// The row is read by column name for every record, accounts and shifts included, and errors reach
// the caller.
template <typename Record> std::optional<Record> RecordRows<Record>::byId(const QString &id) const
{
    const std::string sql = std::string("SELECT * FROM ") + RecordTable<Record>::name + " WHERE id=?";
    if (auto row = m_db.queryOne(sql, Json::array({ss(id)})))
        return Record::fromMap(*row);
    return std::nullopt;
}

// Periods have no noun, so readRows hands fromMap rows that hold just the columns named here.
template <typename Record>
std::vector<FinancialPeriod> RecordRows<Record>::summaries() const
    requires std::same_as<Record, FinancialPeriod>
{
    return readRows<FinancialPeriod>(
        m_db,
        "SELECT id, periodName, startDate, endDate, status, totalRevenue, totalExpenses, netIncome, "
        "totalAssets, totalLiabilities, totalEquity, closedBy, closedAt, notes, adjustmentEntries, "
        "isYearEnd, createdAt, syncStatus, lastModified FROM financial_periods ORDER BY startDate DESC",
        Json::array());
}

// Built on find, so an error reaches the caller, and an open shift whose row the reader refuses
// gives none.
template <typename Record>
std::optional<Session> RecordRows<Record>::openOf(const QString &userId) const
    requires std::same_as<Record, Session>
{
    ListOptions options;
    options.limit = 1;
    std::vector<Session> open = find(Filter("user = ? AND finished IS NULL", Json::array({ss(userId)})), options);
    if (open.empty())
        return std::nullopt;
    return std::move(open.front());
}

// The template bodies live in this source file, so other files link against these instantiations,
// one for each extern declaration in the header. Members whose constraint names another record are
// left out of each.
template class RecordRows<User>;
template class RecordRows<Category>;
template class RecordRows<Unit>;
template class RecordRows<Account>;
template class RecordRows<FinancialPeriod>;
template class RecordRows<PosPrinter>;
template class RecordRows<Session>;

// A full page runs 13 queries: one for the 12 accounts and one for the related accounts of each.
// An error in any of them drops the whole page, including employees already filled in.
std::vector<Employee> EmployeeRows::find(const Filter &filter, int offset, ListOrder order) const
{
    try {
        ListOptions options;
        options.limit = 12;
        options.offset = offset;
        options.order = order;
        std::vector<Employee> out;
        for (Account &account : readRows<Account>(m_db, Query::select("accounts", filter, options), filter.args))
            out.push_back(Employee{std::move(account), std::nullopt, std::nullopt});
        for (auto &employee : out) {
            const Json args = Json::array({ss(employee.account.id.value_or(QString()))});
            for (Account &a : readRows<Account>(m_db, "SELECT * FROM accounts WHERE relatedTo = ? LIMIT 10 OFFSET 0", args)) {
                // The parent number alone decides the place an account takes. Others among the ten
                // read are ignored, and of two under the same parent the one read later stays.
                if (a.parentNo == QStringLiteral("518"))
                    employee.expenseAccount = std::move(a);
                else if (a.parentNo == QStringLiteral("12801"))
                    employee.advanceAccount = std::move(a);
            }
        }
        return out;
    } catch (const std::exception &e) {
        Console::line("Error finding employees: ", e);
        return {};
    }
}
