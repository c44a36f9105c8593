/*
 * Turns a purchase as entered into stored effects. The texts are cleaned and the purchase
 * validated; then, inside one transaction, a number is taken, the header is rebuilt from its lines
 * and written, and each line is inserted with its stock change and its movement before the
 * vouchers are posted. Validation must come first, because rebuilding the header relies on a
 * discount and a total that have passed it. Refusals travel as lists of messages, where an empty
 * list means the purchase stands. The reading functions at the end turn rows back into purchases
 * and lines.
 */
#include "services/helpers/purchase_helper.h"

#include "l10n/s.h"
#include "models/buy_item_list.h"
#include "models/document_refusals.h"
#include "models/fields.h"
#include "models/quantity.h"
#include "models/stock_movement.h"
#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/document_rows.h"
#include "services/helpers/item_rows.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "services/row_writers.h"
#include "services/store_texts.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// --- Look-ups -------------------------------------------------------------------------

const Account *PurchaseHelper::getAccountByNo(const QString &accountNo) const
{
    return m_chart.accountByNo(accountNo);
}

// Returns one entry per line, in the order of the lines, so that writeLines can pair the two lists
// by position.
std::vector<PurchaseHelper::LineStock> PurchaseHelper::stockOfLines(const QList<BuyItem> &lines) const
{
    // Each item is asked for once, however many lines name it.
    QStringList itemIds;
    for (const BuyItem &line : lines)
        if (!itemIds.contains(line.item))
            itemIds.append(line.item);
    const ItemRows items(m_db);
    const QHash<QString, QString> primary = items.primaryUnitIds(itemIds);

    // A line of an item without a row counts with its unit's factor too.
    QStringList otherUnits;
    // Collects the units whose factor must be read. With an item kept in pieces, a line in boxes
    // adds the box unit, while a line in pieces adds nothing.
    for (const BuyItem &line : lines) {
        const auto it = primary.constFind(line.item);
        if ((it == primary.cend() || *it != line.unit) && !otherUnits.contains(line.unit))
            otherUnits.append(line.unit);
    }
    // The second read is skipped when every line is in its item's primary unit.
    const QHash<QString, double> factors =
        otherUnits.isEmpty() ? QHash<QString, double>() : items.unitConversionFactors(otherUnits);

    std::vector<LineStock> out;
    out.reserve(size_t(lines.size()));
    for (const BuyItem &line : lines) {
        const auto it = primary.constFind(line.item);
        // The primary unit counts as 1.0 whatever the unit table holds. A unit without a known
        // factor falls back to 1.0 as well, so 3 of it move the stock by 3.
        out.push_back({it != primary.cend() && *it == line.unit ? 1.0 : factors.value(line.unit, 1.0),
                       it != primary.cend()});
    }
    return out;
}

// --- Validation -----------------------------------------------------------------------

QStringList PurchaseHelper::validatePurchase(const Buy &purchase) const
{
    // A NaN would be stored as NULL and an infinity would poison every sum after it:
    // nothing else is checked on such a purchase, nor on one above the bound.
    std::vector<double> amounts = {purchase.total,    purchase.cash,
                                   purchase.ePayment, purchase.tax,
                                   purchase.discount, calculateSubtotal(purchase.items)};
    // The products are checked along with their factors, since two figures that each pass can
    // multiply to one that does not.
    for (const BuyItem &line : purchase.items)
        amounts.insert(amounts.end(), {line.qty, line.price, line.tax, line.qty * (line.price + line.tax)});
    if (const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(amounts));
        !refusal.isEmpty())
        return {refusal};

    // From here the messages accumulate, so the user sees every problem of the payment and the
    // lines at once.
    QStringList out;
    if (purchase.items.isEmpty())
        out << QStringLiteral("Purchase must have at least one item");
    // Negated comparisons, so that a value that is not a number is refused too.
    if (!(purchase.total >= 0))
        out << QStringLiteral("Purchase total cannot be negative");
    switch (DocumentSupport::paymentFit(purchase.type, purchase.cash, purchase.ePayment, purchase.total)) {
    case DocumentSupport::PaymentFit::UnknownType:
        out << QStringLiteral("Invalid payment type");
        break;
    case DocumentSupport::PaymentFit::PartsDoNotMatch:
        // A negative total was refused above already.
        if (purchase.total >= 0)
            out << QStringLiteral("Payment parts do not match the total");
        break;
    case DocumentSupport::PaymentFit::Fits:
        break;
    }
    // A purchase is of items: a rounding line, made by hand among them or kept apart, is
    // refused here, where the lines are written.
    for (const BuyItem &line : purchase.lines()) {
        if (line.kind() == LineKind::Rounding)
            out << S::t("Rounding cannot be bought: it only carries the rounding of a document",
                        "لا يُشترى التقريب: إنه يحمل تقريب المستند فقط");
        // At most one message comes out for a quantity: 0 is refused as not above zero, while
        // 0.0005 is positive but has more than three decimals and is refused by the second test.
        if (!(line.qty > 0))
            out << QStringLiteral("Item quantity must be greater than zero");
        else if (!Quantity::fits(line.qty))
            out << Quantity::refusal(line.displayName(), line.qty);
        if (!(line.price >= 0))
            out << QStringLiteral("Item price cannot be negative");
    }
    // The header is compared with its lines only once they and the payment stand.
    if (out.isEmpty())
        out << headerRefusals(purchase);
    return out;
}

// The check of the discount, the comparison of the header and the stored row all take the discount
// from here, so they cannot disagree on a fraction of a cent: 10.004 counts as 10.00 in all three.
double PurchaseHelper::storedDiscount(double discount)
{
    return Money::rounded(discount);
}

QString PurchaseHelper::discountRefusal(const QList<BuyItem> &lines, double discount)
{
    const double stored = storedDiscount(discount);
    if (stored < 0)
        return S::t("The discount cannot be negative", "لا يمكن أن يكون التخفيض سالبًا");
    // Only the net is needed here, so no payment type is given.
    const double net = BuyItemList::header(lines, stored, QString()).net;
    // Compared in cents, and equality passes: against a net of 250.00 a discount of 250.00 stands
    // and 250.01 is refused.
    if (Money::cents(stored) <= Money::cents(net))
        return QString();
    const QString shown = DoubleActions::formatCurrency(net);
    return S::t(QStringLiteral("The discount cannot be more than the total net (%1)").arg(shown),
                QStringLiteral("لا يمكن أن يزيد التخفيض عن مجموع الصافي (%1)").arg(shown));
}

QStringList PurchaseHelper::headerRefusals(const Buy &purchase)
{
    // The discount is judged first because the total and the tax below are worked out from it;
    // when it is refused, its message is the only one.
    if (const QString refusal = discountRefusal(purchase.items, purchase.discount); !refusal.isEmpty())
        return {refusal};
    const double discount = storedDiscount(purchase.discount);
    const BuyItemList::Header lines = BuyItemList::header(purchase.items, discount, purchase.type);
    // The unrounded total is tested, since lines worth 0.004 could not be told from worthless ones
    // once rounded to 0.00.
    if (DocumentRefusals::comesToNothing(lines.exact.total))
        return {DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Purchase)};
    // The header is the one its lines make, to the cent: a purchase handed another is
    // refused, naming both.
    if (Money::cents(purchase.total) == Money::cents(lines.total) && Money::cents(purchase.tax) == Money::cents(lines.tax))
        return {};
    const Money::Cents cut = Money::cents(discount);
    return {DocumentRefusals::headerNotItsLinesText(
        DocumentRefusals::Document::Purchase, {Money::cents(purchase.total), Money::cents(purchase.tax), cut},
        {Money::cents(lines.total), Money::cents(lines.tax), Money::cents(lines.discount)})};
}

// Expects a purchase that validatePurchase has passed. A total of 100.004 passes there against
// lines of 100.00, and it is the lines' 100.00 that is stored. Except for "Dual", the cash and
// electronic parts are also the lines' and not the caller's.
Buy PurchaseHelper::withLinesHeader(const Buy &purchase)
{
    Buy out = purchase;
    out.discount = storedDiscount(purchase.discount);
    const BuyItemList::Header lines = BuyItemList::header(purchase.items, out.discount, purchase.type);
    out.tax = Money::rounded(lines.tax);
    out.total = Money::rounded(lines.total);
    out.cash = Money::rounded(lines.cash);
    out.ePayment = Money::rounded(lines.ePayment);
    if (purchase.type == QLatin1String("Dual")) {
        // The caller's own split of what it paid, to the lines' total.
        const Money::Cents total = Money::cents(lines.total);
        // Works in whole cents so that the two parts add up exactly: of 100.00 with 30.00 in cash,
        // 70.00 is electronic. Cash handed in above the total is cut to it, leaving 0.00
        // electronic. The clamp needs a total not below zero, which validation has ensured.
        const Money::Cents cash = std::clamp(Money::cents(purchase.cash), Money::Cents(0), total);
        out.cash = double(cash) / 100.0;
        out.ePayment = double(total - cash) / 100.0;
    }
    return out;
}

// --- Writing ----------------------------------------------------------------------------

void PurchaseHelper::writeLines(const QList<BuyItem> &lines, const QString &documentId, bool incoming,
                                const QString &reference, const QString &notes, const QString &user,
                                const QDateTime &createdAt, QList<BuyItem> *stored)
{
    // Read once for the whole document, before the loop; entry i belongs to line i.
    const std::vector<LineStock> stock = stockOfLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        BuyItem line = lines[i];
        // The id is settled before the insert, so the row and the line handed back carry the same
        // one.
        if (!line.id)
            line.id = BsonId::generate();
        RowWriters::insertPurchaseLine(m_db, line, documentId);
        if (stored) {
            // The line as its row reads.
            const auto lastModified = RowWriters::storedDate(line.lastModified);
            const auto expiryDate = line.expiryDate ? RowWriters::storedDate(*line.expiryDate) : std::nullopt;
            // A line without an expiry date is complete; only a date that is present and cannot be
            // stored readably keeps the line out of `stored`.
            if (lastModified && (!line.expiryDate || expiryDate)) {
                BuyItem back = line;
                back.invoiceId = documentId;
                back.lastModified = *lastModified;
                back.expiryDate = expiryDate;
                stored->append(std::move(back));
            } else {
                qCWarning(lcStore, "Error reading purchase line %s: field \"%s\": not a date", qUtf8Printable(*line.id),
                          lastModified ? "expiryDate" : "lastModified");
            }
        }
        // The quantity in the item's primary unit: 2 boxes with a factor of 12 give 24, added to
        // the stock for a purchase and taken off for a return.
        const double base = FineAmount::toDouble(Quantity::base(line.qty, stock[size_t(i)].factor));
        // A line of an item without a row changes no row, and its movement is refused.
        m_items.addToStock(line.item, incoming ? base : -base);

        StockMovement movement;
        movement.itemUnit = line.item;
        movement.type = incoming ? QStringLiteral("IN") : QStringLiteral("OUT");
        // Positive in both directions; the type tells whether it came in or went out.
        movement.quantity = base;
        movement.priceAtTransaction = line.price;
        movement.reference = reference;
        movement.notes = notes;
        movement.user = user;
        movement.createdAt = createdAt;
        m_movements.createDocumentMovement(movement, stock[size_t(i)].hasItem);
    }
}

std::optional<Buy> PurchaseHelper::createPurchase(const Buy &given)
{
    // Cleaned before validation, so the texts that are checked are the ones that are stored.
    const Buy purchase = StoreTexts::cleaned(given);
    const QStringList refusals = validatePurchase(purchase);
    if (!refusals.isEmpty()) {
        DatabaseListener::notifyValidationError(QStringLiteral("purchases"),
                                                purchase.id.value_or(QStringLiteral("new")),
                                                refusals.join(QStringLiteral(", ")));
        return std::nullopt;
    }

    std::optional<Buy> stored;
    QStringList missing;
    // A store that can no longer be written says so in the program's words; the
    // purchase stays as entered.
    const bool written = m_atomically.storedOrRefusalShown({"Purchases", "مشتريات"}, [&] {
        // The number is read here and the counter raised after the insert, both within the
        // transaction, so a rollback undoes the two together.
        const QString invoiceNo = m_counters.getCurrentBuyNo();
        Buy header = withLinesHeader(purchase);
        // The list starts empty because writeLines fills that of `result` with the lines as their
        // rows read.
        header.items.clear();
        header.id = purchase.id.value_or(BsonId::generate());
        // A purchase without a readable date could be stored but never read back.
        header.createdAt = purchase.createdAt.isValid() ? purchase.createdAt : DateTimes::now();
        header.invoiceNo = invoiceNo;
        stampRecord(header);
        const QString purchaseId = *header.id;
        // The purchase handed back is the one stored, as its rows read: no row is read
        // again. One that could not be read back would stay without vouchers and would
        // never reach the server: it is not stored.
        const auto createdAt = RowWriters::storedDate(header.createdAt);
        if (!createdAt) {
            qCWarning(lcStore, "Error reading purchase %s: field \"createdAt\": not a date", qUtf8Printable(purchaseId));
            // Throwing leaves the transaction, which rolls back; nothing has been inserted at this
            // point.
            throw std::runtime_error("The stored purchase " + invoiceNo.toStdString() + " could not be read back");
        }
        RowWriters::insertPurchase(m_db, header);
        m_counters.increaseBuy();
        Buy result = header;
        result.createdAt = *createdAt;
        // Unlike the creation date, an unreadable modification date does not stop the purchase:
        // the value in hand is kept.
        result.lastModified = RowWriters::storedDate(header.lastModified).value_or(header.lastModified);

        writeLines(purchase.items, purchaseId, true, QStringLiteral("Purchase ") + invoiceNo,
                   QStringLiteral("Purchase from ") + purchase.supplierName, purchase.user, header.createdAt,
                   &result.items);

        // Posts from `result`, so the vouchers carry the rebuilt amounts and not those entered. An
        // account that is not found only adds its number to `missing`; the purchase is still
        // stored.
        createPurchaseAccountingEntries(result, missing);
        // Fired last, when the lines and vouchers are written, so that listeners receive the
        // purchase complete with its items.
        DatabaseListener::fire(m_listener.onPurchaseCreated, result);
        stored = std::move(result);
    });
    // The flag decides and not `stored`, which the block sets before the transaction has ended.
    if (!written)
        return std::nullopt;
    // Warned only once the purchase is stored, so a purchase that was rolled back raises no alert
    // about its accounts.
    warnMissingAccounts(missing, stored->invoiceNo);
    return stored;
}

// --- Reading ------------------------------------------------------------------------------

std::optional<Buy> PurchaseHelper::findPurchase(const QString &id) const
{
    std::vector<Buy> found = PurchaseRows(m_db).find(Filter("id = ?", Json::array({ss(id)})));
    // None stands both for an id without a row and for a row that could not be read.
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<BuyItem> PurchaseHelper::findBuyItems(const Filter &filter) const
{
    std::vector<BuyItem> out;
    auto st = m_db.prepare(Query::select("purchases_items", filter));
    st.bindAll(filter.args);
    while (st.step()) {
        // A row that cannot be read is skipped, so the result can hold fewer lines than the filter
        // selects.
        if (std::optional<BuyItem> line = RowReaders::readOrSkip(st, "purchase line", &RowReaders::buyItem))
            out.push_back(std::move(*line));
    }
    return out;
}
