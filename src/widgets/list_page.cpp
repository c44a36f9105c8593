/*
 * Builds a page that lists stored records under a tool row, headings and a page bar, and runs the
 * loads that fill it. Typing, sorting, paging and closed dialogs change the page's state and lead
 * to load(), which reads through read(), either here or as a job of the store's reader. Both ways
 * meet again in showRead() or showFailure(), which settle the records and totals, end the loading
 * state and then call showRows(). That order matters: rows are made by index from the records then
 * held, and ending the loading state does not bring hidden rows back by itself.
 */
#include "widgets/list_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/save_failure.h"
#include "services/store_reader.h"
#include "utils/log_categories.h"
#include "utils/plain_text.h"
#include "widgets/delete_alert.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/page_bar.h"
#include "widgets/spinner.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

using Theme::Swatch;

namespace {

QString css(const QColor &colour)
{
    return Theme::cssColor(colour);
}

QString grey(int level)
{
    return css(Theme::shade(Swatch::Grey, level));
}

} // namespace

// What a load read: the records of a list that reads aside, how many the page holds, the
// total, the page read, whether a page was read at all, and the filter it read with.
struct ListPage::PageRead
{
    // Filled only when the list reads aside; a fetch on the page itself drops this argument, so it
    // stays empty there.
    std::any records;
    int shown = 0;
    int total = 0;
    // True when the count stopped just past the page: `total` is then the records up to the page's
    // end, not all of them.
    bool more = false;
    // May be lower than the page asked for, when the read stepped back from an emptied one.
    int page = 1;
    // False when the count alone showed that the page holds nothing; showRead() then clears the
    // old records instead of taking new ones.
    bool fetched = false;
    Filter filter;
};

const std::vector<ListPage::SortOption> &ListPage::standardSorts()
{
    static const std::vector<SortOption> options = {
        {{"Newest First", "الأحدث أولاً"}, ListOrder::NewestFirst},
        {{"Oldest First", "الأقدم أولاً"}, ListOrder::OldestFirst},
        {{"Name A-Z", "الاسم من أ - ي"}, ListOrder::NameAscending},
        {{"Name Z-A", "الاسم من ي - أ"}, ListOrder::NameDescending},
    };
    return options;
}

// Rounds up: 41 records at 20 a page give (41 + 19) / 20 = 3 pages. No records give 0 pages, and a
// page size of 0 is caught before the division.
int ListPage::pageCount(int total, int pageSize)
{
    return total <= 0 || pageSize <= 0 ? 0 : (total + pageSize - 1) / pageSize;
}

// Spares a count when the page itself tells the total: 7 rows at offset 40 with pages of 20 make
// 47, and an empty first page makes 0. A full page may have more after it, and an empty later page
// does not tell how many come before it; both give -1, which makes read() count.
int ListPage::totalFromPage(int offset, int shown, int pageSize)
{
    if (shown < pageSize && (shown > 0 || offset == 0))
        return offset + shown;
    return -1;
}

ListPage::ListPage(AppProvider &app, Navigator *router, Setup setup, QWidget *parent)
    : QWidget(parent), m_app(app), m_setup(std::move(setup))
{
    // Read from the member: the parameter has been moved from by now.
    const Look &look = m_setup.look;
    const QString parts = look.parts;
    setObjectName(m_setup.objectName);
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, &ListPage::load);
    m_wholeCount = new WholeCount(this);
    connect(m_wholeCount, &WholeCount::counted, this, &ListPage::showWholeCount);
    m_loadingBoxDelay = new QTimer(this);
    m_loadingBoxDelay->setSingleShot(true);
    m_loadingBoxDelay->setInterval(kLoadingBoxAfterMs);
    // Runs only when a load outlasts the delay. Setting the flag first makes setLoading(true) work
    // out again whether the box shows, and this time it takes the rows' place.
    connect(m_loadingBoxDelay, &QTimer::timeout, this, [this] {
        m_loadingLong = true;
        setLoading(true);
    });
    // Without a router the page has no title bar, so m_titleBar is tested before each use.
    if (router) {
        m_titleBar = new TitleBar(QString(), true, false, true, this);
        TitleBarLinks::attach(*m_titleBar, app, *router);
    }

    m_content = new QWidget(this);
    m_content->setObjectName(parts + QStringLiteral("Body"));
    if (look.body.isValid()) {
        m_content->setAutoFillBackground(true);
        QPalette palette = m_content->palette();
        palette.setColor(QPalette::Window, look.body);
        m_content->setPalette(palette);
    }

    auto *table = new QFrame;
    table->setObjectName(parts + QStringLiteral("Table"));
    table->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 12px; border: 1px solid %2; }")
                             .arg(table->objectName(), grey(300)));
    auto *rows = new QWidget;
    rows->setObjectName(parts + QStringLiteral("Rows"));
    rows->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; }").arg(rows->objectName()));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The stretch stays the last item: rows go in before it, and showRows() takes the layout's
    // count less one as the number of rows.
    m_rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(parts + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rows);
    m_scroll = scroll;

    m_loadingText = new QLabel;
    if (look.greyLoadingText)
        m_loadingText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(grey(600)));
    m_loadingBox = new QWidget;
    m_loadingBox->setObjectName(QStringLiteral("loadingIndicator"));
    auto *loadingLayout = new QVBoxLayout(m_loadingBox);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(look.accent, 36), 0, Qt::AlignHCenter);
    loadingLayout->addWidget(m_loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    m_loadingBox->hide();

    // The tool row first: the placeholder's button may be the add button's twin.
    QWidget *toolRow = buildToolRow();

    // The scroll area, loading box, placeholder and refusal notice all have stretch 1, so
    // whichever of them are visible share the room under the headings.
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(buildHeaderRow());
    tableLayout->addWidget(scroll, 1);
    tableLayout->addWidget(m_loadingBox, 1);
    if (look.placeholder.shown)
        tableLayout->addWidget(buildPlaceholder(), 1);
    if (m_setup.texts.denied.given()) {
        m_denied = new QLabel;
        m_denied->setObjectName(QStringLiteral("accessDenied"));
        m_denied->setAlignment(Qt::AlignCenter);
        m_denied->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;")
                                    .arg(css(Theme::shade(Swatch::Red, 700))));
        m_denied->hide();
        tableLayout->addWidget(m_denied, 1);
    }

    m_pageBar = new PageBar;
    m_pageBar->hide();
    connect(m_pageBar, &PageBar::pageChanged, this, &ListPage::setPage);

    auto *bodyLayout = new QVBoxLayout(m_content);
    bodyLayout->setContentsMargins(look.margins);
    bodyLayout->setSpacing(12);
    bodyLayout->addWidget(toolRow);
    bodyLayout->addWidget(table, 1);
    bodyLayout->addWidget(m_pageBar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_titleBar)
        layout->addWidget(m_titleBar);
    layout->addWidget(m_content, 1);

    // The texts of the page itself; a list's own texts follow at the first showing.
    ListPage::retranslate();
}

// Makes the tool row's add button and, unless the look asks for the small one, the placeholder's
// too. `addState` goes into the style sheet as the button's pseudo-state. The text is left blank
// for retranslate() and showPlaceholderTexts() to set.
QPushButton *ListPage::buildAddButton(const QString &objectName, const QIcon &icon)
{
    const Look &look = m_setup.look;
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " padding: 6px 16px; font-weight: 700; font-size: 14px; }"
                                         "QPushButton:%2 { background: %3; }")
                              .arg(css(look.accent), QString::fromLatin1(look.addState), css(look.addStateColour)));
    connect(button, &QPushButton::clicked, this, [this] { openAddForm(); });
    return button;
}

QWidget *ListPage::buildToolRow()
{
    const Look &look = m_setup.look;
    QWidget *row = nullptr;
    if (look.toolCard) {
        auto *card = new QFrame;
        card->setObjectName(look.parts + QStringLiteral("Toolbar"));
        card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 12px; border: 1px solid %2; }")
                                .arg(card->objectName(), grey(300)));
        row = card;
    } else {
        row = new QWidget;
    }

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Swatch::Grey, 600), 20), QLineEdit::LeadingPosition);
    // With the focus the border grows by a pixel and the padding shrinks by one (1 + 9 = 2 + 8
    // above, 1 + 10 = 2 + 9 beside), so the text does not jump.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 10px;"
                                           " padding: 9px 10px; font-size: 14px; }"
                                           "QLineEdit:focus { border: 2px solid %2; padding: 8px 9px; }")
                                .arg(grey(300), css(look.accent)));
    connect(m_search, &QLineEdit::textChanged, this, &ListPage::searchChanged);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Enter only cuts a running wait short. With no wait running, the text has already been
        // handed to a load, and a second one would read the same.
        if (m_searchDelay->isActive())
            load();
    });

    m_sort = new QComboBox;
    m_sort->setObjectName(QStringLiteral("sortChoice"));
    m_sort->setMinimumHeight(40);
    m_sort->setMinimumWidth(look.sortWidth);
    const QIcon mark = LineIcons::icon(LineIcon::Sort, Theme::shade(Swatch::Grey, 600), 18);
    // The items start without text, which retranslate() sets by index; the order is kept as the
    // item's data, so that it can be found again by value.
    for (const SortOption &option : m_setup.sorts)
        m_sort->addItem(mark, QString(), int(option.order));
    // `activated` comes from the user's choice only, so the setCurrentIndex() calls in
    // retranslate() and setSortIndex() start no load of their own.
    connect(m_sort, &QComboBox::activated, this, &ListPage::setSortIndex);

    m_totalLabel = new QLabel;
    m_totalLabel->setObjectName(QStringLiteral("totalLabel"));
    m_totalLabel->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 9px 14px;"
                                               " font-weight: 700; border: none; }")
                                    .arg(css(look.badgeFill), css(look.badgeText)));

    m_add = buildAddButton(look.addName,
                           look.addIcon.isNull() ? LineIcons::icon(LineIcon::Add, Qt::white, 20) : look.addIcon);

    auto *layout = new QHBoxLayout(row);
    if (look.toolCard)
        layout->setContentsMargins(12, 10, 12, 10);
    else
        layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // A wide search shares the spare width three to one with the sort box; otherwise the search
    // takes all of it and the sort box keeps its own width.
    layout->addWidget(m_search, look.wideSearch ? 3 : 1);
    layout->addWidget(m_sort, look.wideSearch ? 1 : 0);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_add);
    m_toolLayout = layout;
    return row;
}

// Makes one title per column, in the columns' order: retranslate() uses the same index for
// m_headers and the setup's columns. A column's weight is its stretch, so weights 3 and 1 share
// the spare width three to one.
QWidget *ListPage::buildHeaderRow()
{
    const Look &look = m_setup.look;
    auto *header = new QFrame;
    header->setObjectName(look.parts + QStringLiteral("Header"));
    header->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(header->objectName(), look.headerFill.isEmpty() ? css(look.accent) : look.headerFill));
    header->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(look.headerSide, 0, look.headerSide, 0);
    layout->setSpacing(look.headerSpacing);
    for (size_t i = 0; i < m_setup.columns.size(); ++i) {
        const Column &column = m_setup.columns[i];
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("column_%1").arg(i));
        title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 14px; background: transparent;"));
        title->setAlignment(column.alignment | Qt::AlignVCenter);
        title->setIndent(column.indent);
        // Ignoring the title's own width hint lets the weights alone decide the widths.
        if (look.headerTitlesShrink) {
            // A title wider than its share breaks between words rather than losing its ends.
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            title->setWordWrap(true);
        }
        layout->addWidget(title, column.weight);
        m_headers.append(title);
    }
    return header;
}

// Built hidden and without texts; showRows() fills and shows it when there are no rows. The button
// is either a small one with its own icon or a twin of the add button, which takes the icon from
// m_add.
QWidget *ListPage::buildPlaceholder()
{
    const Look &look = m_setup.look;
    const Placeholder &shape = look.placeholder;
    m_placeholder = new QWidget;
    m_placeholder->setObjectName(shape.name);
    auto *symbol = new QLabel;
    symbol->setPixmap(shape.symbol);
    m_placeholderTitle = new QLabel;
    m_placeholderTitle->setObjectName(shape.title);
    m_placeholderTitle->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: 700; color: %2;").arg(shape.titleSize).arg(grey(700)));
    m_placeholderText = new QLabel;
    m_placeholderText->setObjectName(shape.text);
    m_placeholderText->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(grey(600)));
    if (shape.smallButton) {
        m_emptyAdd = new QPushButton;
        m_emptyAdd->setObjectName(shape.button);
        m_emptyAdd->setIcon(LineIcons::icon(LineIcon::Add, Qt::white, 18));
        m_emptyAdd->setCursor(Qt::PointingHandCursor);
        m_emptyAdd->setMinimumHeight(38);
        m_emptyAdd->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                                 " padding: 6px 18px; font-weight: 700; }")
                                      .arg(css(look.accent)));
        connect(m_emptyAdd, &QPushButton::clicked, this, [this] { openAddForm(); });
    } else {
        m_emptyAdd = buildAddButton(shape.button, m_add->icon());
    }
    auto *layout = new QVBoxLayout(m_placeholder);
    layout->setSpacing(shape.spacing);
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_placeholderTitle, 0, Qt::AlignHCenter);
    layout->addWidget(m_placeholderText, 0, Qt::AlignHCenter);
    if (shape.gap > 0)
        layout->addSpacing(shape.gap);
    layout->addWidget(m_emptyAdd, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_placeholder->hide();
    return m_placeholder;
}

// Puts the tool right after the search field. Of two tools inserted in turn, the second therefore
// stands before the first.
void ListPage::insertTool(QWidget *tool, int stretch)
{
    m_toolLayout->insertWidget(1, tool, stretch);
}

QString ListPage::searchText() const
{
    return PlainText::clean(m_search->text());
}

// Asks for the placeholder's own hidden flag rather than its visibility, so the answer also holds
// while the page itself is not on screen.
bool ListPage::showsEmptyNotice() const
{
    return m_placeholder && !m_placeholder->isHidden();
}

QWidget *ListPage::rowsHolder() const
{
    return m_rowsLayout->parentWidget();
}

// The stretch has no widget and is passed over, and so are the kept rows that showRows() has
// hidden because the page has fewer records.
QList<QWidget *> ListPage::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget *w = m_rowsLayout->itemAt(i)->widget(); w && !w->isHidden())
            out.append(w);
    return out;
}

// Sets texts only and reads nothing from the store, so it can run at any time after the
// constructor has built the widgets.
void ListPage::retranslate()
{
    const Texts &texts = m_setup.texts;
    if (m_titleBar)
        m_titleBar->setName(texts.title.shown());
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    for (size_t i = 0; i < m_setup.sorts.size(); ++i)
        m_sort->setItemText(int(i), m_setup.sorts[i].label.shown());
    // The order is looked up by value. When the list does not offer it, the box shows its first
    // entry and m_order stays as it is.
    const int sortIndex = m_sort->findData(int(m_order));
    m_sort->setCurrentIndex(sortIndex >= 0 ? sortIndex : 0);
    showTotal();
    m_add->setText(texts.add.shown());
    for (size_t i = 0; i < m_setup.columns.size(); ++i)
        m_headers[int(i)]->setText(m_setup.columns[i].title.shown());
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    if (m_placeholder)
        showPlaceholderTexts();
    if (m_denied)
        m_denied->setText(texts.denied.shown());
}

void ListPage::showPlaceholderTexts()
{
    const Texts &texts = m_setup.texts;
    // A search that finds nothing says so; "Start by adding your first ..." is for a list
    // that holds nothing yet.
    const bool searched = !searchText().isEmpty();
    if (searched) {
        m_placeholderTitle->setText(S::t("No results", "لا توجد نتائج"));
        m_placeholderText->clear();
    } else {
        const QString word = texts.word.shown();
        m_placeholderTitle->setText(S::t(QStringLiteral("No ") + word + QStringLiteral(" found"),
                                         QStringLiteral("لم يتم العثور على ") + word));
        m_placeholderText->setText(S::t(QStringLiteral("Start by adding your first ") + word,
                                        QStringLiteral("ابدأ بإضافة أول ") + word + QStringLiteral(" لك")));
    }
    // The hint to add a first record would be wrong after a search, so it is hidden and its text
    // cleared.
    m_placeholderText->setVisible(!searched);
    m_emptyAdd->setText((texts.emptyAdd.given() ? texts.emptyAdd : texts.add).shown());
    // Follows the add button, which load() hides when adding is not allowed. isVisibleTo() leaves
    // out whether the page itself is shown, so this works before the first showing too.
    m_emptyAdd->setVisible(!searched && m_add->isVisibleTo(this));
}

void ListPage::showTotal()
{
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(": ") + PageBar::countText(m_total, m_more));
}

// m_reader is null until the first read aside, so a list that reads on the page itself has nothing
// to cancel.
ListPage::~ListPage()
{
    // The running load stops.
    if (m_reader)
        m_reader->cancel(this);
}

// Show events come again each time the page returns to the screen; only the first one loads. By
// now the object is whole, so virtual calls reach the derived list's own versions, which they
// would not do from the constructor.
void ListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    retranslate();
    // No fade: the page's body, tools and table show at once, never what lies beneath.
    load();
}

bool ListPage::counting() const
{
    return m_wholeCount->counting();
}

// A new text starts at page 1, since the old page number means nothing among other results. A list
// that reads on the page itself loads at each change; one that reads aside waits until the typing
// pauses, as each start() begins the timer's wait anew.
void ListPage::searchChanged()
{
    m_currentPage = 1;
    // The whole count of the older text is of no use any more.
    m_wholeCount->forget();
    if (!m_setup.readsAside) {
        load();
        return;
    }
    // The search of the older text is of no use any more.
    if (m_reader)
        m_reader->cancel(this);
    m_searchDelay->start();
    // The page counts as loading from the key press on, though the query starts only when the wait
    // ends.
    setLoading(true);
}

// Before the first load has ended there are no rows to keep, so the box shows at once. After that
// it shows only when the delay has marked the load as long.
bool ListPage::showsLoadingBox() const
{
    return m_loading && (!m_delivered || m_loadingLong);
}

void ListPage::setLoading(bool loading)
{
    m_loading = loading;
    if (!loading) {
        // Set by any load that ends, a failed or refused one included: from then on the page has
        // something to show while the next load runs.
        m_delivered = true;
        m_loadingLong = false;
        // Stopping the delay here keeps the box from appearing after a quick load has already
        // ended.
        m_loadingBoxDelay->stop();
    }
    // The rows, placeholder and page bar come back with the rows shown (showRows).
    const bool box = showsLoadingBox();
    m_loadingBox->setVisible(box);
    if (box) {
        m_scroll->hide();
        if (m_placeholder)
            m_placeholder->hide();
        m_pageBar->hide();
    }
}

// For when the stored records may have changed: the page number stays, unlike after a new search
// or order. The count is refreshed first because load() asks it for its fresh value.
void ListPage::loadData()
{
    m_wholeCount->refresh();
    load();
}

// Passes two gates before it reads: the list must be prepared, and the user must be allowed to
// list. A load stopped at either still ends the loading state and calls showRows(0), so the
// loading box does not stay up.
void ListPage::load()
{
    if (!m_ready) {
        try {
            // An exception leaves m_ready false, so the next load tries to prepare again; once it
            // has succeeded it is not repeated. A plain false shows no message, only the empty
            // list.
            m_ready = prepare();
        } catch (const std::exception &error) {
            qCWarning(lcStore).noquote() << "Error preparing the list:" << error.what();
            const TextPair &failure = m_setup.texts.failure;
            FloatingMessage::show(this, failure.given() ? failure.shown() : SaveFailure::notRead(),
                                  FloatingMessage::Kind::Error);
        }
        if (!m_ready) {
            m_searchDelay->stop();
            setLoading(false);
            showRows(0);
            return;
        }
    }
    // Records and total are emptied before showTotal() and showRows() run, so nothing read earlier
    // stays in view.
    if (!mayList()) {
        clearRecords();
        m_total = 0;
        if (m_denied)
            m_denied->show();
        m_add->setEnabled(false);
        m_search->setEnabled(false);
        m_sort->setEnabled(false);
        m_searchDelay->stop();
        setLoading(false);
        showTotal();
        showRows(0);
        return;
    }
    // Asked at each load, so a changed permission takes effect with the next one.
    const bool adds = mayAdd();
    m_add->setVisible(adds);
    if (m_emptyAdd)
        m_emptyAdd->setVisible(adds);

    // This load already takes the current text; a wait left running would read the same again.
    m_searchDelay->stop();
    // The rows shown stay until this load's rows replace them, unless the load takes long.
    if (m_delivered && !m_loadingLong)
        m_loadingBoxDelay->start();
    setLoading(true);
    // The call returns before the rows are there; the result comes later through showRead() or
    // showFailure().
    if (m_setup.readsAside) {
        readAside();
        return;
    }
    // Whatever fails, building the query included, ends the load with its message.
    try {
        // The place for the records goes unused: the list's own fetch() has to hold on to what it
        // read.
        const Fetch fetchHere = [this](const Filter &current, const ListOptions &options, std::any &) {
            return fetch(current, options);
        };
        const Count countHere = [this](const Filter &current) { return count(current); };
        // showRead() is inside the try too, so an exception thrown while the rows are made also
        // ends in showFailure().
        showRead(read(fetchHere, countHere, filter(), m_currentPage, paging(), m_order, m_wholeCount->fresh()));
    } catch (const std::exception &error) {
        showFailure(QString::fromUtf8(error.what()));
    }
}

// Reads one page and its total. It is static and gets all it needs as arguments, because
// readAside() calls it from a job that does not capture the page. Inside, `fetch`, `count` and
// `filter` mean the parameters, not the members of those names.
ListPage::PageRead ListPage::read(const Fetch &fetch, const Count &count, const Filter &filter, int page,
                                  Paging paging, ListOrder order, const std::optional<WholeCount::Known> &whole)
{
    const int size = paging.pageSize;
    PageRead out;
    out.page = page;
    out.filter = filter;
    ListOptions options;
    options.limit = size;
    // Pages count from 1: page 3 at 20 a page starts at offset 40.
    options.offset = (page - 1) * size;
    options.order = order;
    // With 40 records left at 20 a page, a request for page 3 becomes page 2 at offset 20. Only
    // the page and the offset change, so the rows must be fetched after this.
    const auto stepBackTo = [&](int total) {
        out.page = pageCount(total, size);
        options.offset = (out.page - 1) * size;
    };
    // A text found in too many records to count at each key: its whole count when known,
    // else those up to this page and one more, to tell whether more follow.
    const auto counted = [&] {
        if (!filter.tooManyToCount)
            return count(filter);
        // A known total serves only a filter that finds the same rows; for another search it would
        // be a wrong number. `more` stays false here, as the total is whole.
        if (whole && whole->filter.sameRowsAs(filter))
            return whole->total;
        Filter upTo = filter;
        // On page 2 at 20 a page the limit is 20 + 20 + 1 = 41. If 41 are found, more follow and
        // the total is given as 40; if 33 are found, the count ended by itself and 33 is the whole
        // total.
        upTo.countUpTo = *options.offset + size + 1;
        const int found = count(upTo);
        out.more = found >= *upTo.countUpTo;
        return out.more ? *options.offset + size : found;
    };
    if (paging.reading == Reading::CountFirst) {
        out.total = counted();
        // A deletion can empty the last page: step back to the page that now is the last.
        if (paging.stepsBack && out.total > 0 && out.total <= *options.offset)
            stepBackTo(out.total);
        // A page that starts at or past the end is not fetched at all; `fetched` then stays false.
        if (out.total > *options.offset) {
            out.shown = fetch(filter, options, out.records);
            out.fetched = true;
        }
    } else {
        // Here the rows come first, and a count is made only when they do not tell the total.
        out.shown = fetch(filter, options, out.records);
        out.fetched = true;
        const int known = totalFromPage(*options.offset, out.shown, size);
        out.total = known >= 0 ? known : counted();
        // When page 3 comes back empty and 40 records are counted, the rows are fetched again for
        // page 2. The test for a total above 0 matters: with no records pageCount() gives 0, and
        // the offset would turn negative.
        if (paging.stepsBack && out.shown == 0 && page > 1 && out.total > 0) {
            stepBackTo(out.total);
            out.shown = fetch(filter, options, out.records);
        }
    }
    return out;
}

// Copies the reader, page, paging, order and known total into the job before it starts. The job
// then works with the values of the moment it was asked for, even if the user turns the page or
// sorts meanwhile.
void ListPage::readAside()
{
    const Reader reader = this->reader();
    const int page = m_currentPage;
    const Paging paging = this->paging();
    const ListOrder order = m_order;
    const std::optional<WholeCount::Known> whole = m_wholeCount->fresh();
    auto job = [reader, page, paging, order, whole](const StoreRows &rows) {
        // The records travel back inside the std::any of the result, and showRead() hands them to
        // keep().
        const Fetch fetchThere = [&](const Filter &current, const ListOptions &options, std::any &records) {
            return reader.fetch(rows, current, options, records);
        };
        const Count countThere = [&](const Filter &current) { return reader.count(rows, current); };
        // Built on the reader's connection: the search index's candidates belong to the
        // snapshot the page and the count read.
        return read(fetchThere, countThere, reader.filter(rows), page, paging, order, whole);
    };
    // The lists' shared reader, whose connection stays open between openings.
    m_reader = &m_app.listReader();
    // A newer load cancels this one's token (StoreReader::run): its queries stop.
    m_reader->run<PageRead>(
        this, std::move(job), [this](PageRead done) { showRead(std::move(done)); },
        [this](const QString &error) { showFailure(error); }, std::make_shared<JobToken>());
}

// Both ways of reading end here.
void ListPage::showRead(PageRead done)
{
    // The read may have stepped back; the page bar and the next load must go on from the page
    // really read.
    m_currentPage = done.page;
    // Records counted only up to the page: their whole count, when known, else counted
    // now, apart.
    StoreReader *counts = done.more ? &m_app.countReader() : nullptr;
    const WholeCount::Shown shown = m_wholeCount->take(done.filter, done.total, done.more, counts, reader().count);
    m_total = shown.total;
    m_more = shown.more;
    // Remembered so that a whole count arriving later can be matched with the rows on screen.
    m_shown = done.filter;
    // Nothing fetched: the old records go. Read aside: the new ones are handed over. In the
    // remaining case the list's own fetch() has dealt with them already, and there is nothing to
    // do.
    if (!done.fetched)
        clearRecords();
    else if (m_setup.readsAside)
        keep(std::move(done.records));
    setLoading(false);
    // The total first: the rows shown lay out the page, the total's badge included.
    showTotal();
    showRows(done.shown);
}

// Receives a count that was made apart and may arrive after the user has searched for something
// else; such a count is dropped.
void ListPage::showWholeCount(const Filter &filter, int total)
{
    // Of the records shown (in place of their count up to the page, or of the count from
    // before a reload).
    if (!filter.sameRowsAs(m_shown))
        return;
    m_total = total;
    m_more = false;
    showTotal();
    // A hidden bar can wait: showRows() sets its pages before showing it again.
    if (!m_pageBar->isHidden())
        m_pageBar->setPages(m_currentPage, pageCount(m_total, m_setup.pageSize), m_total, false);
}

void ListPage::showFailure(const QString &error)
{
    qCWarning(lcStore).noquote() << "Error loading the list:" << error;
    // A list that keeps its last records also keeps its total in the label, though the rows leave
    // the screen either way. Otherwise the records go before showRows(), so that none outlive the
    // failed load.
    if (!m_setup.keepsLastOnFailure) {
        m_total = 0;
        m_more = false;
        clearRecords();
    }
    const TextPair &failure = m_setup.texts.failure;
    // The store's words are in the log: the list says the program's.
    FloatingMessage::show(this, failure.given() ? failure.shown() : SaveFailure::notRead(), FloatingMessage::Kind::Error);
    setLoading(false);
    showTotal();
    showRows(0);
}

// Needs the records in place first, as row() and refill() are asked by index. With 20 rows kept
// and 7 records, rows 0 to 6 are filled again and 7 to 19 hidden; with 25 records, 20 are filled
// again and 5 made. A list that does not keep its rows has them all deleted and made anew.
void ListPage::showRows(int count)
{
    // The rows held (the layout ends with its stretch): filled again when the list keeps
    // them, else made anew.
    const int held = keepsRows() ? m_rowsLayout->count() - 1 : 0;
    // The index stays the same because the later items move up after each takeAt(). A taken item
    // belongs to the caller, and deleting it does not delete its widget, hence the two deletes.
    while (m_rowsLayout->count() - 1 > held) {
        QLayoutItem *item = m_rowsLayout->takeAt(held);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < count; ++i) {
        if (i < held) {
            QWidget *kept = m_rowsLayout->itemAt(i)->widget();
            refill(kept, i);
            kept->show();
            continue;
        }
        QWidget *made = row(i);
        m_rowsLayout->insertWidget(i, made);
        // Shown now rather than at the next turn of the event loop (as a layout shows it).
        made->show();
    }
    for (int i = count; i < held; ++i)
        m_rowsLayout->itemAt(i)->widget()->hide();
    const bool any = count > 0;
    // Without a placeholder an empty list shows its empty table.
    m_scroll->setVisible(any || !m_placeholder);
    // The texts are set anew each time, as an empty search and an empty list read differently.
    if (m_placeholder) {
        if (!any)
            showPlaceholderTexts();
        m_placeholder->setVisible(!any);
    }
    // With an incomplete count only one further page is certain, so on page 3 the bar is given 4
    // pages until the whole count arrives.
    if (any)
        m_pageBar->setPages(m_currentPage, m_more ? m_currentPage + 1 : pageCount(m_total, m_setup.pageSize), m_total,
                            m_more);
    m_pageBar->setVisible(any);
    if (auto *scroll = qobject_cast<QScrollArea *>(m_scroll))
        ListRowParts::layOutNow(scroll);
}

// Numbers below 1 become 1. There is no upper limit here: a page past the end is dealt with in
// read(), which steps back if the paging allows it.
void ListPage::setPage(int page)
{
    m_currentPage = std::max(1, page);
    load();
}

// Takes an index into the setup's sorts and ignores one out of range, such as -1. A new order
// starts again at page 1, as the rows of the old page are now spread elsewhere.
void ListPage::setSortIndex(int index)
{
    if (index < 0 || index >= int(m_setup.sorts.size()))
        return;
    // Brings the box in line when the call did not come from the box itself.
    if (m_sort->currentIndex() != index)
        m_sort->setCurrentIndex(index);
    m_order = m_setup.sorts[size_t(index)].order;
    m_currentPage = 1;
    load();
}

// An object that is not an OverlayDialog is ignored. With `onlyWithValue` the list reloads only
// when the dialog closes with true; closing with false or with no value leaves it alone. Without
// it, any closing reloads.
void ListPage::reloadWhenClosed(QObject *dialog, bool onlyWithValue)
{
    auto *overlay = qobject_cast<OverlayDialog *>(dialog);
    if (!overlay)
        return;
    connect(overlay, &OverlayDialog::closedWith, this, [this, onlyWithValue](std::optional<bool> value) {
        if (!onlyWithValue || (value && *value))
            loadData();
    });
}

// `remove` runs to its end when the alert calls it; its result is wrapped in a finished future,
// the form the alert expects. The reload is connected before the alert opens and follows any
// closing, a cancelled one included.
DeleteAlert *ListPage::confirmDeletion(const QString &name, std::function<bool()> remove)
{
    auto *alert = new DeleteAlert(
        name, [remove = std::move(remove)]() -> QFuture<bool> { return QtFuture::makeReadyFuture(remove()); }, window());
    reloadWhenClosed(alert, false);
    alert->open();
    return alert;
}
