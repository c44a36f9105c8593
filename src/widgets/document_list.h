#pragma once

#include "l10n/text_pair.h"
#include "services/helpers/filter.h"
#include "widgets/date_range_picker.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PageBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class SearchReadAhead;
class StoreReader;
class StoreRows;
class WholeCount;

// The paged list of stored documents (sales, purchases, vouchers): a search box, a date
// range, a document type filter and a sort choice over a table of 12 rows a page with a
// page bar. The list owns the paging, the filter and the loading; the screen that uses it
// says how the documents are read, keeps the page read and builds a row for each of them.
//
// A load reads off the interface thread, on the store reader the screen gives (the one
// the lists of the store share, whose connection stays open between openings; without
// one, a reader of the list's own), one snapshot of the store a load: the count of matching documents first, then the page
// when the count reaches it (a page beyond the last, left by fewer documents, steps back
// to the last). A search text found in more documents than its index serves
// (Filter::tooManyToCount) is counted, as the page is read, only up to the page and one
// document more: the page shows with the total reading "<documents up to the page>+" and
// the page bar offering the next page; the documents are then counted whole on the count
// reader the screen gives (WholeCount), and the whole total shows once it comes, the list's
// later pages of the same text, type and range taking it in place of a count.
// Meanwhile the list's tools stay usable: a newer load cancels the one running, whose
// result is never shown. The list's first load shows the loading box; a later one leaves
// the page shown in place until its own rows replace it, all in one repaint, and shows
// the loading box only when it takes longer than kLoadingBoxAfterMs. A search starts once
// the typing pauses (kSearchDelayMs after the last change; Enter starts it at once), so
// the texts typed on the way to the last are not searched. A page read is shown at the
// next turn of the event loop, in the rows the list holds, and painted at the one after.
// Once the first page shows, the
// search index is read ahead on the count reader while the list loads nothing
// (SearchReadAhead), so that the first searches find it in memory rather than on the disk.
// A failing query ends the load with a red message and an empty page. The rows of a load
// are shown from the top. A list without documents says "No <documents> found", a search
// or filter that finds none "No results".
class DocumentList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    // The pause in typing after which the search starts.
    static constexpr int kSearchDelayMs = 150;
    // How long a load that replaces a shown page may take before the loading box shows.
    static constexpr int kLoadingBoxAfterMs = 1000;

    // An entry of the type filter: its key, label and the stored type it selects
    // (none for "all").
    struct TypeFilter
    {
        const char *key;
        TextPair label;
        const char *condition;
    };
    struct Column
    {
        TextPair title;
        int weight;
    };
    struct SortEntry
    {
        TextPair label;
        ListOrder order;
    };
    struct Setup
    {
        QString objectPrefix;        // names the list's parts for tests ("purchases")
        QStringList searchColumns;   // searched as typed, any of them
        // The table whose search index (TextSearch) narrows a search of those columns.
        std::string searchTable;
        // The reader the list reads on (each list is a context of its own there: a newer
        // load of a list cancels only that list's older one). It must outlive the list,
        // or tell it by going first (a QObject's destruction).
        StoreReader *reader = nullptr;
        // Without a reader: a reader of the list's own, which goes with the list (waiting
        // for its running job).
        std::shared_ptr<StoreReader> ownReader;
        // The reader the whole counts are read on (the one the lists of the store share),
        // which must outlive the list or go first, as `reader`. Without one, the whole
        // count is read on the list's reader, after its page.
        StoreReader *counter = nullptr;
        // When given, the columns a search text is matched against (those its text can
        // occur in), in place of searchColumns.
        std::function<QStringList(const QString &search)> searchColumnsFor;
        std::vector<TypeFilter> types;
        std::vector<Column> columns;
        TextPair noun;               // "Purchases": "No Purchases found"
        QPixmap emptySymbol;
        // The message of a failed load; without one the error's own text is shown.
        TextPair failure{};
        // Read on the reader's thread, through the rows of the reader's connection (they
        // touch nothing else): the documents of a page, and the number of documents a
        // filter selects.
        std::function<std::any(const StoreRows &rows, const Filter &, const ListOptions &)> readPage;
        std::function<int(const StoreRows &rows, const Filter &)> count;
        // Keeps the page read (a value readPage gave); answers how many documents it holds.
        std::function<int(std::any page)> keepPage;
        // The row of the document at this index of the page last kept.
        std::function<QWidget *(int index)> row;
        // Shows the document at this index of the page last kept in `row`, a row that
        // `row` made for the same place of an earlier page. A page shown fills the rows
        // the list holds and makes only those it lacks (rows a shorter page leaves over
        // are hidden, not removed): making a row and styling its parts took most of the
        // time a search waited for its page. Without it, each page's rows are made anew.
        std::function<void(QWidget *row, int index)> refill;
        // The orders of the amount sorts (the highest first, the lowest first): by the
        // documents' total unless the list's amount is another figure.
        ListOrder highestAmount = ListOrder::TotalDescending;
        ListOrder lowestAmount = ListOrder::TotalAscending;
    };

    // "Newest First" (the opening order), "Oldest First", "Highest Amount", "Lowest
    // Amount" (by the total; a list whose amount is another figure orders by its own).
    static const std::vector<SortEntry> &sortEntries();
    ListOrder sortOrder(int index) const;
    static int pageCount(int total);

    explicit DocumentList(Setup setup, QWidget *parent = nullptr);
    // Stops the load running.
    ~DocumentList() override;

    // The label of a filter key ("All Types" for a key not offered) and the type it
    // selects (none for "all", "Cash" for a key not offered).
    QString typeLabel(const QString &key) const;
    std::optional<QString> typeCondition(const QString &key) const;

    int currentPage() const { return m_currentPage; }
    // The number of matching documents; when more follow, those up to the page shown.
    int total() const { return m_total; }
    // The documents were counted only up to the page shown and more follow it (a search
    // text found in too many documents to count at each key, whose whole count is not
    // known yet).
    bool moreFollow() const { return m_more; }
    // The whole count of the documents of a frequent text is on its way.
    bool counting() const;
    int rowCount() const { return m_rowCount; }
    // A load is asked for (a search waiting for the typing to pause included) and has not
    // delivered yet.
    bool isLoading() const { return m_loading; }
    // The loading box shows in place of the rows.
    bool showsLoadingBox() const;
    ListOrder order() const { return m_order; }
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
    // Starts a load of the current page, search, type, range and order at once (the
    // documents may have changed: a whole count is counted again).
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
    // The whole count of the documents shown came and is shown.
    void counted(int total);

private:
    struct PageRead;

    QWidget *buildToolRow();
    QWidget *buildHeader();
    void showState();
    // Whether a search text, a type or a date range narrows the list.
    bool isFiltered() const;
    // The empty list's line: "No results" for a search or filter, else "No <documents> found".
    void showEmptyText();
    // Removes the rows from `from` on.
    void clearRows(int from = 0);
    // The rows made and kept, those hidden included.
    int heldRows() const;
    // The search text changed: the load waits for the typing to pause.
    void searchLater();
    // Starts a load of the current page (and of the total, where the whole count known
    // does not give it).
    void load();
    // The whole count of the documents of the filter shown came.
    void showWholeCount(const Filter &filter, int total);
    // After the first page: the search index is read ahead (SearchReadAhead).
    void readSearchAhead();
    // A load delivered: the loading ends.
    void loadingDone();
    // The page read and not shown yet is dropped.
    void dropArrived();
    void showPage(PageRead read);
    void showFailure(const QString &error);

    Setup m_setup;
    int m_currentPage = 1;
    int m_total = 0;
    int m_rowCount = 0;
    bool m_more = false;
    bool m_loading = false;
    bool m_delivered = false;   // a load has shown its rows (or its failure)
    bool m_loadingLong = false; // the load running took longer than kLoadingBoxAfterMs
    ListOrder m_order = ListOrder::NewestFirst;
    QString m_typeKey = QStringLiteral("all");
    std::optional<DateRange> m_dateRange;
    // The reader of the loads: the one given, or the list's own.
    QPointer<StoreReader> m_reader;
    QPointer<StoreReader> m_counter; // the reader of the whole counts
    WholeCount *m_wholeCount = nullptr;
    Filter m_shown; // the filter of the page shown
    SearchReadAhead *m_readAhead = nullptr; // once the first page showed
    QTimer *m_searchDelay = nullptr;
    QTimer *m_loadingBoxDelay = nullptr;
    std::unique_ptr<PageRead> m_arrived; // read, shown at the next turn (m_showArrived)
    QTimer *m_showArrived = nullptr;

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
