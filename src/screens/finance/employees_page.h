#pragma once

#include "models/employee.h"
#include "services/helpers/filter.h"

#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class EmployeeForm;
class PageBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The employees tab of the finance workspace: the salary accounts directly under "511",
// twelve to a page, each with its advance account beside it; a search over names and
// identity card numbers, six sort orders (newest first at opening), the total, and the
// employee form to add an employee or edit one. The page writes nothing itself.
class EmployeesPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    struct SortOption
    {
        const char *english;
        const char *arabic;
        const char *clause;
    };
    static const std::vector<SortOption> &sortOptions();
    static int pageCount(int total);
    // "parentNo = ?" with "511", and the name or card number LIKE the text as typed.
    static Filter buildFilter(const QString &search);

    explicit EmployeesPage(AppProvider &app, QWidget *parent = nullptr);

    int currentPage() const { return m_currentPage; }
    int total() const { return m_total; }
    QString orderBy() const { return m_orderBy; }
    bool isLoading() const { return m_loading; }
    const std::vector<Employee> &employees() const { return m_employees; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *sortChoice() const { return m_sort; }
    PageBar *pageBar() const { return m_pageBar; }
    bool showsEmptyNotice() const;
    QList<QWidget *> rows() const;

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setPage(int page);
    void setSortIndex(int index);
    // Opens the employee form to add (none) or edit an employee; reloads after a save.
    EmployeeForm *openForm(const std::optional<Employee> &employee = std::nullopt);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildToolRow();
    QWidget *buildHeader();
    QWidget *buildEmptyNotice();
    void showRows();

    AppProvider &m_app;
    int m_currentPage = 1;
    int m_total = 0;
    bool m_loading = false;
    bool m_shownOnce = false;
    QString m_orderBy = QStringLiteral("id DESC");
    std::vector<Employee> m_employees;

    QWidget *m_content;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_add = nullptr;
    QList<QLabel *> m_headers;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingBox = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyLine = nullptr;
    QPushButton *m_emptyAdd = nullptr;
    PageBar *m_pageBar = nullptr;
};
