#pragma once

#include "services/helpers/filter.h"
#include "widgets/date_range_picker.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Database;
class PageBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The paged list of stored documents (sales, purchases): a search box, a date range, a
// document type filter and a sort choice over a table of 12 rows a page with a page bar.
// The list owns the paging, the filter and the loading; the screen that uses it reads
// the documents, keeps the page it read and builds a row for each of them.
//
// A load runs synchronously: the count of matching documents first, then the page when
// the count reaches it (a page beyond the last, left by fewer documents, steps back to
// the last). A failing query ends the load with a red message and an empty page.
class DocumentList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;

    // An entry of the type filter: its key, label and the stored type it selects
    // (none for "all").
    struct TypeFilter
    {
        const char *key;
        const char *english;
        const char *arabic;
        const char *condition;
    };
    struct Column
    {
        const char *english;
        const char *arabic;
        int weight;
    };
    struct SortEntry
    {
        const char *english;
        const char *arabic;
        const char *orderBy;
    };
    struct Setup
    {
        QString objectPrefix;        // names the list's parts for tests ("purchases")
        QStringList searchColumns;   // matched by LIKE, any of them
        // The table whose search index (TextSearch) narrows a search of those columns,
        // and the store holding it.
        std::string searchTable;
        Database *searchStore = nullptr;
        // When given, the columns a search text is matched against (those its text can
        // occur in), in place of searchColumns.
        std::function<QStringList(const QString &search)> searchColumnsFor;
        std::vector<TypeFilter> types;
        std::vector<Column> columns;
        const char *nounEnglish;     // "Purchases": "No Purchases found"
        const char *nounArabic;
        QPixmap emptySymbol;
        // The message of a failed load; without one the error's own text is shown.
        const char *failureEnglish = nullptr;
        const char *failureArabic = nullptr;
        // Reads the documents of a page and keeps them; answers how many it read.
        std::function<int(const Filter &, const ListOptions &)> readPage;
        std::function<int(const Filter &)> count;
        // The row of the document at this index of the page last read.
        std::function<QWidget *(int index)> row;
        // The column the amount sorts order by.
        QString amountColumn = QStringLiteral("total");
    };

    // "Newest First" (id DESC, the opening order), "Oldest First" (id ASC), "Highest
    // Amount" (total DESC), "Lowest Amount" (total ASC); a list whose amount column is
    // another orders by that one.
    static const std::vector<SortEntry> &sortEntries();
    QString sortOrder(int index) const;
    static int pageCount(int total);

    // The filter of a search text (as typed: spaces count), a stored type and a date
    // range: "(<columns LIKE ?, or-ed>)" and "type = ?" and the days from the first at
    // 00:00 to the end of the last, joined by AND; a lone search keeps no brackets.
    static Filter buildFilter(const QString &search, const QStringList &searchColumns,
                              const std::optional<QString> &type, const std::optional<DateRange> &range);
    // What the list reads: the rows of buildFilter(), found through the search index of
    // `table` in `store` where it serves the text (TextSearch::narrowed).
    static Filter searchFilter(Database *store, const std::string &table, const QString &search,
                               const QStringList &searchColumns, const std::optional<QString> &type,
                               const std::optional<DateRange> &range);

    explicit DocumentList(Setup setup, QWidget *parent = nullptr);

    // The label of a filter key ("All Types" for a key not offered) and the type it
    // selects (none for "all", "Cash" for a key not offered).
    QString typeLabel(const QString &key) const;
    std::optional<QString> typeCondition(const QString &key) const;
    Filter currentFilter() const;

    int currentPage() const { return m_currentPage; }
    int total() const { return m_total; }
    int rowCount() const { return m_rowCount; }
    bool isLoading() const { return m_loading; }
    QString orderBy() const { return m_orderBy; }
    QString typeKey() const { return m_typeKey; }
    const std::optional<DateRange> &dateRange() const { return m_dateRange; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *dateRangeButton() const { return m_dateButton; }
    QComboBox *typeChoice() const { return m_type; }
    QComboBox *sortChoice() const { return m_sort; }
    PageBar *pageBar() const { return m_pageBar; }
    // The row widgets shown, top first.
    QList<QWidget *> rows() const;

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setPage(int page);
    void setTypeKey(const QString &key);
    void setSortIndex(int index);
    void setDateRange(const std::optional<DateRange> &range);
    // Opens the date range picker over the window.
    DateRangePicker *selectDateRange();

Q_SIGNALS:
    void loaded();

private:
    QWidget *buildToolRow();
    QWidget *buildHeader();
    void showState();
    void clearRows();

    Setup m_setup;
    int m_currentPage = 1;
    int m_total = 0;
    int m_rowCount = 0;
    bool m_loading = false;
    QString m_orderBy = QStringLiteral("id DESC");
    QString m_typeKey = QStringLiteral("all");
    std::optional<DateRange> m_dateRange;

    QLineEdit *m_search = nullptr;
    QPushButton *m_dateButton = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_sort = nullptr;
    QList<QLabel *> m_headers;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingBox = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    PageBar *m_pageBar = nullptr;
};
