/*
 * Sets up a list page for employees and supplies its reads, its rows and its form.
 * employeesSetup() describes columns, sort orders, texts and looks; fetch() keeps the records of
 * one page in m_employees, and row() reads them by index, so it depends on the fetch before it. A
 * save in the form leads back to loadData(), which refreshes the list.
 */
#include "screens/finance/employees_page.h"

#include "providers/app_provider.h"
#include "screens/finance/employee_form.h"
#include "screens/finance/employee_row.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"

#include <QPointer>

namespace {

ListPage::Setup employeesSetup()
{
    ListPage::Setup setup;
    setup.objectName = QStringLiteral("employeesPage");
    setup.pageSize = EmployeesPage::kPageSize;
    // The count first, through the reader that reports a failure (the employee readers
    // answer a failure with an empty page): a failed load says so.
    setup.reading = ListPage::Reading::CountFirst;
    setup.stepsBack = false; // the page deletes nothing
    // The four common orders (newest first at opening), then by salary.
    setup.sorts.push_back({{"Salary (High to Low)", "الراتب (من الأعلى إلى الأدنى)"}, ListOrder::SalaryDescending});
    setup.sorts.push_back({{"Salary (Low to High)", "الراتب (من الأدنى إلى الأعلى)"}, ListOrder::SalaryAscending});
    const TextPair titles[7] = {{"ID Card Number", "رقم بطاقة الهوية"}, {"Name", "الإسم"},
                                      {"Salary", "الراتب"},                   {"Balance", "الرصيد"},
                                      {"Advance", "سلفة"},                   {"Advance Balance", "رصيد السلفة"},
                                      {"Actions", "الخيارات"}};
    // The weights are those of EmployeeRow, so titles and cells share the same proportions. Only
    // the name, column 1, starts at the leading edge with an indent; the others are centred.
    for (int i = 0; i < 7; ++i)
        setup.columns.push_back(
            {titles[i], EmployeeRow::kWeights[i], i == 1 ? Qt::AlignLeading : Qt::AlignHCenter, i == 1 ? 16 : 0});
    setup.texts.add = {"Add Employee", "إضافة موظف"};
    setup.texts.word = {"Employees", "الموظفين"};
    setup.texts.failure = {"Error loading data", "خطأ في تحميل البيانات"};

    ListPage::Look &look = setup.look;
    look.parts = QStringLiteral("employees");
    look.body = QColor(); // the workspace's background
    look.margins = QMargins(4, 4, 4, 0);
    look.toolCard = true;
    look.wideSearch = false;
    look.sortWidth = 200;
    look.addName = QStringLiteral("addEmployeeButton");
    look.addIcon = LineIcons::icon(LineIcon::PersonAdd, Qt::white, 20);
    look.addState = "hover";
    look.addStateColour = Theme::primaryDark;
    ListPage::Placeholder &empty = look.placeholder;
    empty.name = QStringLiteral("noEmployees");
    empty.title = QStringLiteral("noEmployeesText");
    empty.text = QStringLiteral("noEmployeesLine");
    empty.button = QStringLiteral("emptyAddEmployeeButton");
    empty.symbol = ShellIcons::pixmap(ShellIcon::People, Theme::shade(Theme::Swatch::Grey, 400), 72, true);
    return setup;
}

} // namespace

Filter EmployeesPage::buildFilter(const QString &search)
{
    return Filters::employeesMatching(search);
}

EmployeesPage::EmployeesPage(AppProvider &app, QWidget *parent) : ListPage(app, nullptr, employeesSetup(), parent)
{
}

// options.offset must hold a value, since it is read without a test. The page size is not passed
// on, so kPageSize has to agree with what the reader returns.
int EmployeesPage::fetch(const Filter &filter, const ListOptions &options)
{
    // The employee reader reads twelve rows a page.
    m_employees = app().databaseService().rows().employees().find(filter, *options.offset, options.order);
    return int(m_employees.size());
}

// Counts accounts and not employees, so the filter has to suit both readers for the total to match
// the rows.
int EmployeesPage::count(const Filter &filter)
{
    return app().databaseService().rows().accounts().count(filter);
}

QWidget *EmployeesPage::row(int index)
{
    // The row's callback keeps its own copy, so it does not depend on m_employees, which the next
    // fetch replaces. The index must lie within the records last fetched.
    const Employee employee = m_employees[size_t(index)];
    return new EmployeeRow(employee, index, [this, employee] { openForm(employee); });
}

EmployeeForm *EmployeesPage::openForm(const std::optional<Employee> &employee)
{
    // The form's parent is the window and not the page, so the form can outlive the page. The
    // connection has the page as its context and ends with it.
    auto *form = new EmployeeForm(app(), employee, window());
    QPointer<EmployeesPage> page(this);
    connect(form, &EmployeeForm::saved, this, [page] {
        if (page)
            page->loadData();
    });
    form->open();
    return form;
}
