// The employee's three accounts, written as one (AccountHelper::saveEmployee).
#include "services/helpers/account_helper.h"

#include "models/account_numbers.h"
#include "services/account_chart.h"
#include "services/atomically.h"

#include <stdexcept>
#include <string>

// Writes the salary account first, then the advance and expense accounts, which point to it by
// relatedTo. All three go through one m_atomically call, and a failure leaves by exception, so the
// caller gets either a whole employee or none. Whether to create or update is decided for each
// account: a stored employee without an advance account gets a new one while the others are
// updated.
Employee AccountHelper::saveEmployee(const EmployeeDetails &details, const std::optional<Employee> &stored)
{
    // One of the three accounts: a new one numbered under its parent, or the stored one
    // keeping its number, id and present balance.
    const auto write = [&](const char *parentNo, const QString &accountName, double limit,
                           const std::optional<QString> &relatedTo, const std::optional<Account> &existing) {
        const Account *parent = m_chart.accountByNo(QString::fromLatin1(parentNo));
        if (!parent)
            throw std::runtime_error(std::string("No parent account ") + parentNo);
        Account a;
        a.parentNo = parent->accountNo;
        // Type and subtype are taken from the parent on an update too, not from the stored
        // account.
        a.type = parent->type;
        a.subType = parent->subType;
        a.name = accountName;
        a.creditLimit = limit;
        a.relatedTo = relatedTo;
        a.taxNo = details.idCard;
        a.phone = details.phone;
        a.address = details.address;
        a.isGeneral = false;
        a.isPrimary = false;
        const bool update = existing && existing->id;
        if (update) {
            a.id = existing->id;
            a.accountNo = existing->accountNo;
            // The chart's balance is preferred because the caller's copy may have been read before
            // later postings; writing that one back would undo them.
            const Account *cached = m_chart.accountById(*existing->id);
            a.balance = cached ? cached->balance : existing->balance;
        } else {
            a.accountNo = AccountNumbers::nextSubAccountNo(parent->accountNo, m_chart.accounts());
            a.balance = 0;
        }
        Saved<Account> written = update ? updateAccount(a) : createAccount(a);
        // A refusal undoes the accounts written before it (the transaction rolls back).
        if (written.refusal())
            throw std::invalid_argument(written.refusal()->text.toStdString());
        // A refusal carries a text for the user and was thrown above as invalid_argument; what is
        // left here is a failed write without one.
        if (!written)
            throw std::runtime_error("Failed to save the account");
        return *std::move(written);
    };

    Employee employee;
    m_atomically([&] {
        employee.account = write("511", details.name, details.salary, std::nullopt,
                                 stored ? std::optional<Account>(stored->account) : std::nullopt);
        // Read only after the first write has returned, since a new account has no id before it.
        const std::optional<QString> salaryId = employee.account.id;
        // creditLimit holds a different figure in each account: the salary in the first, the
        // advance limit here, and 0 in the expense account.
        employee.advanceAccount = write("12801", kAdvancePrefix + details.name, details.advanceLimit, salaryId,
                                        stored ? stored->advanceAccount : std::nullopt);
        employee.expenseAccount = write("518", kExpensePrefix + details.name, 0, salaryId,
                                        stored ? stored->expenseAccount : std::nullopt);
    });
    return employee;
}
