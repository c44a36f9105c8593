#pragma once

#include "services/helpers/filter.h"
#include "widgets/catalog_cells.h"

#include <QWidget>

#include <vector>

class AppProvider;
class PageBar;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Router;
class TitleBar;

// What the catalog's paged lists share: the title bar, a tool row (search, sort, total,
// add button), the table's header, its body (loading text, the empty-list placeholder or
// the rows) and the page bar. A list says what it reads, how a row looks and what its
// add, edit and delete buttons do.
class CatalogListScreen : public QWidget
{
    Q_OBJECT

public:
    struct Text
    {
        const char *english;
        const char *arabic;
        QString shown() const;
    };
    struct Column
    {
        Text title;
        int weight;
        Qt::Alignment alignment;
    };
    struct SortOption
    {
        Text label;
        const char *clause;
    };
    // "Newest First" (id DESC), "Oldest First" (id ASC), "Name A-Z", "Name Z-A".
    static const std::vector<SortOption> &sortOptions();
    static int pageCount(int total, int pageSize);
    // "%" + text + "%": the LIKE pattern of a search text, used as typed.
    static QString likePattern(const QString &text);
    // The total a page tells by itself: a page that is not full ends the list (unless it
    // is an empty page after the first); -1 when the count must be read.
    static int totalFromPage(int offset, int shown, int pageSize);

    int pageSize() const { return m_pageSize; }
    int currentPage() const { return m_currentPage; }
    int total() const { return m_total; }
    QString orderBy() const { return m_orderBy; }
    QString searchText() const;
    bool isLoading() const { return m_loading; }
    // The condition and arguments of the next load.
    virtual Filter filter() const = 0;

public Q_SLOTS:
    virtual void retranslate();
    // Reads the current page and the total; a deletion that emptied the last page steps
    // back to the page that now is the last.
    void loadData();
    void setPage(int page);
    void setSortIndex(int index);
    // Opens the add form.
    virtual void openAddForm() = 0;

protected:
    struct Texts
    {
        Text title;       // the section name
        Text addButton;   // the tool row's and the placeholder's button
        Text word;        // the list's word in the placeholder
        CatalogIcon icon; // the placeholder's symbol
    };

    CatalogListScreen(AppProvider &app, Router &router, const QString &name, int pageSize, Texts texts,
                      std::vector<Column> columns, QWidget *parent);

    // Places an extra tool control after the search field.
    void insertTool(QWidget *tool, int stretch);
    // Runs once before the first load; false keeps the list from loading.
    virtual bool prepare() { return true; }
    // Reads a page into the list's records (may throw); gives the number read.
    virtual int fetch(const Filter &filter, const ListOptions &options) = 0;
    virtual int count(const Filter &filter) = 0;
    // The cells of the record at this position of the page, one per column.
    virtual std::vector<QWidget *> cells(int index) = 0;
    virtual int rowHeight() const { return 60; }

    void showEvent(QShowEvent *event) override;
    AppProvider &app() const { return m_app; }
    // Reloads whenever an overlay dialog closes (with the outcomes that `reload` accepts).
    void reloadWhenClosed(QObject *dialog, bool onlyWithValue);

private:
    QWidget *buildToolRow();
    QWidget *buildHeaderRow();
    QWidget *buildPlaceholder();
    void showRows(int count);
    void setLoading(bool loading);

    AppProvider &m_app;
    QString m_name;
    int m_pageSize;
    Texts m_texts;
    std::vector<Column> m_columns;
    int m_currentPage = 1;
    int m_total = 0;
    bool m_loading = false;
    bool m_shownOnce = false;
    bool m_ready = false;
    QString m_orderBy = QStringLiteral("id DESC");

    TitleBar *m_titleBar;
    QHBoxLayout *m_toolLayout = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_add = nullptr;
    QList<QLabel *> m_headers;
    QWidget *m_content = nullptr;
    QWidget *m_scroll = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_loadingBox = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_placeholder = nullptr;
    QLabel *m_placeholderTitle = nullptr;
    QLabel *m_placeholderText = nullptr;
    QPushButton *m_placeholderButton = nullptr;
    PageBar *m_pageBar = nullptr;
};
