/*
 * Searches the catalog for records of one type in an overlay card and emits the chosen one before
 * closing. Typed text goes through a debounce timer to performSearch(), or back to the opening
 * list once the field is empty; Enter skips the wait. Each way of changing the rows ends with
 * setItems() on the model and then showList(), which picks the page to show. The delegate draws
 * from the model's rows, query and categories. The two subclasses supply the look and the texts,
 * and must load the categories and opening list themselves.
 */
#include "widgets/search_item_dialog.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/text_search.h"
#include "services/save_failure.h"
#include "utils/console.h"
#include "utils/double_actions.h"
#include "utils/log_categories.h"
#include "widgets/currency_symbol.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

// ---------------------------------------------------------------------------------------

void CatalogResultsModel::setItems(std::vector<Item> items, const QString &query)
{
    // The query is stored with the rows it belongs to, so the highlighting does not run ahead of
    // the results while the user types on.
    beginResetModel();
    m_items = std::move(items);
    m_query = query;
    endResetModel();
}

int CatalogResultsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

void CatalogResultsModel::setCategories(QHash<QString, Category> categories)
{
    // Every row's category text may change, so the whole model is reset although the items stay.
    beginResetModel();
    m_categories = std::move(categories);
    endResetModel();
}

QString CatalogResultsModel::categoryText(const Item &item) const
{
    // The category record wins over the name kept in the item. That name serves when the item has
    // no category identifier or the identifier is not among those loaded; otherwise the text is
    // empty.
    if (item.category) {
        const auto found = m_categories.constFind(*item.category);
        if (found != m_categories.constEnd())
            return found->displayName();
    }
    return item.categoryName.value_or(QString());
}

std::optional<double> CatalogResultsModel::price(const Item &item) const
{
    // The price shown is that of the first unit, on the side set for the model. An item without
    // units has no price, which differs from a price of 0.
    if (item.units.empty())
        return std::nullopt;
    return ItemUnitExtensions::price(item.units.front(), m_side);
}

QVariant CatalogResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const Item &item = m_items[index.row()];
    if (role == Qt::DisplayRole)
        return item.displayName();
    // The delegate paints category and price itself, so a screen reader would miss them without
    // this text. It joins name, category and price with commas, and leaves the price out for
    // anything but goods.
    if (role == Qt::AccessibleTextRole) {
        QStringList parts{item.displayName()};
        if (const QString category = categoryText(item); !category.isEmpty())
            parts << category;
        if (const std::optional<double> shown = price(item); shown && item.type == QLatin1String("item"))
            parts << DoubleActions::formatCurrency(*shown);
        return parts.join(QStringLiteral(", "));
    }
    return {};
}

// ---------------------------------------------------------------------------------------

namespace {

class CatalogResultDelegate : public QStyledItemDelegate
{
public:
    CatalogResultDelegate(const CatalogSearchDialog::Look &look, QObject *parent)
        : QStyledItemDelegate(parent), m_look(look)
    {
    }

    // The fixed height carries the layout in paint(): 78 less 2 and 2 for the card and 8 and 8 for
    // the text leaves 58, which is 22 for the name and 18 each for category and stock.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 78}; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked, so the view must use a CatalogResultsModel directly; a proxy
        // model in between would break it.
        const auto *model = static_cast<const CatalogResultsModel *>(index.model());
        const Item &item = model->items()[index.row()];
        const bool rtl = option.direction == Qt::RightToLeft;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF cardRect = QRectF(option.rect).adjusted(4, 2, -4, -2);
        Theme::paintShadow(*p, cardRect, 10, (option.state & QStyle::State_MouseOver) ? 4 : 2);
        QPainterPath path;
        path.addRoundedRect(cardRect, 10, 10);
        p->fillPath(path, Qt::white);

        // The picture at the start side.
        const QRectF pic(rtl ? cardRect.right() - 62 : cardRect.left() + 12, cardRect.center().y() - 25, 50, 50);
        QPainterPath picPath;
        picPath.addRoundedRect(pic, 8, 8);
        const QPixmap picture = SellDialogParts::recordPicture(item.image.value_or(QString()), 50, 50);
        if (!picture.isNull()) {
            // The inner save and restore confine the rounded clip to the picture; otherwise the
            // texts drawn later would be clipped away.
            p->save();
            p->setClipPath(picPath);
            p->drawPixmap(pic.toRect(), picture);
            p->restore();
        } else {
            QColor tint = m_look.colour;
            // 26 of 255 is about a tenth, a pale wash of the dialog's colour.
            tint.setAlpha(26);
            p->fillPath(picPath, tint);
            Glyphs::paint(*p, pic.adjusted(13, 13, -13, -13), m_look.showsPriceAndStock ? Glyph::Inventory : Glyph::Receipt,
                          m_look.colour);
        }

        // The end side: price (items) or the add mark (services).
        qreal endWidth = 0;
        QFont f = option.font;
        if (m_look.showsPriceAndStock) {
            if (!item.units.empty()) {
                f.setPixelSize(15);
                f.setBold(true);
                p->setFont(f);
                const QString price = DoubleActions::formatCurrency(model->price(item).value_or(0));
                const QFontMetrics fm(f);
                // The 20 makes room for the currency symbol and its gaps, the 16 for the card's
                // margin. A price 40 wide reserves 76, and left to right the symbol then ends 20
                // before the card's edge.
                endWidth = fm.horizontalAdvance(price) + 20 + 16;
                const qreal x = rtl ? cardRect.left() + 16 : cardRect.right() - endWidth;
                const QRectF priceRect(rtl ? x + 16 : x, cardRect.top() + 14, fm.horizontalAdvance(price) + 2, 24);
                p->setPen(Theme::primary);
                // The rectangle is already placed for the direction, so AlignAbsolute keeps Qt
                // from mirroring the alignment a second time.
                p->drawText(priceRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, price);
                CurrencySymbol::paint(*p, QRectF(rtl ? x : priceRect.right() + 2, priceRect.center().y() - 6, 12, 12),
                                      Theme::primary);
                if (item.units.size() > 1) {
                    QFont sf = option.font;
                    sf.setPixelSize(11);
                    p->setFont(sf);
                    p->setPen(Theme::shade(Swatch::Grey, 600));
                    // The first unit's price is already shown, so an item with 3 units reads +2.
                    const QString more = QStringLiteral("+%1 %2").arg(item.units.size() - 1).arg(S::t("more units", "وحدات إضافية"));
                    p->drawText(QRectF(rtl ? cardRect.left() + 12 : cardRect.right() - 140, cardRect.top() + 42, 128, 20),
                                Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute, more);
                    // The line above takes 128 plus a margin of 12; the reserve grows to match, so
                    // that the name does not run under it.
                    endWidth = std::max<qreal>(endWidth, 140);
                }
            }
        } else {
            const QRectF add(rtl ? cardRect.left() + 14 : cardRect.right() - 46, cardRect.center().y() - 16, 32, 32);
            QColor tint = m_look.colour;
            tint.setAlpha(26);
            p->setPen(Qt::NoPen);
            p->setBrush(tint);
            p->drawEllipse(add);
            p->drawPixmap(add.adjusted(6, 6, -6, -6).toRect(), LineIcons::pixmap(LineIcon::Add, m_look.colour, 20));
            // The circle takes 46 from the card's edge; 56 keeps the texts clear of it.
            endWidth = 56;
        }

        // Texts between them.
        const qreal textStart = rtl ? cardRect.left() + 16 + endWidth : pic.right() + 12;
        const qreal textEnd = rtl ? pic.left() - 12 : cardRect.right() - 16 - endWidth;
        const QRectF text(textStart, cardRect.top() + 8, std::max<qreal>(20, textEnd - textStart), cardRect.height() - 16);
        QFont nameFont = option.font;
        nameFont.setPixelSize(15);
        nameFont.setBold(true);
        const QString name = item.displayName();
        // A text layout is used because the matches need a background of their own within one
        // line. The name is clipped and not elided, so the positions from marks() stay valid for
        // the whole string.
        QTextLayout layout(name, nameFont);
        QTextOption textOption;
        textOption.setTextDirection(option.direction);
        textOption.setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        textOption.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(textOption);
        QList<QTextLayout::FormatRange> formats;
        QColor markColour = m_look.colour;
        markColour.setAlphaF(0.3);
        for (const auto &[start, length] : CatalogSearchDialog::marks(name, model->query())) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setBackground(markColour);
            formats.append(range);
        }
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // The width has to be set for the alignment to work: right-aligned text is placed against
        // it.
        line.setLineWidth(text.width());
        layout.endLayout();
        p->setPen(Theme::shade(Swatch::Grey, 900));
        p->save();
        p->setClipRect(text);
        layout.draw(p, QPointF(text.left(), text.top()));
        p->restore();

        QFont small = option.font;
        small.setPixelSize(12);
        p->setFont(small);
        p->setPen(Theme::shade(Swatch::Grey, 600));
        // Without AlignAbsolute, left means the leading side for the painter's layout direction,
        // so no separate right-to-left case is needed.
        const Qt::Alignment start = Qt::AlignLeft | Qt::AlignVCenter;
        qreal y = text.top() + 22;
        if (const QString category = model->categoryText(item); !category.isEmpty()) {
            p->drawText(QRectF(text.left(), y, text.width(), 18), start,
                        QFontMetrics(small).elidedText(category, Qt::ElideRight, int(text.width())));
            // Only a category that was drawn takes up a line; without one the stock moves up into
            // its place.
            y += 18;
        }
        if (m_look.showsPriceAndStock) {
            p->drawText(QRectF(text.left(), y, text.width(), 18), start,
                        S::t("Stock", "الكمية") + QStringLiteral(": ") + QString::number(item.qty, 'f', 2));
        }
        p->restore();
    }

private:
    CatalogSearchDialog::Look m_look;
};

} // namespace

// ---------------------------------------------------------------------------------------

QList<QPair<int, int>> CatalogSearchDialog::marks(const QString &name, const QString &query)
{
    QList<QPair<int, int>> out;
    const int n = int(query.size());
    // An empty query matches everywhere with length 0, so the loop below would never advance.
    if (n == 0)
        return out;
    int i = 0;
    while (i + n <= name.size()) {
        // Matches do not overlap, and case is ignored: "an" in "Banana" gives (1, 2) and (3, 2),
        // while "aa" in "aaa" gives only (0, 2) because the search goes on after the match.
        if (QStringView(name).mid(i, n).compare(query, Qt::CaseInsensitive) == 0) {
            out.append({i, n});
            i += n;
        } else {
            ++i;
        }
    }
    return out;
}

// Builds the whole card but leaves its labels without text and its list without rows; the subclass
// constructors fill both. The spinner takes its colour from m_look, which must therefore stay
// declared before m_spinner, since members are initialised in the order of their declaration.
CatalogSearchDialog::CatalogSearchDialog(AppProvider &app, Look look, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_look(std::move(look))
    , m_debounce(new QTimer(this))
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_field(new QLineEdit)
    , m_fieldIcon(new QLabel)
    , m_spinner(new Spinner(m_look.colour, 18))
    , m_clear(new QPushButton)
    , m_area(new QStackedWidget)
    , m_list(new QListView)
    , m_model(new CatalogResultsModel(this))
    , m_emptyAfterTitle(new QLabel)
    , m_emptyAfterText(new QLabel)
    , m_emptyClear(new QPushButton)
    , m_emptyBeforeTitle(new QLabel)
    , m_emptyBeforeText(new QLabel)
    , m_blank(new QWidget)
{
    setObjectName(m_look.objectName);
    setCardWidthRange(500, 600);
    setOpeningAnimation(300, QEasingCurve::InOutCubic, 0.8, 300, QEasingCurve::OutBack);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    auto *icon = new QLabel;
    icon->setPixmap(LineIcons::pixmap(LineIcon::Search, Qt::white, 26));
    auto *close = new QPushButton;
    // Only the service look passes a subtitle to the header; the goods look gets the title alone.
    QFrame *header = SellDialogParts::header(m_look.objectName + QStringLiteral("Header"), m_look.colour, icon, m_title,
                                             m_look.showsPriceAndStock ? nullptr : m_subtitle, close);
    // Closes with no choice made, as opposed to done(True) in selectItem().
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });

    auto *fieldBox = new QFrame;
    fieldBox->setObjectName(QStringLiteral("searchBox"));
    fieldBox->setStyleSheet(QStringLiteral("QFrame#searchBox { background: white; border: 1px solid %1; border-radius: 12px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: none; font-size: 15px; background: transparent; }"));
    m_fieldIcon->setPixmap(LineIcons::pixmap(LineIcon::Search, m_look.colour, 20));
    m_spinner->hide();
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 600), 16));
    m_clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_clear->hide();
    auto *fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(12, 6, 8, 6);
    fieldRow->addWidget(m_fieldIcon);
    fieldRow->addWidget(m_spinner);
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(m_clear);

    m_list->setObjectName(QStringLiteral("resultsList"));
    m_list->setModel(m_model);
    // A view does not own its delegate, so the list is made its parent to have it destroyed along
    // with the list. The delegate copies m_look here and does not follow later changes to it.
    m_list->setItemDelegate(new CatalogResultDelegate(m_look, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(2);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The list takes no focus, so the user can scroll or click in it and go on typing in the
    // field.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { selectItem(index.row()); });

    auto *afterIcon = new QLabel;
    afterIcon->setPixmap(LineIcons::pixmap(LineIcon::SearchOff, m_look.colour, 48));
    m_emptyClear->setObjectName(QStringLiteral("emptyClearButton"));
    SellDialogParts::styleFilled(m_emptyClear, m_look.colour);
    m_emptyAfterSearch = SellDialogParts::emptyState(QStringLiteral("noResults"), afterIcon, m_emptyAfterTitle, m_emptyAfterText);
    // Both the cast and the position 4 depend on how SellDialogParts::emptyState() builds its
    // column: a change there in the layout's type or the order of its entries has to be matched
    // here.
    static_cast<QVBoxLayout *>(m_emptyAfterSearch->layout())->insertWidget(4, m_emptyClear, 0, Qt::AlignCenter);
    connect(m_emptyClear, &QPushButton::clicked, this, &CatalogSearchDialog::clearSearch);
    auto *beforeIcon = new QLabel;
    beforeIcon->setPixmap(LineIcons::pixmap(LineIcon::Search, m_look.colour, 48));
    m_emptyBefore = SellDialogParts::emptyState(QStringLiteral("startTyping"), beforeIcon, m_emptyBeforeTitle, m_emptyBeforeText);
    m_area->addWidget(m_list);
    m_area->addWidget(m_emptyAfterSearch);
    m_area->addWidget(m_emptyBefore);
    m_area->addWidget(m_blank);
    // Keeps the card from shrinking when a short page takes the place of the list.
    m_area->setMinimumHeight(420);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 14, 16, 16);
    body->setSpacing(10);
    body->addWidget(fieldBox);
    body->addWidget(m_area, 1);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(300);
    // Runs 300 ms after the last keystroke. An emptied field brings the opening list back from
    // memory, without a query to the database.
    connect(m_debounce, &QTimer::timeout, this, [this] {
        if (!m_searchQuery.isEmpty()) {
            performSearch();
        } else {
            m_hasSearched = false;
            m_model->setItems(m_openingItems, m_searchQuery);
            showList();
        }
    });
    // textEdited comes only from the user's own edits, so m_field->clear() in clearSearch() does
    // not start the timer again.
    connect(m_field, &QLineEdit::textEdited, this, &CatalogSearchDialog::onSearchChanged);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Enter searches at once; a timer left running would repeat the same search a moment
        // later.
        m_debounce->stop();
        performSearch();
    });
    connect(m_clear, &QPushButton::clicked, this, &CatalogSearchDialog::clearSearch);
    // Waits for the event loop, so that the focus is set after construction has finished. With
    // m_field as context the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_field, [this] { m_field->setFocus(); });
}

const std::vector<Item> &CatalogSearchDialog::shownItems() const
{
    return m_model->items();
}

void CatalogSearchDialog::loadOpeningList()
{
    try {
        ListOptions options;
        // Limit and order are read from m_look at the time of the call, which lets a subclass
        // change them just for the opening list.
        options.limit = m_look.openingLimit;
        options.order = m_look.order;
        m_openingItems = m_app.databaseService().rows().items().find(Filters::itemsOfType(m_look.type), options);
    } catch (const std::exception &e) {
        Console::line(m_look.showsPriceAndStock ? "Failed to load recent items: " : "Failed to load popular services: ",
                      e);
        // A failed load is logged and leaves an empty list; the dialog stays open and can still be
        // searched.
        m_openingItems.clear();
    }
    // The rows are kept in m_openingItems as well, so that clearing the search can restore them.
    m_model->setItems(m_openingItems, m_searchQuery);
    showList();
}

void CatalogSearchDialog::loadCategories()
{
    QHash<QString, Category> categories;
    try {
        for (Category &category : m_app.databaseService().rows().categories().find())
            if (category.id)
                categories.insert(*category.id, std::move(category));
    } catch (const std::exception &e) {
        qCWarning(lcCatalog).noquote() << "Failed to load the categories:" << e.what();
    }
    // Also reached after a failure, with whatever was gathered before it; the model then falls
    // back on the names kept in the items.
    m_model->setCategories(std::move(categories));
}

void CatalogSearchDialog::onSearchChanged(const QString &text)
{
    m_searchQuery = text;
    m_clear->setVisible(!text.isEmpty());
    // Each keystroke starts the 300 ms anew, so a word typed quickly costs one search. The query
    // is stored at once, because Enter may need it before the timer ends.
    m_debounce->start();
}

void CatalogSearchDialog::performSearch()
{
    const QString query = TextSearch::cleaned(m_searchQuery).trimmed();
    // Text that is empty after cleaning and trimming, such as spaces alone, leaves the present
    // rows and page as they are.
    if (query.isEmpty())
        return;
    // Set before the result is known, so that an empty result shows the page for no matches and
    // not the invitation to type.
    m_hasSearched = true;
    m_fieldIcon->hide();
    m_spinner->show();
    std::vector<Item> found;
    try {
        found = m_app.databaseService().rows().items().search(m_look.type, query, m_look.order, 100);
    } catch (const std::exception &e) {
        // After a failure found is still empty, so the old rows give way to the page for no
        // matches, with this message saying why.
        FloatingMessage::show(this, S::t("Search failed: ", "فشل البحث: ") + SaveFailure::readText(e),
                              FloatingMessage::Kind::Error);
    }
    m_spinner->hide();
    m_fieldIcon->show();
    // The database is searched with the cleaned query, while the rows are marked with the text as
    // typed.
    m_model->setItems(std::move(found), m_searchQuery);
    showList();
}

void CatalogSearchDialog::clearSearch()
{
    // Stopped first, so that a keystroke still waiting for its search cannot act after the field
    // has been cleared.
    m_debounce->stop();
    m_field->clear();
    m_searchQuery.clear();
    m_clear->hide();
    m_hasSearched = false;
    // The query is already empty here, so the restored rows carry no highlighting.
    m_model->setItems(m_openingItems, m_searchQuery);
    showList();
    m_field->setFocus();
}

void CatalogSearchDialog::selectItem(int row)
{
    // A second click while the dialog closes must not choose another item; a row outside the
    // present results is ignored.
    if (isClosed() || row < 0 || row >= int(m_model->items().size()))
        return;
    // A copy, because a receiver of the signal might cause the model's rows to be replaced, which
    // would leave a reference dangling.
    const Item chosen = m_model->items()[row];
    // Emitted before done(), so receivers have the item by the time the dialog reports its result.
    Q_EMIT itemChosen(chosen);
    done(True);
}

void CatalogSearchDialog::showList()
{
    // Rows always win. Without them the page depends on whether a search was made: no matches
    // after one, the invitation to type before one.
    if (!m_model->items().empty())
        m_area->setCurrentWidget(m_list);
    else
        m_area->setCurrentWidget(m_hasSearched ? m_emptyAfterSearch : m_emptyBefore);
}

// ---------------------------------------------------------------------------------------

SearchItemDialog::SearchItemDialog(AppProvider &app, QWidget *parent, PriceSide side)
    : CatalogSearchDialog(app, {QStringLiteral("searchItemDialog"), QStringLiteral("item"), ListOrder::OldestFirst, 10,
                                Theme::primary, true},
                          parent)
{
    // Set before any rows are loaded, so that the first ones shown already carry the price of the
    // right side.
    m_model->setPriceSide(side);
    loadCategories();
    retranslate();
    // The ten newest goods items: identifiers begin with their creation time.
    m_look.order = ListOrder::NewestFirst;
    loadOpeningList();
    // Put back for performSearch(), which reads the order at each search: the opening list runs
    // newest first, the results oldest first.
    m_look.order = ListOrder::OldestFirst;
}

void SearchItemDialog::retranslate()
{
    m_title->setText(S::t("Search Items", "البحث عن العناصر"));
    m_field->setPlaceholderText(S::t("Enter item name, barcode, or category...", "أدخل اسم العنصر أو الباركود أو الفئة..."));
    m_emptyAfterTitle->setText(S::t("No items found", "لم يتم العثور على عناصر"));
    m_emptyAfterText->setText(S::t("Try different search terms or adjust filters", "جرّب كلمات بحث مختلفة أو عدّل عوامل التصفية"));
    m_emptyClear->setText(S::t("Clear Search", "مسح البحث"));
    m_emptyBeforeTitle->setText(S::t("Start typing to search for items", "ابدأ بالكتابة للبحث عن العناصر"));
    // This look has no second line under the invitation, while the service dialog fills it.
    m_emptyBeforeText->clear();
    // The delegate translates the stock label and the count of further units while painting, so
    // those texts change only with a repaint.
    m_list->viewport()->update();
}

SearchServiceDialog::SearchServiceDialog(AppProvider &app, QWidget *parent)
    : CatalogSearchDialog(app, {QStringLiteral("searchServiceDialog"), QStringLiteral("service"), ListOrder::NameAscending,
                                15, Theme::main(Swatch::Indigo), false},
                          parent)
{
    loadCategories();
    retranslate();
    // Opens with the first 15 services by name, in the order searches use too, so m_look.order
    // needs no change around the call as it does for goods.
    loadOpeningList();
}

void SearchServiceDialog::retranslate()
{
    m_title->setText(S::t("Search Services", "البحث عن الخدمات"));
    m_subtitle->setText(S::t("Find and add services to your order", "ابحث وأضف الخدمات إلى طلبك"));
    m_field->setPlaceholderText(S::t("Enter service name or category...", "أدخل اسم الخدمة أو الفئة..."));
    m_emptyAfterTitle->setText(S::t("No services found", "لم يتم العثور على خدمات"));
    m_emptyAfterText->setText(S::t("Try different search terms or browse categories", "جرّب كلمات بحث مختلفة أو تصفح الفئات"));
    m_emptyClear->setText(S::t("Clear Search", "مسح البحث"));
    m_emptyBeforeTitle->setText(S::t("Browse Services", "تصفح الخدمات"));
    m_emptyBeforeText->setText(S::t("Search for specific services or browse popular options",
                                    "ابحث عن خدمات محددة أو تصفح الخيارات الشائعة"));
    // The delegate asks for names and categories afresh when it paints, so the rows follow the new
    // language without being loaded again.
    m_list->viewport()->update();
}
