#include "widgets/document_list.h"

#include "l10n/s.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "services/store_reader.h"
#include "utils/log_categories.h"
#include "utils/plain_text.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/page_bar.h"
#include "widgets/search_read_ahead.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/whole_count.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

const QString kAllDocumentTypes = QStringLiteral("all");

QString documentToolCss()
{
    return QStringLiteral("background: white; border: 1px solid %1; border-radius: 10px; font-size: 14px;")
        .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)));
}

} // namespace

// What a load read: the page (as the screen's readPage gave it), the number of matching
// documents, the page it read (a page beyond the last steps back to the last) and the
// filter it read with.
struct DocumentList::PageRead
{
    std::any page;
    int total = 0;
    bool more = false;
    int currentPage = 1;
    Filter filter;
};

const std::vector<DocumentList::SortEntry> &DocumentList::sortEntries()
{
    static const std::vector<SortEntry> entries = {
        {{"Newest First", "الأحدث أولاً"}, ListOrder::NewestFirst},
        {{"Oldest First", "الأقدم أولاً"}, ListOrder::OldestFirst},
        {{"Highest Amount", "أعلى مبلغ"}, ListOrder::TotalDescending},
        {{"Lowest Amount", "أدنى مبلغ"}, ListOrder::TotalAscending},
    };
    return entries;
}

ListOrder DocumentList::sortOrder(int index) const
{
    const ListOrder order = sortEntries()[size_t(index)].order;
    if (order == ListOrder::TotalDescending)
        return m_setup.highestAmount;
    if (order == ListOrder::TotalAscending)
        return m_setup.lowestAmount;
    return order;
}

int DocumentList::pageCount(int total)
{
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

DocumentList::DocumentList(Setup setup, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)),
      m_reader(m_setup.reader ? m_setup.reader : m_setup.ownReader.get()),
      m_counter(m_setup.counter ? m_setup.counter : m_reader.data())
{
    setObjectName(m_setup.objectPrefix + QStringLiteral("List"));
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, &DocumentList::load);
    m_wholeCount = new WholeCount(this);
    connect(m_wholeCount, &WholeCount::counted, this, &DocumentList::showWholeCount);
    // A page read is shown at the next turn of the event loop rather than in the one that
    // hands it over: its rows are filled and laid out in one turn and painted in another,
    // so that neither holds the window up long (a key pressed meanwhile is handled between).
    m_showArrived = new QTimer(this);
    m_showArrived->setSingleShot(true);
    m_showArrived->setInterval(0);
    connect(m_showArrived, &QTimer::timeout, this, [this] {
        if (auto arrived = std::move(m_arrived))
            showPage(std::move(*arrived));
    });
    m_loadingBoxDelay = new QTimer(this);
    m_loadingBoxDelay->setSingleShot(true);
    m_loadingBoxDelay->setInterval(kLoadingBoxAfterMs);
    connect(m_loadingBoxDelay, &QTimer::timeout, this, [this] {
        m_loadingLong = true;
        showState();
    });

    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("documentTable"));
    table->setStyleSheet(QStringLiteral("QFrame#documentTable { background: white; border-radius: 12px; border: 1px solid %1; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));

    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("documentRows"));
    m_rows->setStyleSheet(QStringLiteral("QWidget#documentRows { background: white; }"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("documentScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_rows);

    m_loadingBox = new QWidget;
    m_loadingBox->setObjectName(QStringLiteral("loadingIndicator"));
    auto *loadingLayout = new QVBoxLayout(m_loadingBox);
    m_loadingText = new QLabel;
    m_loadingText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 36), 0, Qt::AlignHCenter);
    loadingLayout->addWidget(m_loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_loadingBox->hide();

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyLayout = new QVBoxLayout(m_empty);
    auto *emptySymbol = new QLabel;
    emptySymbol->setPixmap(m_setup.emptySymbol);
    m_emptyText = new QLabel;
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptySymbol, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_empty->hide();

    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(buildHeader());
    tableLayout->addWidget(m_scroll, 1);
    tableLayout->addWidget(m_loadingBox, 1);
    tableLayout->addWidget(m_empty, 1);

    m_pageBar = new PageBar;
    m_pageBar->hide();
    connect(m_pageBar, &PageBar::pageChanged, this, &DocumentList::setPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(12);
    layout->addWidget(buildToolRow());
    layout->addWidget(table, 1);
    layout->addWidget(m_pageBar);

    retranslate();
}

QWidget *DocumentList::buildToolRow()
{
    auto *row = new QWidget;
    const QColor iconColour = Theme::shade(Swatch::Grey, 600);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->addAction(LineIcons::icon(LineIcon::Search, iconColour, 20), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { %1 padding: 9px 10px; }"
                                           "QLineEdit:focus { border: 2px solid %2; padding: 8px 9px; }")
                                .arg(documentToolCss(), Theme::cssColor(Theme::primary)));
    connect(m_search, &QLineEdit::textChanged, this, &DocumentList::searchLater);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_searchDelay->isActive())
            load();
    });

    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("dateRangeButton"));
    m_dateButton->setIcon(LineIcons::icon(LineIcon::Calendar, Theme::primary, 20));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setMinimumHeight(40);
    m_dateButton->setStyleSheet(QStringLiteral("QPushButton { %1 padding: 6px 14px; color: %2; font-weight: 600; }"
                                               "QPushButton:hover { background: %3; }")
                                    .arg(documentToolCss(), Theme::cssColor(Theme::primaryDark),
                                         Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { selectDateRange(); });

    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("typeFilter"));
    m_type->setMinimumHeight(40);
    m_type->setMinimumWidth(160);
    for (const TypeFilter &entry : m_setup.types)
        m_type->addItem(LineIcons::icon(LineIcon::Sort, iconColour, 18), QString(), QString::fromLatin1(entry.key));
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        setTypeKey(m_type->itemData(index).toString());
    });

    m_sort = new QComboBox;
    m_sort->setObjectName(QStringLiteral("sortChoice"));
    m_sort->setMinimumHeight(40);
    m_sort->setMinimumWidth(160);
    for (int i = 0; i < int(sortEntries().size()); ++i)
        m_sort->addItem(LineIcons::icon(LineIcon::Sort, iconColour, 18), QString(), int(sortOrder(i)));
    connect(m_sort, &QComboBox::activated, this, &DocumentList::setSortIndex);

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_search, 1);
    layout->addWidget(m_dateButton);
    layout->addWidget(m_type);
    layout->addWidget(m_sort);
    return row;
}

QWidget *DocumentList::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("documentHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#documentHeader { background: %1; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(Theme::primary)));
    header->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    for (size_t i = 0; i < m_setup.columns.size(); ++i) {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("column_%1").arg(i));
        title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 14px; background: transparent;"));
        const bool last = i + 1 == m_setup.columns.size();
        title->setAlignment(last ? Qt::AlignCenter : (Qt::AlignLeading | Qt::AlignVCenter));
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // widths by share only
        layout->addWidget(title, m_setup.columns[i].weight);
        m_headers.append(title);
    }
    return header;
}

void DocumentList::retranslate()
{
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    m_dateButton->setText(m_dateRange ? DateRangePicker::shortText(*m_dateRange) : S::t("Date Range", "نطاق التاريخ"));
    for (int i = 0; i < m_type->count(); ++i)
        m_type->setItemText(i, typeLabel(m_type->itemData(i).toString()));
    const int typeIndex = m_type->findData(m_typeKey);
    m_type->setCurrentIndex(typeIndex >= 0 ? typeIndex : 0);
    for (int i = 0; i < int(sortEntries().size()); ++i)
        m_sort->setItemText(i, sortEntries()[size_t(i)].label.shown());
    const int sortIndex = m_sort->findData(int(m_order));
    m_sort->setCurrentIndex(sortIndex >= 0 ? sortIndex : 0);
    for (int i = 0; i < m_headers.size(); ++i)
        m_headers[i]->setText(m_setup.columns[size_t(i)].title.shown());
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    showEmptyText();
    // The hidden rows too: a row is shown again as it stands.
    for (int i = 0; i < heldRows(); ++i)
        QMetaObject::invokeMethod(m_rowsLayout->itemAt(i)->widget(), "retranslate");
}

QString DocumentList::typeLabel(const QString &key) const
{
    for (const TypeFilter &entry : m_setup.types)
        if (key == QLatin1String(entry.key))
            return entry.label.shown();
    return S::t("All Types", "جميع الأنواع");
}

std::optional<QString> DocumentList::typeCondition(const QString &key) const
{
    if (key == kAllDocumentTypes)
        return std::nullopt;
    for (const TypeFilter &entry : m_setup.types)
        if (key == QLatin1String(entry.key))
            return entry.condition ? std::optional<QString>(QString::fromLatin1(entry.condition)) : std::nullopt;
    return QStringLiteral("Cash");
}

QList<QWidget *> DocumentList::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget *w = m_rowsLayout->itemAt(i)->widget(); w && !w->isHidden())
            out.append(w);
    return out;
}

int DocumentList::heldRows() const
{
    // The layout ends with its stretch.
    return m_rowsLayout->count() - 1;
}

void DocumentList::clearRows(int from)
{
    while (m_rowsLayout->count() > from + 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(from);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

DocumentList::~DocumentList()
{
    // The running load and count stop (a reader of the list's own waits for them when it
    // goes), and the read ahead with them.
    if (m_reader)
        m_reader->cancel(this);
    m_wholeCount->forget();
    delete m_readAhead;
}

bool DocumentList::counting() const
{
    return m_wholeCount->counting();
}

void DocumentList::searchLater()
{
    dropArrived();
    m_currentPage = 1;
    // The search of the older text, and its whole count, are of no use any more.
    if (m_reader)
        m_reader->cancel(this);
    m_wholeCount->forget();
    m_searchDelay->start();
    m_loading = true;
    showState();
}

void DocumentList::loadData()
{
    m_wholeCount->refresh();
    load();
}

void DocumentList::dropArrived()
{
    // A page of an older load not shown yet is of no use any more.
    m_showArrived->stop();
    m_arrived.reset();
}

void DocumentList::load()
{
    dropArrived();
    m_searchDelay->stop();
    m_loading = true;
    // The page shown stays until this load's rows replace it, unless the load takes long.
    if (m_delivered && !m_loadingLong)
        m_loadingBoxDelay->start();
    showState();

    // What the load reads, taken by value: the job runs on the reader's thread.
    const QString search = PlainText::clean(m_search->text());
    const QStringList columns = m_setup.searchColumnsFor ? m_setup.searchColumnsFor(search) : m_setup.searchColumns;
    const std::optional<QString> type = typeCondition(m_typeKey);
    const std::optional<DateRange> range = m_dateRange;
    const std::string table = m_setup.searchTable;
    const int page = m_currentPage;
    const ListOrder order = m_order;
    const auto readPage = m_setup.readPage;
    const auto count = m_setup.count;
    const std::optional<WholeCount::Known> whole = m_wholeCount->fresh();
    auto job = [=](const StoreRows &rows) {
        // Built on the reader's connection: the search index's candidates belong to the
        // snapshot the count and the page read.
        Filter filter = rows.documentsFound(table, search, columns, type, range);
        PageRead read;
        read.currentPage = page;
        read.filter = filter;
        ListOptions options;
        options.limit = kPageSize;
        options.offset = (page - 1) * kPageSize;
        options.order = order;
        // A text found in too many documents to count at each key: its whole count when
        // known, else those up to this page and one more, to tell whether more follow.
        if (filter.tooManyToCount && whole && whole->filter.sameRowsAs(filter)) {
            read.total = whole->total;
        } else {
            if (filter.tooManyToCount)
                filter.countUpTo = *options.offset + kPageSize + 1;
            // A count that does not reach the page needs no page query (a search that
            // matches nothing reads the table once); the page is still emptied.
            read.total = count(rows, filter);
            if (filter.countUpTo && read.total >= *filter.countUpTo) {
                read.more = true;
                read.total = *options.offset + kPageSize;
            }
        }
        if (read.total > 0 && read.total <= *options.offset) {
            read.currentPage = pageCount(read.total);
            options.offset = (read.currentPage - 1) * kPageSize;
        }
        if (read.total <= *options.offset)
            options.limit = 0;
        read.page = readPage(rows, filter, options);
        return read;
    };
    StoreReader *reader = m_reader;
    if (!reader) {
        showFailure(QStringLiteral("no store to read"));
        return;
    }
    // A newer load cancels this one's token (StoreReader::run): its queries stop.
    reader->run<PageRead>(
        this, std::move(job),
        [this](PageRead read) {
            m_arrived = std::make_unique<PageRead>(std::move(read));
            m_showArrived->start();
        },
        [this](const QString &error) { showFailure(error); }, std::make_shared<JobToken>());
}


void DocumentList::loadingDone()
{
    m_loading = false;
    m_loadingLong = false;
    m_loadingBoxDelay->stop();
    m_delivered = true;
}

void DocumentList::showPage(PageRead read)
{
    // Documents counted only up to the page: their whole count, when known, else counted
    // now, apart.
    const WholeCount::Shown shown = m_wholeCount->take(read.filter, read.total, read.more, m_counter, m_setup.count);
    m_total = shown.total;
    m_more = shown.more;
    m_shown = read.filter;
    m_currentPage = read.currentPage;
    m_rowCount = m_setup.keepPage(std::move(read.page));
    // The rows held are filled again and only those lacking are made; rows a shorter
    // page leaves over are hidden until a longer one needs them (a page of a frequent
    // text after one of a rare text otherwise made most of its rows anew).
    if (!m_setup.refill)
        clearRows();
    const int held = heldRows();
    for (int i = 0; i < std::min(m_rowCount, held); ++i) {
        QWidget *row = m_rowsLayout->itemAt(i)->widget();
        m_setup.refill(row, i);
        row->show();
    }
    for (int i = held; i < m_rowCount; ++i) {
        QWidget *row = m_setup.row(i);
        row->setProperty("shaded", i % 2 == 0);
        m_rowsLayout->insertWidget(i, row);
        // Shown now rather than at the next turn of the event loop (as a layout shows it).
        row->show();
    }
    for (int i = m_rowCount; i < held; ++i)
        m_rowsLayout->itemAt(i)->widget()->hide();
    // A page, or a page read again after a new document, is shown from its first row.
    m_scroll->verticalScrollBar()->setValue(0);
    loadingDone();
    showState();
    ListRowParts::layOutNow(m_scroll);
    readSearchAhead();
    Q_EMIT loaded();
}

void DocumentList::readSearchAhead()
{
    if (m_readAhead || !m_counter || m_setup.searchTable.empty())
        return;
    m_readAhead = new SearchReadAhead(*m_counter, m_setup.searchTable, [this] { return !m_loading; }, this);
    m_readAhead->start();
}

void DocumentList::showWholeCount(const Filter &filter, int total)
{
    // Of the records shown (in place of their count up to the page, or of the count from
    // before a reload).
    if (!filter.sameRowsAs(m_shown))
        return;
    m_total = total;
    m_more = false;
    if (!m_loading && m_rowCount > 0)
        m_pageBar->setPages(m_currentPage, pageCount(m_total), m_total, false);
    Q_EMIT counted(total);
}

void DocumentList::showFailure(const QString &error)
{
    qCWarning(lcStore).noquote() << "Error loading documents:" << error;
    clearRows();
    m_total = 0;
    m_more = false;
    m_rowCount = 0;
    const QString text = m_setup.failure.given() ? m_setup.failure.shown() : error;
    FloatingMessage::show(this, text, FloatingMessage::Kind::Error);
    loadingDone();
    showState();
    Q_EMIT loaded();
}

bool DocumentList::isFiltered() const
{
    return !PlainText::clean(m_search->text()).isEmpty() || typeCondition(m_typeKey).has_value() || m_dateRange.has_value();
}

void DocumentList::showEmptyText()
{
    // A search or filter that finds nothing says so, not that there are no documents.
    if (isFiltered())
        m_emptyText->setText(S::t("No results", "لا توجد نتائج"));
    else
        m_emptyText->setText(S::of().isEnglish()
                                 ? QStringLiteral("No ") + QString::fromUtf8(m_setup.noun.english) + QStringLiteral(" found")
                                 : QStringLiteral("لم يتم العثور على ") + QString::fromUtf8(m_setup.noun.arabic));
}

bool DocumentList::showsLoadingBox() const
{
    return m_loading && (!m_delivered || m_loadingLong);
}

void DocumentList::showState()
{
    // While a load runs, what the last one showed stays as it is (its texts and page bar
    // too), unless the loading box takes its place.
    const bool box = showsLoadingBox();
    if (!m_loading && m_rowCount == 0)
        showEmptyText();
    if (!m_loading && m_rowCount > 0)
        m_pageBar->setPages(m_currentPage, m_more ? m_currentPage + 1 : pageCount(m_total), m_total, m_more);
    m_loadingBox->setVisible(box);
    m_scroll->setVisible(!box && m_rowCount > 0);
    m_empty->setVisible(!box && m_delivered && m_rowCount == 0);
    m_pageBar->setVisible(!box && m_rowCount > 0);
}

void DocumentList::setPage(int page)
{
    m_currentPage = std::max(1, page);
    load();
}

void DocumentList::setTypeKey(const QString &key)
{
    m_typeKey = key;
    const int index = m_type->findData(key);
    if (index >= 0 && m_type->currentIndex() != index)
        m_type->setCurrentIndex(index);
    m_currentPage = 1;
    m_wholeCount->forget();
    load();
}

void DocumentList::setSortIndex(int index)
{
    if (index < 0 || index >= int(sortEntries().size()))
        return;
    if (m_sort->currentIndex() != index)
        m_sort->setCurrentIndex(index);
    m_order = sortOrder(index);
    m_currentPage = 1;
    load();
}

void DocumentList::setDateRange(const std::optional<DateRange> &range)
{
    m_dateRange = range;
    m_dateButton->setText(m_dateRange ? DateRangePicker::shortText(*m_dateRange) : S::t("Date Range", "نطاق التاريخ"));
    m_currentPage = 1;
    m_wholeCount->forget();
    load();
}

DateRangePicker *DocumentList::selectDateRange()
{
    auto *picker = new DateRangePicker(m_dateRange, window());
    connect(picker, &DateRangePicker::chosen, this, [this](const DateRange &range) { setDateRange(range); });
    connect(picker, &DateRangePicker::cleared, this, [this] { setDateRange(std::nullopt); });
    picker->open();
    return picker;
}
