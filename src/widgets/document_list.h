#pragma once

#include "services/helpers/filter.h"
#include "widgets/date_range_picker.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Database;
class PageBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class StoreReader;

// The paged list of stored documents (sales, purchases, vouchers): a search box, a date
// range, a document type filter and a sort choice over a table of 12 rows a page with a
// page bar. The list owns the paging, the filter and the loading; the screen that uses it
// says how the documents are read, keeps the page read and builds a row for each of them.
//
// A load reads off the interface thread, on a store reader of the list's own (one
// snapshot of the store a load): the count of matching documents first, then the page
// when the count reaches it (a page beyond the last, left by fewer documents, steps back
// to the last). Meanwhile the list shows its loading box, and its tools stay usable: a
// newer load cancels the one running, whose result is never shown. A search starts once
// the typing pauses (kSearchDelayMs after the last change; Enter starts it at once), so
// the texts typed on the way to the last are not searched. A failing query ends the load
// with a red message and an empty page. The rows of a load are shown from the top.
class DocumentList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    // The pause in typing after which the search starts.
    static constexpr int kSearchDelayMs = 150;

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
        // The table whose search index (TextSearch) narrows a search of those columns.
        std::string searchTable;
        // The store the list reads (through a reader of its own).
        Database *store = nullptr;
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
        // Read on the reader's thread, from the reader's connection `db` (they touch
        // nothing else): the documents of a page, and the number of documents a filter
        // selects.
        std::function<std::any(Database &db, const Filter &, const ListOptions &)> readPage;
        std::function<int(Database &db, const Filter &)> count;
        // Keeps the page read (a value readPage gave); answers how many documents it holds.
        std::function<int(std::any page)> keepPage;
        // The row of the document at this index of the page last kept.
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
    // Stops the load running.
    ~DocumentList() override;

    // The label of a filter key ("All Types" for a key not offered) and the type it
    // selects (none for "all", "Cash" for a key not offered).
    QString typeLabel(const QString &key) const;
    std::optional<QString> typeCondition(const QString &key) const;

    int currentPage() const { return m_currentPage; }
    int total() const { return m_total; }
    int rowCount() const { return m_rowCount; }
    // A load is asked for (a search waiting for the typing to pause included) and has not
    // delivered yet.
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
    // Starts a load of the current page, search, type, range and order at once.
    void loadData();
    void setPage(int page);
    void setTypeKey(const QString &key);
    void setSortIndex(int index);
    void setDateRange(const std::optional<DateRange> &range);
    // Opens the date range picker over the window.
    DateRangePicker *selectDateRange();

Q_SIGNALS:
    // A load delivered (its rows, or its failure, are shown).
    void loaded();

private:
    struct PageRead;

    QWidget *buildToolRow();
    QWidget *buildHeader();
    void showState();
    void clearRows();
    // The search text changed: the load waits for the typing to pause.
    void searchLater();
    void showPage(PageRead read);
    void showFailure(const QString &error);

    Setup m_setup;
    int m_currentPage = 1;
    int m_total = 0;
    int m_rowCount = 0;
    bool m_loading = false;
    QString m_orderBy = QStringLiteral("id DESC");
    QString m_typeKey = QStringLiteral("all");
    std::optional<DateRange> m_dateRange;
    std::unique_ptr<StoreReader> m_reader; // made at the first load
    QTimer *m_searchDelay = nullptr;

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
