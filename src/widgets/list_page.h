#pragma once

#include "l10n/text_pair.h"
#include "services/helpers/filter.h"
#include "widgets/theme.h"
#include "widgets/whole_count.h"

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppProvider;
class DeleteAlert;
class PageBar;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class Navigator;
class StoreReader;
class StoreRows;
class TitleBar;

// A paged list page: an optional title bar over the page's body, which holds a tool row
// (the search field "searchField", the sort choice "sortChoice", any tool of the list's own,
// the total badge "totalLabel" and the add button), the table (a header row of column
// titles "column_<n>", the rows in a scroll area, the loading box "loadingIndicator", the
// placeholder of an empty list or the line of a list the user may not see) and the page
// bar. The page shows at once on its own background and loads at its first showing, goes
// back to page 1 on a new search or sort, steps back to the new last page when a deletion
// empties the last one, and asks before deleting a record. A list says what it reads
// (filter, fetch, count), how a row looks, its texts and how its page looks where it
// differs.
//
// A list reads on the interface thread, or, when it reads aside (Setup::readsAside: the
// large ones), on the lists' shared store reader (AppProvider::listReader, whose
// connection stays open between openings; one snapshot a load): a newer load cancels the
// one running, whose result is never shown, and a search starts once the typing pauses
// (kSearchDelayMs after the last change; Enter starts it at once), so the texts typed on
// the way to the last are not searched. Its first load shows the loading box; a later
// one leaves the rows shown in place until its own replace them, in one repaint, and
// shows the loading box only when it takes longer than kLoadingBoxAfterMs. A search text
// found in more records than its index serves (Filter::tooManyToCount) is counted, as the
// page is read, only up to the page and one record more: the page shows with its total
// reading "<records up to the page>+" and the page bar offering the next page; the records
// are then counted whole on the lists' count reader (WholeCount), and the whole total shows
// in the badge and the page bar once it comes, the list's later pages of the same text
// taking it in place of a count.
class ListPage : public QWidget
{
    Q_OBJECT

public:
    struct Column
    {
        TextPair title;
        int weight;
        Qt::Alignment alignment; // horizontal; the title is centred vertically
        int indent = 0;
    };
    struct SortOption
    {
        TextPair label;
        ListOrder order;
    };
    // "Newest First" (ids grow with the time of creation), "Oldest First", "Name A-Z",
    // "Name Z-A".
    static const std::vector<SortOption> &standardSorts();
    static int pageCount(int total, int pageSize = 12);
    // The total a page tells by itself: a page that is not full ends the list (unless it
    // is an empty page after the first); -1 when the count must be read.
    static int totalFromPage(int offset, int shown, int pageSize);

    // The order of a load's two questions. PageFirst reads the page and counts only when
    // the page does not tell the total; CountFirst counts first and reads a page only
    // where there are rows, for lists whose page reader answers a failure with no rows.
    enum class Reading { PageFirst, CountFirst };

    // The pause in typing after which the search of a list that reads aside starts.
    static constexpr int kSearchDelayMs = 150;
    // How long a load that replaces shown rows may take before the loading box shows.
    static constexpr int kLoadingBoxAfterMs = 1000;

    // How a list that reads aside reads, taken on the interface thread at each load; its
    // functions run on the reader's thread, read through the rows of the reader's
    // connection and touch nothing else (what they need, the search text included, they
    // hold by value).
    struct Reader
    {
        std::function<Filter(const StoreRows &rows)> filter;
        // Reads a page into `records` (the list's keep() takes them); gives the number read.
        std::function<int(const StoreRows &rows, const Filter &, const ListOptions &, std::any &records)> fetch;
        std::function<int(const StoreRows &rows, const Filter &)> count;
    };

    struct Texts
    {
        TextPair title;      // the title bar's name
        TextPair add;        // the add button's text
        TextPair word;       // the list's word in the placeholder: "No <word> found"
        TextPair emptyAdd{}; // the placeholder's button, where it differs from `add`
        TextPair denied{};   // the line shown in place of the list when the user may not see it
        TextPair failure{};  // the message of a failed load; none: the error's own text
    };

    // The placeholder of an empty list: a symbol, a title, a line and an add button.
    struct Placeholder
    {
        bool shown = true; // else an empty list shows its empty table
        QString name = QStringLiteral("emptyPlaceholder");
        QString title = QStringLiteral("emptyTitle");
        QString text = QStringLiteral("emptyText");
        QString button = QStringLiteral("emptyAddButton");
        QPixmap symbol;
        int titleSize = 18;
        int spacing = 10;
        int gap = 6; // over the button
        // The add button's twin by default; the small one has an 18 px plus, is 38 px high
        // and keeps its colour when hovered.
        bool smallButton = false;
    };

    // How the page looks where the lists differ.
    struct Look
    {
        // Names the parts for style sheets and tests: <parts>Body, Table, Rows, Scroll,
        // Header (and Toolbar for a tool row on a card).
        QString parts;
        QColor body = Theme::shade(Theme::Swatch::Grey, 100); // invalid: the page paints its own
        QMargins margins{20, 16, 20, 12};
        bool toolCard = false;  // the tool row on a white card, 12 by 10 px inside
        bool wideSearch = true; // the search and the sort share the row 3 : 1; else the search takes the room left
        int sortWidth = 170;
        QColor accent = Theme::primary; // the search field's focus, the spinner and the add buttons
        QColor badgeFill = Theme::shade(Theme::Swatch::Blue, 50);
        QColor badgeText = Theme::primaryDark;
        QString addName = QStringLiteral("addButton");
        QIcon addIcon; // none: a white plus
        const char *addState = "disabled"; // the add button's state that takes addStateColour
        QColor addStateColour = Theme::primaryLight;
        QString headerFill;              // the header's CSS background; none: the accent
        int headerSide = 8;              // room left and right of the column titles
        int headerSpacing = 0;
        bool headerTitlesShrink = true; // the titles take their column's share whatever their text
        bool greyLoadingText = false;
        Placeholder placeholder;
    };

    struct Setup
    {
        QString objectName;
        int pageSize = 12;
        Reading reading = Reading::PageFirst;
        bool stepsBack = true;           // see loadData()
        bool keepsLastOnFailure = false; // a failed load keeps the last total and records
        bool readsAside = false;         // reads with reader() and keep(), off the interface thread
        std::vector<SortOption> sorts = standardSorts();
        std::vector<Column> columns;
        Texts texts;
        Look look;
    };

    int pageSize() const { return m_setup.pageSize; }
    int currentPage() const { return m_currentPage; }
    // The number of records; when more follow, those up to the page shown.
    int total() const { return m_total; }
    // The records were counted only up to the page shown and more follow it (their whole
    // count is not known yet).
    bool moreFollow() const { return m_more; }
    // The whole count of the records of a frequent text is on its way.
    bool counting() const;
    ListOrder order() const { return m_order; }
    // The search field's text without control characters (PlainText::clean).
    QString searchText() const;
    // A load is asked for (a search waiting for the typing to pause included) and has not
    // shown its rows yet.
    bool isLoading() const { return m_loading; }
    // The loading box shows in place of the rows.
    bool showsLoadingBox() const;
    bool showsEmptyNotice() const;
    QLineEdit *searchField() const { return m_search; }
    QComboBox *sortChoice() const { return m_sort; }
    QLabel *totalLabel() const { return m_totalLabel; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *emptyAddButton() const { return m_emptyAdd; }
    PageBar *pageBar() const { return m_pageBar; }
    // The rows shown, top first.
    QList<QWidget *> rows() const;
    // The condition and arguments of the next load.
    virtual Filter filter() const = 0;

public Q_SLOTS:
    virtual void retranslate();
    // Reads the current page and the total again (the records may have changed); a
    // deletion that emptied the last page steps back to the page that now is the last (for
    // a list that steps back).
    void loadData();
    void setPage(int page);
    void setSortIndex(int index);
    // Opens the add form.
    virtual void openAddForm() = 0;

protected:
    // Without a router the page has no title bar.
    ListPage(AppProvider &app, Navigator *router, Setup setup, QWidget *parent);
    // Stops the load running.
    ~ListPage() override;

    AppProvider &app() const { return m_app; }
    // Places an extra tool after the search field.
    void insertTool(QWidget *tool, int stretch);
    // Reloads whenever an overlay dialog closes (only with true when `onlyWithValue`).
    void reloadWhenClosed(QObject *dialog, bool onlyWithValue);
    // Asks before deleting the record called `name`; `remove` deletes it and answers
    // whether it did. The page reloads when the confirmation closes.
    DeleteAlert *confirmDeletion(const QString &name, std::function<bool()> remove);

    // Runs once before the first load (may throw); false keeps the list from loading.
    virtual bool prepare() { return true; }
    // Whether the signed-in user may see the list; else the page shows its refusal line
    // and no rows, and its tools are disabled.
    virtual bool mayList() const { return true; }
    // Whether the list offers its add buttons.
    virtual bool mayAdd() const { return true; }
    // Reads a page into the list's records (may throw); gives the number read.
    virtual int fetch(const Filter &filter, const ListOptions &options) = 0;
    virtual int count(const Filter &filter) = 0;
    // Forgets the records (a list that may not be seen, a failed load, no page to read).
    virtual void clearRecords() {}
    // A list that reads aside: how it reads, and the records of a page read (an empty
    // value: none). Every list whose search text can be found in more records than its
    // index serves gives at least its count: the records of such a text are counted whole
    // with it, on the lists' count reader.
    virtual Reader reader() const { return {}; }
    virtual void keep(std::any records) { Q_UNUSED(records); }
    // The row of the record at this position of the page.
    virtual QWidget *row(int index) = 0;
    // A list whose rows can show another record (refill) keeps the rows it made: the next
    // page or search fills them in place and makes only those it lacks, and rows a shorter
    // page leaves over are hidden until a longer one needs them.
    virtual bool keepsRows() const { return false; }
    // Shows the record at this position of the page in `row`, a row that row() made.
    virtual void refill(QWidget *row, int index) { Q_UNUSED(row); Q_UNUSED(index); }
    // The widget that holds the rows: a row made as its child from the start is styled
    // once, where one made without a parent is styled again, all its parts, when placed.
    QWidget *rowsHolder() const;

    void showEvent(QShowEvent *event) override;

private:
    struct PageRead;
    using Fetch = std::function<int(const Filter &, const ListOptions &, std::any &records)>;
    using Count = std::function<int(const Filter &)>;
    // How a list pages: the part of the setup a load reads with.
    struct Paging
    {
        int pageSize;
        Reading reading;
        bool stepsBack;
    };
    // The page and the total, asked in the list's order; steps back to the last page when
    // the page asked is past it (for a list that steps back).
    // A whole count of the filter known since the last reload (`whole`) is taken in place
    // of counting.
    static PageRead read(const Fetch &fetch, const Count &count, const Filter &filter, int page, Paging paging,
                         ListOrder order, const std::optional<WholeCount::Known> &whole);
    Paging paging() const { return {m_setup.pageSize, m_setup.reading, m_setup.stepsBack}; }

    QWidget *buildToolRow();
    QWidget *buildHeaderRow();
    QWidget *buildPlaceholder();
    QPushButton *buildAddButton(const QString &objectName, const QIcon &icon);
    void showRows(int count);
    // A load starts or ends; the loading box shows or goes as the class comment says.
    void setLoading(bool loading);
    void showTotal();
    // The placeholder's texts: "No results" for a search that finds nothing, else "No
    // <word> found" over "Start by adding your first <word>" and the add button.
    void showPlaceholderTexts();
    // Reads the current page (and the total where the whole count known does not give it).
    void load();
    void readAside();
    void showRead(PageRead read);
    // The whole count of the records of the filter shown came.
    void showWholeCount(const Filter &filter, int total);
    void showFailure(const QString &error);
    // The search text changed.
    void searchChanged();

    AppProvider &m_app;
    Setup m_setup;
    int m_currentPage = 1;
    int m_total = 0;
    bool m_more = false;
    bool m_loading = false;
    bool m_delivered = false;   // a load has shown its rows (or its failure)
    bool m_loadingLong = false; // the load running took longer than kLoadingBoxAfterMs
    bool m_shownOnce = false;
    bool m_ready = false;
    ListOrder m_order = ListOrder::NewestFirst;
    QPointer<StoreReader> m_reader; // the reader of the last load, of a list that reads aside
    WholeCount *m_wholeCount = nullptr;
    Filter m_shown; // the filter of the page shown
    QTimer *m_searchDelay = nullptr;
    QTimer *m_loadingBoxDelay = nullptr;

    TitleBar *m_titleBar = nullptr;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_toolLayout = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_add = nullptr;
    QList<QLabel *> m_headers;
    QWidget *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingBox = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_placeholder = nullptr;
    QLabel *m_placeholderTitle = nullptr;
    QLabel *m_placeholderText = nullptr;
    QPushButton *m_emptyAdd = nullptr;
    QLabel *m_denied = nullptr;
    PageBar *m_pageBar = nullptr;
};
