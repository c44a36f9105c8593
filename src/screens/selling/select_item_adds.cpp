/*
 * Lets the user pick add-ons for one sale line from a searchable grid of cards. Each pick or
 * removal changes m_selectedAdds and is reported at once through addRequested() or
 * removeRequested(); the receiver applies it to the sale, so "Done" merely closes. Changes of the
 * search or the selection run through filterAndSortAdds(), which derives m_filteredAdds from
 * m_adds and m_searchQuery, has rebuildGrid() recreate the cards and then has refresh() update the
 * page, counter, cost and buttons. m_adds stays the full offer throughout, so cost and emptiness
 * are judged on it and not on the search result.
 */
#include "screens/selling/select_item_adds.h"

#include "l10n/s.h"
#include "models/sell_item_add_ons.h"
#include "utils/plain_text.h"
#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/theme.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using Theme::Swatch;

namespace {
// The sheet's pages: they ask for the height the sheet gives its add-ons and give it up
// when the row of their cost or the search bar appears above them, so that the sheet
// keeps its size and its buttons (OverlayDialog).
class AddsPages : public QStackedWidget
{
public:
    // updateGeometry() makes the surrounding layout ask for the size hint again; without it the
    // new height might not be noticed.
    void setPreferredHeight(int height) { m_preferred = height; updateGeometry(); }
    QSize sizeHint() const override
    {
        const QSize hint = QStackedWidget::sizeHint();
        // The larger value wins: with 550 preferred, pages asking for 300 get a hint of 550, and
        // pages asking for 700 keep 700.
        return QSize(hint.width(), qMax(hint.height(), m_preferred));
    }
    // The height the pages would insist on is replaced by a fixed floor of 160. That is what
    // allows the stack to shrink when another row appears above it.
    QSize minimumSizeHint() const override { return QSize(QStackedWidget::minimumSizeHint().width(), kLeast); }

private:
    static constexpr int kLeast = 160;
    // At zero the pages' own hint decides, which is the case for a dialog without a parent.
    int m_preferred = 0;
};
} // namespace

// The selection starts from the extras already on the sale line, so those cards open as selected.
// m_grid is constructed on m_gridBox; members are initialised in the order of their declaration,
// so m_gridBox has to stay declared before it.
SelectItemAdds::SelectItemAdds(const SellItem &sellItem, const std::vector<Item> &adds, QWidget *parent)
    : OverlayDialog(parent)
    , m_line(sellItem)
    , m_adds(adds)
    , m_selectedAdds(sellItem.extras)
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_searchToggle(new QPushButton)
    , m_counter(new QLabel)
    , m_costRow(new QWidget)
    , m_costLabel(new QLabel)
    , m_cost(new QLabel)
    , m_searchBar(new QWidget)
    , m_searchField(new QLineEdit)
    , m_content(new AddsPages)
    , m_gridBox(new QWidget)
    , m_grid(new QGridLayout(m_gridBox))
    , m_emptyTitle(new QLabel)
    , m_emptyText(new QLabel)
    , m_noResultsTitle(new QLabel)
    , m_noResultsText(new QLabel)
    , m_clearSearch(new QPushButton)
    , m_clearAll(new QPushButton)
    , m_done(new QPushButton)
{
    setObjectName(QStringLiteral("selectItemAdds"));
    setOpeningAnimation(400, QEasingCurve::OutCubic, 0.95, 400, QEasingCurve::OutCubic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));

    // Header.
    auto *handle = new QFrame;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *icon = new QLabel;
    icon->setPixmap(LineIcons::pixmap(LineIcon::Add, Theme::primary, 26));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_searchToggle->setObjectName(QStringLiteral("searchToggle"));
    m_searchToggle->setFixedSize(36, 36);
    m_searchToggle->setCursor(Qt::PointingHandCursor);
    connect(m_searchToggle, &QPushButton::clicked, this, [this] { setSearchShown(!m_showSearch); });
    m_counter->setObjectName(QStringLiteral("selectionCounter"));
    m_counter->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 2px 10px; font-weight: 600;")
                                 .arg(Theme::cssColor(Theme::primary)));
    auto *titles = new QVBoxLayout;
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(icon);
    headerRow->addLayout(titles, 1);
    headerRow->addWidget(m_searchToggle);
    headerRow->addWidget(m_counter);
    m_costRow->setObjectName(QStringLiteral("additionalCostRow"));
    m_cost->setObjectName(QStringLiteral("additionalCost"));
    auto *costIcon = new QLabel;
    costIcon->setPixmap(Glyphs::pixmap(Glyph::Receipt, Theme::primary, 18));
    auto *costLayout = new QHBoxLayout(m_costRow);
    costLayout->setContentsMargins(0, 0, 0, 0);
    costLayout->addWidget(costIcon);
    costLayout->addWidget(m_costLabel, 1);
    costLayout->addWidget(m_cost);
    auto *costSymbol = new QLabel;
    costSymbol->setPixmap(CurrencySymbol::pixmap(14, Theme::shade(Swatch::Grey, 800)));
    costLayout->addWidget(costSymbol);

    // Search bar.
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setMinimumHeight(40);
    m_searchField->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Swatch::Grey, 600), 18), QLineEdit::LeadingPosition);
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 0 8px; }")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    auto *searchLayout = new QHBoxLayout(m_searchBar);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(m_searchField);
    m_searchBar->hide();
    // The field's own clear mark empties it and hides the bar.
    QAction *clearMark = m_searchField->addAction(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 600), 16),
                                                  QLineEdit::TrailingPosition);
    clearMark->setObjectName(QStringLiteral("searchClearMark"));
    clearMark->setVisible(false);
    connect(clearMark, &QAction::triggered, this, [this] { setSearchShown(false); });
    // Typing and pasting reach the filter through this connection. Code that changes the field
    // itself blocks the field's signals and updates m_searchQuery on its own.
    connect(m_searchField, &QLineEdit::textChanged, this, [this, clearMark](const QString &text) {
        clearMark->setVisible(!text.isEmpty());
        setSearchText(text);
    });

    // Content.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The grid box follows the width of the scroll area, so the columns share the room available
    // and only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_gridBox);
    m_grid->setContentsMargins(16, 16, 16, 16);
    m_grid->setSpacing(12);
    auto *emptyIcon = new QLabel;
    emptyIcon->setPixmap(Glyphs::pixmap(Glyph::Inventory, Theme::shade(Swatch::Grey, 400), 48));
    QWidget *empty = SellDialogParts::emptyState(QStringLiteral("noAddsOffered"), emptyIcon, m_emptyTitle, m_emptyText);
    auto *noResultsIcon = new QLabel;
    noResultsIcon->setPixmap(LineIcons::pixmap(LineIcon::SearchOff, Theme::shade(Swatch::Grey, 400), 48));
    QWidget *noResults = SellDialogParts::emptyState(QStringLiteral("noAddsFound"), noResultsIcon, m_noResultsTitle, m_noResultsText);
    m_clearSearch->setObjectName(QStringLiteral("clearSearchButton"));
    SellDialogParts::styleFilled(m_clearSearch, Theme::primary);
    // The cast is valid only as long as emptyState() gives its page a QVBoxLayout. Index 4 places
    // the button after the first four entries of that layout.
    static_cast<QVBoxLayout *>(noResults->layout())->insertWidget(4, m_clearSearch, 0, Qt::AlignCenter);
    connect(m_clearSearch, &QPushButton::clicked, this, &SelectItemAdds::clearSearchKeepingBar);
    // The order of these three calls fixes the page numbers refresh() uses: 0 for the grid, 1 for
    // nothing offered, 2 for nothing found.
    m_content->addWidget(scroll);
    m_content->addWidget(empty);
    m_content->addWidget(noResults);

    // Footer.
    m_clearAll->setObjectName(QStringLiteral("clearAllButton"));
    m_done->setObjectName(QStringLiteral("doneButton"));
    SellDialogParts::styleOutlined(m_clearAll, Theme::shade(Swatch::Red, 600));
    SellDialogParts::styleFilled(m_done, Theme::primary);
    m_done->setIcon(Glyphs::icon(Glyph::Check, Qt::white, 18));
    connect(m_clearAll, &QPushButton::clicked, this, &SelectItemAdds::clearAllSelections);
    // There is nothing left to hand over here, because each pick was reported when it was made;
    // hence no value.
    connect(m_done, &QPushButton::clicked, this, [this] { done(NoValue); });
    auto *footer = new QHBoxLayout;
    // The stretch factors give "Done" about twice the width of "Clear All".
    footer->addWidget(m_clearAll, 1);
    footer->addWidget(m_done, 2);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(20, 10, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addLayout(headerRow);
    layout->addWidget(m_costRow);
    layout->addWidget(m_searchBar);
    // The pages are the only entry with a stretch, so they take the spare height and give it back
    // when the cost row or the search bar is shown.
    layout->addWidget(m_content, 1);
    layout->addLayout(footer);
    // Three quarters of the window's height less 260 for the other parts of the sheet, but at
    // least 200. A window 1080 high gives 810 - 260 = 550; one 600 high gives 190, which is raised
    // to 200. The cast relies on m_content being created as AddsPages in the initialiser list.
    if (parent && parent->window())
        static_cast<AddsPages *>(m_content)->setPreferredHeight(std::max(200, parent->window()->height() * 3 / 4 - 260));

    filterAndSortAdds();
    retranslate();
}

// Takes the available width up to a limit of 650: 500 stays 500, 1200 becomes 650.
int SelectItemAdds::cardWidthFor(int availableWidth) const
{
    return std::min(650, availableWidth);
}

// Works on the full offer instead of the filtered list, so searching does not change the cost
// shown.
double SelectItemAdds::additionalCost() const
{
    return SellItemAddOns::costOf(m_adds, m_selectedAdds);
}

// Flips one add-on and reports it. The list is changed before the signal goes out, so a slot that
// looks at the dialog sees the new selection. If an id is listed twice, removeOne() takes away one
// entry and the card stays selected until it is tapped again.
void SelectItemAdds::toggleSelection(const QString &id)
{
    if (m_selectedAdds.contains(id)) {
        m_selectedAdds.removeOne(id);
        Q_EMIT removeRequested(id);
    } else {
        m_selectedAdds.append(id);
        Q_EMIT addRequested(id);
    }
    filterAndSortAdds();
}

void SelectItemAdds::clearAllSelections()
{
    // The ids are copied first because the list is emptied before they are reported. The copy also
    // covers extras that are not among the offered add-ons, so removal is requested for those too.
    const QStringList copy = m_selectedAdds;
    m_selectedAdds.clear();
    // Counter, cost and "Clear All" are updated before the signals, so they already show the empty
    // selection while receivers run. The cards follow in filterAndSortAdds() at the end.
    refresh();
    for (const QString &id : copy)
        Q_EMIT removeRequested(id);
    filterAndSortAdds();
}

// Hiding the bar also drops the query, so a search cannot go on filtering unseen. m_showSearch is
// set first because refresh() chooses the look of the toggle button from it.
void SelectItemAdds::setSearchShown(bool shown)
{
    m_showSearch = shown;
    if (!shown) {
        // Clearing the field would otherwise emit textChanged and filter through setSearchText()
        // as well; with signals blocked the list is rebuilt once, by the call below.
        const QSignalBlocker block(m_searchField);
        m_searchField->clear();
        m_searchQuery.clear();
        filterAndSortAdds();
    }
    m_searchBar->setVisible(shown);
    if (shown)
        m_searchField->setFocus();
    // Needed when the bar is being shown, since that path does not filter and the toggle button
    // would keep its old look.
    refresh();
}

// Stores the cleaned query and, if cleaning changed anything, writes it back so that the field
// shows exactly what is searched for.
void SelectItemAdds::setSearchText(const QString &text)
{
    // A pasted search keeps no control characters: they would match nothing.
    const QString plain = PlainText::clean(text);
    m_searchQuery = plain;
    if (m_searchField->text() != plain) {
        // setText() would emit textChanged and call this function again from within itself.
        const QSignalBlocker block(m_searchField);
        // The cursor position has to be worked out from the old text, because setText() replaces
        // it and moves the cursor to the end. The limit below keeps it inside the new text: with
        // five characters left it is at most 5.
        const int cursor = PlainText::keptBefore(m_searchField->text(), m_searchField->cursorPosition());
        m_searchField->setText(plain);
        m_searchField->setCursorPosition(std::min(cursor, int(plain.size())));
    }
    filterAndSortAdds();
}

// Used by the button on the page for a search without results. Unlike setSearchShown(false) it
// leaves the bar open, so another search can be typed straight away.
void SelectItemAdds::clearSearchKeepingBar()
{
    const QSignalBlocker block(m_searchField);
    m_searchField->clear();
    m_searchQuery.clear();
    filterAndSortAdds();
}

// Keeps the add-ons whose display name contains the query, ignoring case; an empty query keeps
// them all. The order that follows does respect case: "Zaatar" comes before "apple", since Z is 90
// and a is 97. Add-ons with equal names stay in the order of m_adds because the sort is stable.
void SelectItemAdds::filterAndSortAdds()
{
    std::vector<Item> kept;
    const QString query = m_searchQuery.toLower();
    for (const Item &add : m_adds) {
        if (query.isEmpty() || add.displayName().toLower().contains(query))
            kept.push_back(add);
    }
    // Character codes, no collation.
    std::stable_sort(kept.begin(), kept.end(), [](const Item &a, const Item &b) { return a.displayName() < b.displayName(); });
    // The result has to be in place before the next two calls: rebuildGrid() makes the cards from
    // it and refresh() chooses the page by whether it is empty.
    m_filteredAdds = std::move(kept);
    rebuildGrid();
    refresh();
}

// Throws away the cards and makes new ones, so each card's look is decided here from
// m_selectedAdds and needs no update elsewhere.
void SelectItemAdds::rebuildGrid()
{
    // takeAt() hands the layout item over to the caller, and deleting the item does not delete its
    // widget, so both are deleted.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
    // Four columns need a parent window wider than 600; at exactly 600, or without a parent, there
    // are three. The width is read at each rebuild, so a resized window takes effect the next time
    // the grid is made.
    const int columns = top && top->width() > 600 ? 4 : 3;
    for (int i = 0; i < int(m_filteredAdds.size()); ++i) {
        const Item &add = m_filteredAdds[i];
        const QString id = add.id.value_or(QString());
        const bool selected = m_selectedAdds.contains(id);
        auto *cardButton = new QPushButton;
        cardButton->setObjectName(QStringLiteral("addCard_") + id);
        cardButton->setCheckable(false);
        cardButton->setProperty("selected", selected);
        cardButton->setCursor(Qt::PointingHandCursor);
        cardButton->setFixedHeight(150);
        cardButton->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 14px; }")
                                                 .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primary))
                                           : QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 14px; }"
                                                            "QPushButton:pressed { background: %2; }")
                                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                                      Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
        auto *inner = new QVBoxLayout(cardButton);
        inner->setContentsMargins(6, 6, 6, 8);
        auto *picture = new QLabel;
        // The labels lie on top of the button; this lets a press on the picture, the name or the
        // price go to the card itself.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setAlignment(Qt::AlignCenter);
        picture->setFixedHeight(80);
        const QPixmap pm = SellDialogParts::recordPicture(add.image.value_or(QString()), 120, 80);
        // Without a usable picture an icon stands in, and there it also shows the state: a check
        // mark for a selected add-on, a grey box for the others.
        if (!pm.isNull())
            picture->setPixmap(pm);
        else
            picture->setPixmap(Glyphs::pixmap(selected ? Glyph::CheckCircle : Glyph::Inventory,
                                              selected ? Theme::primary : Theme::shade(Swatch::Grey, 400), 36));
        picture->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                                   .arg(Theme::cssColor(selected ? Theme::primaryLight : Theme::shade(Swatch::Grey, 100))));
        auto *name = new QLabel(add.displayName());
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; color: %1;")
                                .arg(Theme::cssColor(selected ? Theme::primaryDark : Theme::shade(Swatch::Grey, 900))));
        // An add-on without a price is shown at 0.
        auto *price = new QLabel(DoubleActions::formatCurrency(add.price.value_or(0.0)));
        price->setObjectName(QStringLiteral("addPrice"));
        price->setAttribute(Qt::WA_TransparentForMouseEvents);
        price->setAlignment(Qt::AlignCenter);
        price->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(Theme::cssColor(Theme::primary)));
        inner->addWidget(picture);
        inner->addWidget(name);
        inner->addWidget(price);
        // The id is captured by value because the loop's variables are gone by the time of a
        // click. Going by id and not by position keeps the tap independent of sorting and
        // filtering.
        connect(cardButton, &QPushButton::clicked, this, [this, id] { toggleSelection(id); });
        // Fills the rows from the start: with four columns, card 5 (counted from 0) lands in row
        // 1, column 1.
        m_grid->addWidget(cardButton, i / columns, i % columns);
    }
    // The division rounds up to the number of rows in use: nine cards in four columns give (9 + 3)
    // / 4 = 3. As rows count from 0, row 3 is the first one below the cards, and it receives the
    // stretch.
    m_grid->setRowStretch(int((m_filteredAdds.size() + columns - 1) / columns), 1);
}

// Brings everything around the cards in line with the current lists and flags. It leaves the cards
// alone, so a changed selection also needs rebuildGrid().
void SelectItemAdds::refresh()
{
    // The full offer is tested first: when nothing is offered the filtered list is empty as well,
    // and the page for a failed search would be shown instead.
    if (m_adds.empty())
        m_content->setCurrentIndex(1);
    else if (m_filteredAdds.empty())
        m_content->setCurrentIndex(2);
    else
        m_content->setCurrentIndex(0);
    const bool any = !m_selectedAdds.isEmpty();
    m_counter->setVisible(any);
    m_counter->setText(QString::number(m_selectedAdds.size()) + QLatin1Char(' ') + S::t("selected", "تم اختياره"));
    // The line may carry extras that are not in this offer. They count in the counter and keep
    // "Clear All" available, but the cost row appears only if at least one offered add-on is
    // selected: two foreign extras alone show a counter of 2 and no cost.
    bool offeredSelected = false;
    for (const Item &add : m_adds)
        offeredSelected = offeredSelected || (add.id && m_selectedAdds.contains(*add.id));
    m_costRow->setVisible(offeredSelected);
    m_cost->setText(DoubleActions::formatCurrency(additionalCost()));
    m_clearAll->setVisible(any);
    // "Done" keeps its place and width as the first pick brings "Clear All" beside it.
    QSizePolicy clearAllPolicy = m_clearAll->sizePolicy();
    // With no add-ons offered the hidden button reserves no room, and "Done" can use the whole
    // row. sizePolicy() returns a copy, so the change takes effect only once it is set again.
    clearAllPolicy.setRetainSizeWhenHidden(!m_adds.empty());
    m_clearAll->setSizePolicy(clearAllPolicy);
    m_searchToggle->setIcon(LineIcons::icon(m_showSearch ? LineIcon::SearchOff : LineIcon::Search, Theme::primary, 20));
    m_searchToggle->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 18px; background: %1; }")
                                      .arg(m_showSearch ? Theme::cssColor(Theme::primaryLight) : QStringLiteral("transparent")));
}

// Ends with a full rebuild because the cards' names and the counter's text are not set here: the
// first come from displayName() in rebuildGrid(), the second from refresh(). The search text and
// the selection survive it.
void SelectItemAdds::retranslate()
{
    m_title->setText(S::t("Select Add-ons", "حدد الإضافات"));
    m_subtitle->setText(m_line.displayName());
    m_costLabel->setText(S::t("Additional Cost", "تكلفة إضافية"));
    m_searchField->setPlaceholderText(S::t("Search add-ons...", "ابحث عن الإضافات..."));
    m_emptyTitle->setText(S::t("No add-ons available", "لا توجد إضافات متاحة"));
    m_emptyText->setText(S::t("There are currently no add-on items configured for this product.",
                              "لا توجد عناصر إضافية مُهيأة حاليًا لهذا المنتج."));
    m_noResultsTitle->setText(S::t("No Search Results", "لا توجد نتائج بحث"));
    m_noResultsText->setText(S::t("Try Different Search", "جرّب بحثًا مختلفًا"));
    m_clearSearch->setText(S::t("Clear Search", "مسح البحث"));
    m_clearAll->setText(S::t("Clear All", "مسح الكل"));
    m_done->setText(S::t("Done", "تم"));
    filterAndSortAdds();
}
