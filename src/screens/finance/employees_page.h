#pragma once

#include "models/employee.h"
#include "widgets/list_page.h"

#include <optional>
#include <vector>

class EmployeeForm;

// The employees tab of the finance workspace: the salary accounts directly under "511",
// twelve to a page, each with its advance account beside it; a search over names and
// identity card numbers, six sort orders (newest first at opening), the total, and the
// employee form to add an employee or edit one. The page writes nothing itself.
class EmployeesPage : public ListPage
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    // The employees (the accounts under 511) whose name or card number holds the text as
    // typed (Filters::employeesMatching).
    static Filter buildFilter(const QString &search);

    explicit EmployeesPage(AppProvider &app, QWidget *parent = nullptr);

    const std::vector<Employee> &employees() const { return m_employees; }
    Filter filter() const override { return buildFilter(searchText()); }

public Q_SLOTS:
    void openAddForm() override { openForm(); }
    // Opens the employee form to add (none) or edit an employee; reloads after a save.
    EmployeeForm *openForm(const std::optional<Employee> &employee = std::nullopt);

protected:
    int fetch(const Filter &filter, const ListOptions &options) override;
    int count(const Filter &filter) override;
    void clearRecords() override { m_employees.clear(); }
    QWidget *row(int index) override;

private:
    std::vector<Employee> m_employees;
};
