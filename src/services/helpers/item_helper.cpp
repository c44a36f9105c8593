/*
 * Stores products and their unit variations, keeps the stock figure of each product, and guards
 * the reserved service that carries document roundings. Creating and updating clean the given
 * record, run checks that print and return a refusal, and then write in a transaction, read the
 * row back and tell the listener. Stock typed by hand goes through adjustStock or setStock into
 * writeTypedStock, which also records a stock movement, while addToStock shifts the figure without
 * one. A unit named by sales or purchase lines keeps its size, because returns are counted by it,
 * so updates refuse to change it and deletion hides it.
 */
#include "services/helpers/item_helper.h"

#include "l10n/s.h"
#include "models/display_name.h"
#include "models/fields.h"
#include "models/quantity.h"
#include "models/rounding_line.h"
#include "models/stock_movement.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/helpers/text_search.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "services/shop_state.h"
#include "services/store_texts.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

Json nowText()
{
    return ss(DateTimes::toIso(DateTimes::now()));
}

} // namespace

// --- Look-ups ------------------------------------------------------------------

std::optional<Item> ItemHelper::findItemById(const QString &id) const
{
    return ItemRows(m_db).byId(id);
}

bool ItemHelper::ensureSearchIndex() const
{
    // Asks the database once and remembers the answer, false as well as true, so this helper does
    // not retry an index that could not be had.
    if (!m_searchIndex)
        m_searchIndex = TextSearch::ensure(m_db);
    return *m_searchIndex;
}

std::optional<ItemUnit> ItemHelper::findItemUnit(const QString &id) const
{
    if (auto row = m_db.queryOne("SELECT * FROM item_units WHERE id=?", Json::array({ss(id)})))
        return ItemUnit::fromMap(*row);
    return std::nullopt;
}

std::optional<Item> ItemHelper::findItemBySerial(const QString &serialNo) const
{
    return ItemRows(m_db).bySerial(serialNo);
}

bool ItemHelper::itemExists(const QString &name) const
{
    auto st = m_db.prepare("SELECT 1 FROM items WHERE name = ? LIMIT 1");
    st.bind(1, name);
    return st.step();
}

bool ItemHelper::serialNoExists(const QString &serialNo) const
{
    auto st = m_db.prepare("SELECT 1 FROM item_units WHERE serialNo = ? LIMIT 1");
    st.bind(1, serialNo);
    return st.step();
}

bool ItemHelper::serialNoTaken(const QString &serialNo, const QString &exceptUnitId) const
{
    // An empty number means no barcode, so it never clashes. Units hidden by deleteItemUnit all
    // hold an empty one and must not block each other or new units.
    if (serialNo.isEmpty())
        return false;
    // The unit being edited is left out of the search; otherwise saving it with its own barcode
    // unchanged would be reported as a clash.
    auto st = m_db.prepare("SELECT 1 FROM item_units WHERE serialNo = ? AND id <> ? LIMIT 1");
    st.bind(1, serialNo).bind(2, exceptUnitId);
    return st.step();
}

// --- Units and stock -------------------------------------------------------------

std::optional<QString> ItemHelper::primaryUnitId(const QString &itemId) const
{
    auto st = m_db.prepare("SELECT unit FROM items WHERE id = ? LIMIT 1");
    st.bind(1, itemId);
    if (!st.step())
        return std::nullopt;
    // Two different answers: nothing at all means the item is not stored, while an empty text
    // means it is stored without a primary unit. updateItem makes the same distinction for its own
    // read.
    return st.isNull(0) ? QString() : st.text(0);
}

double ItemHelper::unitConversionFactor(const QString &itemUnitId) const
{
    auto st = m_db.prepare("SELECT qty FROM item_units WHERE id = ? LIMIT 1");
    st.bind(1, itemUnitId);
    // An unknown unit counts as 1, so a quantity in it is taken as it stands. A stored unit gives
    // its row's figure, even when it is some item's primary unit, which unitFactorOf would count
    // as 1.
    if (!st.step())
        return 1.0;
    const Json row = st.row();
    return Fields::real(row, "qty");
}

// The primary unit is tested first, so it counts 1 even if its entry in the item's list holds 12.
// No value means the unit does not belong to this item, which callers must tell apart from a
// factor.
std::optional<double> ItemHelper::unitFactorOf(const Item &item, const QString &itemUnitId)
{
    if (itemUnitId == item.unit)
        return 1.0;
    for (const ItemUnit &unit : item.units)
        if (unit.id == itemUnitId)
            return unit.qty;
    return std::nullopt;
}

// Shifts the stored figure by a difference, with no unit factor applied and no movement or event
// produced. An amount that checkAmounts refuses throws, and the result is the number of rows
// changed: 0 for an unknown item.
int ItemHelper::addToStock(const QString &itemId, double baseQuantity)
{
    if (const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts({baseQuantity}));
        !refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    // The rounding service holds no stock. Any figure written to it would later be seen by
    // changesOf as a change to be set back.
    if (RoundingLine::isRounding(itemId))
        return 0;
    // Exact in billionths of a unit (Quantity::add through the store's stock_plus).
    auto st = m_db.prepare("UPDATE items SET qty = stock_plus(qty, ?) WHERE id = ?");
    st.bind(1, baseQuantity).bind(2, itemId);
    st.run();
    // Must follow the update directly, since it reports on the latest statement run on this
    // connection.
    return m_db.changes();
}

// --- Unit variations that documents name -------------------------------------------

bool ItemHelper::unitNamedByDocuments(Database &db, const QString &itemId, const QString &itemUnitId)
{
    // The lines' index on `item` finds the item's lines; few of them name other units.
    auto st = db.prepare("SELECT 1 WHERE EXISTS (SELECT 1 FROM sales_items WHERE item = ?1 AND unit = ?2) "
                           "OR EXISTS (SELECT 1 FROM purchases_items WHERE item = ?1 AND unit = ?2)");
    // The query gives one row when either table has such a line and none otherwise, so whether
    // step() finds a row is the whole answer. The second table is looked at only if needed.
    st.bind(1, itemId).bind(2, itemUnitId);
    return st.step();
}

QSet<QString> ItemHelper::unitsNamedByDocuments(Database &db, const QString &itemId)
{
    QSet<QString> named;
    auto st = db.prepare("SELECT DISTINCT unit FROM sales_items WHERE item = ?1 "
                           "UNION SELECT DISTINCT unit FROM purchases_items WHERE item = ?1");
    st.bind(1, itemId);
    // UNION already drops units found in both tables. Lines without a unit are skipped, as an
    // empty entry in the set would look like a unit.
    while (st.step())
        if (!st.isNull(0))
            named.insert(st.text(0));
    return named;
}

QString ItemHelper::fixedFactorText(const QString &name, const std::optional<QString> &nameEn, double stored,
                                    double wanted)
{
    // Fifteen significant digits print 12 as 12 and hide binary noise: a stored
    // 0.30000000000000004 reads 0.3.
    const QString from = QString::number(stored, 'g', 15);
    const QString to = QString::number(wanted, 'g', 15);
    // Either name will do, since DisplayName gets both to choose from. The general words are used
    // only when neither was given, so the sentence never has a gap where the name belongs.
    const QString en = DisplayName::given(nameEn) || DisplayName::given(name) ? DisplayName::english(name, nameEn)
                                                                               : QStringLiteral("this unit");
    const QString ar = DisplayName::given(name) || DisplayName::given(nameEn) ? DisplayName::arabic(name, nameEn)
                                                                             : QStringLiteral("هذه الوحدة");
    // All values go into one arg() call, so a name that itself contains %2 is not filled in a
    // second time. In the Arabic text the Unicode isolate marks keep a Latin name or a number from
    // changing the order of the words around it.
    return S::t(QStringLiteral("The size of %1 stays %2: sales or purchases were made in it and are returned by it. "
                               "Add a new variation for the size %3.")
                    .arg(en, from, to),
                QStringLiteral("يبقى حجم %1 %2: تمت به مبيعات أو مشتريات وتُرد به. أضف تنوعاً جديداً بالحجم %3.")
                    .arg(QChar(0x2068) + ar + QChar(0x2069), QChar(0x2066) + from + QChar(0x2069),
                         QChar(0x2066) + to + QChar(0x2069)));
}

QString ItemHelper::fixedPrimaryText()
{
    return S::t("The primary unit stays: sales or purchases were made in these units and are returned by their sizes.",
                "تبقى الوحدة الأساسية كما هي: تمت بهذه الوحدات مبيعات أو مشتريات وتُرد بأحجامها.");
}

// --- The rounding service ----------------------------------------------------------------

namespace {

// Prints the refusal of a write of the rounding service and gives it; none for another item.
std::optional<RecordRefusal> reservedRefusal(const char *table, const QString &itemId, const std::optional<QString> &recordId)
{
    // Compares the id, not the name, so renaming the service does not lift the protection. For a
    // unit variation the id passed is that of its item, which keeps variations off the service as
    // well.
    if (!RoundingLine::isRounding(itemId))
        return std::nullopt;
    DatabaseListener::notifyValidationError(QString::fromLatin1(table), recordId.value_or(QStringLiteral("new")),
                                            ItemHelper::reservedText());
    return RecordRefusal{RecordRefusal::Reason::Reserved, ItemHelper::reservedText()};
}

// Prints the refusal of a product or service under the rounding service's name and gives
// it; none for another name, or an add-on.
std::optional<RecordRefusal> reservedNameRefusal(const Item &item)
{
    // Both names are tested, so the reserved name cannot come in through the English field alone.
    // Writes to the service itself never get this far, as the callers run reservedRefusal first.
    if (item.type == QLatin1String("add")
        || (!RoundingLine::isReservedName(item.name) && !RoundingLine::isReservedName(item.nameEn.value_or(QString()))))
        return std::nullopt;
    DatabaseListener::notifyValidationError(QStringLiteral("items"), item.id.value_or(QStringLiteral("new")),
                                            ItemHelper::reservedNameText());
    return RecordRefusal{RecordRefusal::Reason::Reserved, ItemHelper::reservedNameText()};
}

// What of a stored row of the rounding service differs from the service (its row and
// its unit variations), in words for the log; empty when nothing does.
QStringList changesOf(const Item &stored, qint64 variations)
{
    // Compares with a freshly built service field by field. A field that is not compared here can
    // change unnoticed, because setRoundingServiceBack writes only when this list has entries.
    const Item own = RoundingLine::service();
    QStringList out;
    if (stored.name != own.name || stored.nameEn != own.nameEn)
        out << QStringLiteral("named \"%1\" / \"%2\"").arg(stored.name, stored.nameEn.value_or(QString()));
    if (stored.type != own.type)
        out << QStringLiteral("of type %1").arg(stored.type);
    if (stored.qty != own.qty)
        out << QStringLiteral("a stock of %1").arg(stored.qty, 0, 'g', 15);
    // The service has no unit variations, so even one counts as a change, whatever the primary
    // unit says.
    if (stored.unit != own.unit || variations > 0)
        out << QStringLiteral("%1 unit variation(s) (primary \"%2\")").arg(variations).arg(stored.unit);
    if (stored.price != own.price || stored.taxPerc != own.taxPerc)
        out << QStringLiteral("a price or tax rate");
    if (stored.category != own.category || stored.categoryName != own.categoryName)
        out << QStringLiteral("the category \"%1\"").arg(stored.category.value_or(QString()));
    if (stored.image != own.image || stored.qtyReminderEnabled != own.qtyReminderEnabled
        || stored.expiryReminderEnabled != own.expiryReminderEnabled || stored.lowStockThreshold != own.lowStockThreshold
        || stored.reorderIndex != own.reorderIndex)
        out << QStringLiteral("a picture, reminders or an order of its own");
    return out;
}

} // namespace

QString ItemHelper::reservedNameText()
{
    return S::t("\"Rounding\" is the name of the service that carries the roundings of documents: give this product "
                "or service another name",
                "«تقريب» اسم الخدمة التي تحمل تقريب المستندات: أعطِ هذا المنتج أو الخدمة اسماً آخر");
}

QString ItemHelper::reservedText()
{
    return S::t("Rounding is reserved for the roundings of documents: it cannot be created, edited or deleted by hand",
                "التقريب محجوز لتقريب المستندات: لا يمكن إنشاؤه أو تعديله أو حذفه يدوياً");
}

// Makes sure the service exists and is as it should be. Gives true when the row was added or
// repaired and false when it was already right, so a second call straight after gives false.
bool ItemHelper::ensureRoundingService()
{
    bool made = false;
    m_db.transaction([&] {
        if (ItemRows(m_db).exists(RoundingLine::kItemId)) {
            made = setRoundingServiceBack();
            return;
        }
        const Json row = stampedRow(RoundingLine::service().toMap());
        m_db.insert("items", row);
        // Read back so that the listener receives what the table holds, with the defaults the
        // database filled in. Throwing when it is missing abandons the insert with the
        // transaction.
        const auto back = m_db.queryOne("SELECT * FROM items WHERE id=?", Json::array({row["id"]}));
        if (!back)
            throw std::runtime_error("The rounding service could not be read back");
        DatabaseListener::fire(m_listener.onItemCreated, Item::fromMap(*back));
        made = true;
    });
    return made;
}

bool ItemHelper::setRoundingServiceBack()
{
    const std::optional<Item> stored = findItemById(RoundingLine::kItemId);
    if (!stored)
        return false;
    // Counted in the table because variations are rows of their own: the item row alone could look
    // right while variations hang on it.
    const qint64 variations =
        m_db.scalar("SELECT COUNT(*) FROM item_units WHERE item = ?", Json::array({ss(RoundingLine::kItemId)})).get<qint64>();
    const QStringList changes = changesOf(*stored, variations);
    if (changes.isEmpty())
        return false;
    // Written over by a download or by hand: the reserved service is set back, and the
    // server is sent it as it is.
    qCWarning(lcStore).noquote() << QStringLiteral("The rounding service's row had been changed (%1): it was set back")
                                        .arg(changes.join(QStringLiteral(", ")));
    // The variations go before the row is rewritten, so the service never stands as restored with
    // units still attached. ensureRoundingService calls this inside its transaction, which keeps
    // the two steps together.
    m_db.execute("DELETE FROM item_units WHERE item = ?", Json::array({ss(RoundingLine::kItemId)}));
    const Json row = stampedRow(RoundingLine::service().toMap());
    m_db.update("items", row, "id = ?", Json::array({row["id"]}));
    const auto back = m_db.queryOne("SELECT * FROM items WHERE id=?", Json::array({row["id"]}));
    if (!back)
        throw std::runtime_error("The rounding service could not be read back");
    DatabaseListener::fire(m_listener.onItemUpdated, Item::fromMap(*back));
    return true;
}

// --- Writes ------------------------------------------------------------------------

void ItemHelper::reportStockChange(const QString &itemId, double quantity) const
{
    // Only tells the listener; the stored stock is not touched. The quantity is the change, not
    // the new figure, and nothing is sent when the item is no longer stored, so callers must
    // report before deleting it.
    if (auto item = findItemById(itemId))
        m_listener.notifyStockChanged(*item, quantity);
}

void ItemHelper::recordTypedStock(const QString &itemId, double difference, bool opening)
{
    // A difference of zero is no movement, so a product created with no stock gets no opening
    // entry. NaN and infinity are dropped here as well.
    if (!std::isfinite(difference) || difference == 0)
        return;
    StockMovement movement;
    movement.itemUnit = itemId;
    // The direction lies in the type and the quantity stays positive: a difference of -3 becomes
    // OUT with 3.
    movement.type = difference > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
    movement.quantity = std::abs(difference);
    // The reference separates the stock a product began with from later corrections by hand, which
    // otherwise look alike.
    movement.reference = opening ? kOpeningStockReference : kStockAdjustmentReference;
    movement.notes = opening ? S::t("Opening stock", "رصيد افتتاحي للمخزون") : S::t("Stock adjustment", "تسوية مخزون");
    const auto &user = m_state.user();
    movement.user = user && user->id ? *user->id : QStringLiteral("system");
    movement.createdAt = DateTimes::now();
    // Thrown, not returned, so that the caller's transaction fails and the typed stock is not kept
    // without the movement that explains it.
    if (!m_movements.createStockMovement(movement))
        throw std::runtime_error("The stock movement of the typed stock could not be stored");
}

// Checks a figure typed by hand before any arithmetic. One with more decimals than stock can hold
// is refused with a message instead of being rounded silently.
std::optional<RecordRefusal> ItemHelper::decimalsRefusal(const Item &item, double figure)
{
    if (Quantity::fits(figure))
        return std::nullopt;
    const QString text = Quantity::refusal(item.displayName(), figure);
    DatabaseListener::notifyValidationError(QStringLiteral("items"), item.id.value_or(QStringLiteral("new")), text);
    return RecordRefusal{RecordRefusal::Reason::TooManyDecimals, text};
}

Saved<Item> ItemHelper::createItem(const Item &given)
{
    // Cleaning comes first, so the checks and the row all work on the same texts. Checking the
    // given name and storing the cleaned one could let two equal names in.
    const Item item = StoreTexts::cleaned(given);
    if (auto refused = reservedRefusal("items", item.id.value_or(QString()), item.id))
        return *refused;
    if (auto refused = reservedNameRefusal(item))
        return *refused;
    // The stock is checked here because a new product brings its own. updateItem leaves it out, as
    // it ignores the given figure.
    if (auto refused = DocumentSupport::amountsRefusal("items", item.id, {item.price.value_or(0), item.taxPerc, item.qty}))
        return *refused;
    if (auto refused = decimalsRefusal(item, item.qty))
        return *refused;
    if (itemExists(item.name)) {
        DatabaseListener::notifyValidationError(QStringLiteral("items"), item.id.value_or(QStringLiteral("new")),
                                                QStringLiteral("Item name already exists"));
        return RecordRefusal{RecordRefusal::Reason::NameTaken, S::t("This name already exists", "هذا الاسم موجود مسبقاً")};
    }
    std::optional<Item> stored;
    m_db.transaction([&] {
        const Json row = stampedRow(item.toMap());
        m_db.insert("items", row);
        auto back = m_db.queryOne("SELECT * FROM items WHERE id=?", Json::array({row["id"]}));
        // Leaves the result empty: neither an item nor a refusal. Callers must allow for this
        // third outcome.
        if (!back)
            return;
        stored = Item::fromMap(*back);
        DatabaseListener::fire(m_listener.onItemCreated, *stored);
        // Uses the stock as read back and runs in the same transaction, so the opening movement
        // matches the stored row or neither is kept.
        recordTypedStock(stored->id.value_or(QString()), stored->qty, true);
    });
    return stored;
}

bool ItemHelper::primaryFixed(const QString &itemId, const QString &primary) const
{
    const std::optional<QString> stored = primaryUnitId(itemId);
    // An item that is not stored has no primary unit to protect, so the answer is false.
    return stored && primaryFixed(itemId, *stored, primary);
}

// Takes the stored primary from the caller, so updateItem can judge the value it has just read in
// its own transaction without a second query.
bool ItemHelper::primaryFixed(const QString &itemId, const QString &stored, const QString &primary) const
{
    if (stored == primary)
        return false;
    // The primary unit counts 1 whatever its row holds: another primary changes the
    // factor of the old one and of the new one to their rows' figures.
    for (const QString &unit : {stored, primary}) {
        // Take a box of 12 that sales name. Made primary it would count 1, and two boxes returned
        // would add 2 to the stock, not 24. The old primary is tested too, since it would go from
        // 1 to its row's figure.
        if (unit.isEmpty() || !unitNamedByDocuments(itemId, unit))
            continue;
        const auto variation = findItemUnit(unit);
        // A row that already holds 1 counts the same before and after, so such a unit does not
        // block the change.
        if (variation && variation->qty != 1.0)
            return true;
    }
    return false;
}

Saved<Item> ItemHelper::updateItem(const Item &given)
{
    const Item item = StoreTexts::cleaned(given);
    if (auto refused = reservedRefusal("items", item.id.value_or(QString()), item.id))
        return *refused;
    if (auto refused = reservedNameRefusal(item))
        return *refused;
    if (auto refused = DocumentSupport::amountsRefusal("items", item.id, {item.price.value_or(0), item.taxPerc}))
        return *refused;
    const QString id = item.id.value_or(QString());
    std::optional<Item> stored;
    // Carries the refusal out of the transaction: return inside the lambda only ends the lambda,
    // and the message is printed once the transaction is over.
    bool fixed = false;
    m_db.transaction([&] {
        Json row = stampedRow(item.toMap());
        // The stored stock stays: only documents and typed adjustments move it.
        std::optional<QString> primary;
        {
            auto st = m_db.prepare("SELECT qty, unit FROM items WHERE id = ?");
            st.bind(1, id);
            // Without a stored row nothing is written and the result stays empty: an update never
            // creates an item.
            if (!st.step())
                return;
            // Puts the stored figure over the one in the given record, which may be old: if a sale
            // took 3 while the form was open, saving a new name must not bring them back.
            row["qty"] = st.value(0);
            primary = st.isNull(1) ? QString() : st.text(1);
        }
        // Tested in the same transaction as the write, so no document line naming the unit can be
        // added in between.
        if (primary && primaryFixed(id, *primary, item.unit)) {
            fixed = true;
            return;
        }
        m_db.update("items", row, "id = ?", Json::array({row["id"]}));
        auto back = m_db.queryOne("SELECT * FROM items WHERE id=?", Json::array({row["id"]}));
        if (!back)
            return;
        stored = Item::fromMap(*back);
        DatabaseListener::fire(m_listener.onItemUpdated, *stored);
    });
    if (fixed) {
        DatabaseListener::notifyValidationError(QStringLiteral("items"), id, fixedPrimaryText());
        return RecordRefusal{RecordRefusal::Reason::PrimaryFixed, fixedPrimaryText()};
    }
    return stored;
}

// Adds a difference to whatever is stored now, unlike setStock, which starts from a figure the
// user saw. The result is the item, a refusal, or empty when the item is not stored.
Saved<Item> ItemHelper::adjustStock(const QString &itemId, double difference)
{
    if (auto refused = reservedRefusal("items", itemId, itemId))
        return *refused;
    Saved<Item> stored;
    m_db.transaction([&] {
        const auto before = findItemById(itemId);
        if (!before)
            return;
        std::optional<RecordRefusal> refused = DocumentSupport::amountsRefusal("items", itemId, {difference});
        if (!refused)
            refused = decimalsRefusal(*before, difference);
        if (refused) {
            stored = *refused;
            return;
        }
        // Nothing to do: the item is given back unwritten, so no event, no movement and no new
        // lastModified arise.
        if (difference == 0) {
            stored = before;
            return;
        }
        const double after = Quantity::add(before->qty, difference);
        // The sum is checked as well, since two acceptable amounts can add up to one that is not.
        if ((refused = DocumentSupport::amountsRefusal("items", itemId, {after}))) {
            stored = *refused;
            return;
        }
        stored = writeTypedStock(*before, after, difference);
    });
    return stored;
}

Saved<Item> ItemHelper::setStock(const QString &itemId, double typed, double shown)
{
    if (auto refused = reservedRefusal("items", itemId, itemId))
        return *refused;
    Saved<Item> stored;
    m_db.transaction([&] {
        const auto before = findItemById(itemId);
        if (!before)
            return;
        std::optional<RecordRefusal> refused = DocumentSupport::amountsRefusal("items", itemId, {typed});
        if (!refused)
            refused = decimalsRefusal(*before, typed);
        if (refused) {
            stored = *refused;
            return;
        }
        // What the user meant is the step from the shown figure to the typed one. With 10 shown,
        // 12 typed and 7 stored after a sale of 3, the step is 2 and the stock becomes 9, not 12.
        // When the stored figure is still the shown one, the typed figure is stored exactly as it
        // is.
        const double moved = Quantity::add(typed, -shown);
        // Read and written in one transaction: no document comes between.
        const double after = before->qty == shown ? typed : Quantity::add(before->qty, moved);
        // Both the step and the resulting stock are checked, as either can be out of range while
        // the typed figure itself is fine.
        if ((refused = DocumentSupport::amountsRefusal("items", itemId, {moved, after}))) {
            stored = *refused;
            return;
        }
        stored = writeTypedStock(*before, after, moved);
    });
    return stored;
}

// The shared last step of adjustStock and setStock. It must run inside their transaction, because
// the new figure and its movement are two separate writes.
std::optional<Item> ItemHelper::writeTypedStock(const Item &before, double after, double moved)
{
    // Both parts are needed. In the case below the stored noise is far smaller than a billionth,
    // so the step works out to 0 while the figure still differs, and the row must be written.
    if (after == before.qty && moved == 0)
        return before;
    // Noise typed away (1.2600000000093132 typed as 1.26) is written without a movement:
    // worked exactly the movements give 1.26 already.
    const QString itemId = before.id.value_or(QString());
    // Writes the stock and its marks only, so the item's other columns cannot be overwritten with
    // older values. syncStatus 0 is the mark that stampedRow also gives a changed row.
    m_db.execute("UPDATE items SET qty = ?, syncStatus = 0, lastModified = ? WHERE id = ?",
                 Json::array({after, nowText(), ss(itemId)}));
    auto stored = findItemById(itemId);
    if (!stored)
        return std::nullopt;
    DatabaseListener::fire(m_listener.onItemUpdated, *stored);
    // Records the step, not the gap between old and new figures, so cleared noise never turns into
    // a tiny movement; a step of 0 records nothing.
    recordTypedStock(itemId, moved, false);
    return stored;
}

int ItemHelper::deleteItem(const Item &item)
{
    if (!item.id)
        return 0; // never stored: nothing to delete
    // The caller gets only a count, so the reason is dropped here; reservedRefusal has already
    // printed it.
    if (reservedRefusal("items", *item.id, item.id))
        return 0;
    const QString id = *item.id;
    int deleted = 0;
    // The units, the item row and the queue rows their changes make go together.
    m_db.transaction([&] {
        deleteItemUnitsByItem(id); // while the item row exists, so the stock change names it
        // The deletion mark and its time are written while the row still exists, since a deleted
        // row can no longer carry them. Swapping this with the delete would leave the update
        // nothing to change.
        m_db.execute("UPDATE items SET syncStatus = -1, lastModified = ? WHERE id=?", Json::array({nowText(), ss(id)}));
        deleted = m_db.execute("DELETE FROM items WHERE id = ?", Json::array({ss(id)}));
        DatabaseListener::fire(m_listener.onItemDeleted, id);
    });
    return deleted;
}

// Removes the variations of one item without asking whether documents name them, unlike
// deleteItemUnit, which hides such a unit. deleteItem calls it from within its own transaction.
int ItemHelper::deleteItemUnitsByItem(const QString &itemId)
{
    int deleted = 0;
    m_db.transaction([&] {
        const Json args = Json::array({ss(itemId)});
        // Read before the delete, because the report below needs the sizes of the units that are
        // about to go.
        const auto units = ItemRows(m_db).units(Filter("item = ?", args));
        m_db.execute("UPDATE item_units SET syncStatus = -1, lastModified = ? WHERE item = ?",
                     Json::array({nowText(), ss(itemId)}));
        deleted = m_db.execute("DELETE FROM item_units WHERE item = ?", args);
        double total = 0;
        for (const ItemUnit &unit : units)
            total += unit.qty;
        // One report covers them all: units of 1 and 12 are announced as -13. The qty column of
        // the item is not changed by this.
        if (total > 0)
            reportStockChange(itemId, -total);
    });
    return deleted;
}

std::optional<RecordRefusal> ItemHelper::factorRefusal(const ItemUnit &unit)
{
    // The size is tested by its own rule first, so an unusable factor gets its own message. The
    // general check of amounts then covers the size again together with the three prices.
    if (!validFactor(unit.qty)) {
        DatabaseListener::notifyValidationError(QStringLiteral("item_units"), unit.id.value_or(QStringLiteral("new")),
                                                kFactorRefusal);
        return RecordRefusal{RecordRefusal::Reason::FactorNotValid, kFactorRefusal};
    }
    return DocumentSupport::amountsRefusal("item_units", unit.id, {unit.qty, unit.price, unit.minSellPrice, unit.purchasePrice});
}

Saved<ItemUnit> ItemHelper::createItemUnit(const ItemUnit &given)
{
    const ItemUnit unit = StoreTexts::cleaned(given);
    if (auto refused = reservedRefusal("item_units", unit.item, unit.id))
        return *refused;
    if (auto refused = factorRefusal(unit))
        return *refused;
    // Checked before the insert so the user gets a plain refusal. An empty barcode passes, so any
    // number of units can go without one.
    if (serialNoTaken(unit.serialNo)) {
        DatabaseListener::notifyValidationError(QStringLiteral("item_units"), unit.id.value_or(QStringLiteral("new")),
                                                kSerialTaken);
        return RecordRefusal{RecordRefusal::Reason::SerialTaken, kSerialTaken};
    }
    std::optional<ItemUnit> stored;
    m_db.transaction([&] {
        const Json row = stampedRow(unit.toMap());
        m_db.insert("item_units", row);
        // The id is taken from the stamped row, as a new unit may have arrived without one.
        stored = findItemUnit(qs(row["id"].get<std::string>()));
        if (stored)
            reportStockChange(stored->item, stored->qty);
    });
    return stored;
}

Saved<ItemUnit> ItemHelper::updateItemUnit(const ItemUnit &given)
{
    const ItemUnit unit = StoreTexts::cleaned(given);
    if (auto refused = reservedRefusal("item_units", unit.item, unit.id))
        return *refused;
    if (auto refused = factorRefusal(unit))
        return *refused;
    std::optional<ItemUnit> stored;
    bool fixed = false;
    double storedFactor = 0;
    m_db.transaction([&] {
        const auto before = unit.id ? findItemUnit(*unit.id) : std::nullopt;
        // A unit that is not stored yet counts with its full size, otherwise only the change does:
        // from 12 to 10 is reported as -2, and an edit of names or prices alone reports nothing.
        const double difference = before ? unit.qty - before->qty : unit.qty;
        // Documents hold quantities in this unit: two boxes sold at 12 took 24 from stock, and
        // after a change to 10 their return would give back only 20. The stored item id is used,
        // since the lines were written under it.
        if (before && before->qty != unit.qty && unitNamedByDocuments(before->item, *unit.id)) {
            fixed = true;
            // Kept for the message, which names the size that stays next to the one that was asked
            // for.
            storedFactor = before->qty;
            return;
        }
        const Json row = stampedRow(unit.toMap());
        m_db.update("item_units", row, "id=?", Json::array({row["id"]}));
        stored = findItemUnit(qs(row["id"].get<std::string>()));
        // An update that matched no row reads nothing back, so no change is reported and the
        // result is empty.
        if (stored && difference != 0)
            reportStockChange(stored->item, difference);
    });
    if (fixed) {
        const QString text = fixedFactorText(unit.name, unit.nameEn, storedFactor, unit.qty);
        DatabaseListener::notifyValidationError(QStringLiteral("item_units"), unit.id.value_or(QString()), text);
        return RecordRefusal{RecordRefusal::Reason::FactorFixed, text};
    }
    return stored;
}

// Gives the number of rows removed. A unit that was only hidden gives 0, the same as an unknown
// one, so 0 does not mean that nothing happened.
int ItemHelper::deleteItemUnit(const QString &unitId)
{
    int deleted = 0;
    m_db.transaction([&] {
        const Json args = Json::array({ss(unitId)});
        const auto unit = findItemUnit(unitId);
        // Looked up under the item it is stored with, and before any write, because the size
        // reported below is read from this copy.
        if (unit && unitNamedByDocuments(unit->item, unitId)) {
            // Kept for the documents that name it; its barcode is free for another unit.
            m_db.execute("UPDATE item_units SET syncStatus = ?, serialNo = '', lastModified = ? WHERE id = ?",
                         Json::array({kHidden, nowText(), ss(unitId)}));
            // Reported like a real removal, since the unit can no longer be chosen: hiding a box
            // of 12 announces -12, exactly as deleting it would.
            reportStockChange(unit->item, -unit->qty);
            return;
        }
        // Reached only by a unit that no document names. The deletion mark is written first, in
        // the same order as in deleteItem, and then the row goes.
        m_db.execute("UPDATE item_units SET syncStatus = -1, lastModified = ? WHERE id=?", Json::array({nowText(), ss(unitId)}));
        deleted = m_db.execute("DELETE FROM item_units WHERE id = ?", args);
        if (unit)
            reportStockChange(unit->item, -unit->qty);
    });
    return deleted;
}
