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
#include <optional>
#include <vector>

class Database;

// The reads of one table of plain records (users, categories, units, accounts, financial
// periods, printers, shifts) through one connection: the lists, their counts and a record by its
// id. The record helpers store and refuse; whoever lists these records reads them here
// (StoreRows). Lists of users, accounts and printers never fail: an error prints "Error
// finding <table>: ..." and gives an empty list; the others let the error through.
template <typename Record> class RecordRows
{
public:
    explicit RecordRows(Database &db) : m_db(db) {}

    // The records the filter selects, in the options' order (financial periods newest
    // first when the options name none) and page.
    std::vector<Record> find(const Filter &filter = {}, const ListOptions &options = {}) const;
    int count(const Filter &filter = {}) const;
    std::optional<Record> byId(const QString &id) const;

protected:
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
class PeriodRows : public RecordRows<FinancialPeriod>
{
public:
    explicit PeriodRows(Database &db) : RecordRows<FinancialPeriod>(db) {}

    // Every period without its balance maps (the list of periods).
    std::vector<FinancialPeriod> summaries() const;
};

// The shifts; a shift is open while its `finished` is empty.
class SessionRows : public RecordRows<Session>
{
public:
    explicit SessionRows(Database &db) : RecordRows<Session>(db) {}

    // The user's open shift (a user holds at most one), or none.
    std::optional<Session> openOf(const QString &userId) const;
};

// The employees (each a salary account with its withdrawals and petty-expenses accounts,
// models/employee.h) through one connection.
class EmployeeRows
{
public:
    explicit EmployeeRows(Database &db) : m_db(db) {}

    // Up to 12 salary accounts the filter selects from `offset`, each with its two
    // related accounts; never fails ("Error finding employees: ...").
    std::vector<Employee> find(const Filter &filter, int offset, ListOrder order) const;

private:
    Database &m_db;
};
