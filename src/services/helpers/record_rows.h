#pragma once

#include "models/account.h"
#include "models/category.h"
#include "models/employee.h"
#include "models/financial_period.h"
#include "models/pos_printer.h"
#include "models/session.h"
#include "models/unit.h"
#include "models/user.h"
#include "services/helpers/filter.h"

#include <QString>
#include <concepts>
#include <optional>
#include <vector>

class Database;

// The reads of one table of plain records (users, categories, units, accounts, financial
// periods, printers, shifts) through one connection: the lists, their counts and a record by its
// id. The record helpers store and refuse; whoever lists these records reads them here
// (StoreRows). Lists of users, accounts and printers never fail: an error prints "Error
// finding <table>: ..." and gives an empty list; the others let the error through. The
// reads one table alone has are members of its own rows (a constraint names the table), so
// nothing derives from a reader to reach its connection.
template <typename Record> class RecordRows final
{
public:
    explicit RecordRows(Database &db) : m_db(db) {}

    // The records the filter selects, in the options' order (financial periods newest
    // first when the options name none) and page.
    std::vector<Record> find(const Filter &filter = {}, const ListOptions &options = {}) const;
    int count(const Filter &filter = {}) const;
    std::optional<Record> byId(const QString &id) const;

    // Every period without its balance maps (the list of periods).
    std::vector<FinancialPeriod> summaries() const
        requires std::same_as<Record, FinancialPeriod>;
    // The user's open shift (a shift is open while its `finished` is empty; a user holds at
    // most one), or none.
    std::optional<Session> openOf(const QString &userId) const
        requires std::same_as<Record, Session>;

private:
    Database &m_db;
};

extern template class RecordRows<User>;
extern template class RecordRows<Category>;
extern template class RecordRows<Unit>;
extern template class RecordRows<Account>;
extern template class RecordRows<FinancialPeriod>;
extern template class RecordRows<PosPrinter>;
extern template class RecordRows<Session>;

using UserRows = RecordRows<User>;
using CategoryRows = RecordRows<Category>;
using UnitRows = RecordRows<Unit>;
using AccountRows = RecordRows<Account>;
using PrinterRows = RecordRows<PosPrinter>;
// The financial periods, newest start first unless the options say otherwise.
using PeriodRows = RecordRows<FinancialPeriod>;
using SessionRows = RecordRows<Session>;

// The employees (each a salary account with its withdrawals and petty-expenses accounts,
// models/employee.h) through one connection.
class EmployeeRows final
{
public:
    explicit EmployeeRows(Database &db) : m_db(db) {}

    // Up to 12 salary accounts the filter selects from `offset`, each with its two
    // related accounts; never fails ("Error finding employees: ...").
    std::vector<Employee> find(const Filter &filter, int offset, ListOrder order) const;

private:
    Database &m_db;
};
