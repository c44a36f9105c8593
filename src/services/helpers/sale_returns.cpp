// Sale returns, credit notes and debit notes (members of SalesHelper).
#include "services/helpers/sales_helper.h"

#include "models/sell_item_list.h"
#include "models/stock_movement.h"
#include "services/database_service.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <QHash>
#include <utility>
#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kReturnDays = 30;
constexpr double kQuantityTolerance = 1e-9;

const QString kReturn = QStringLiteral("Return");
const QString kCreditNote = QStringLiteral("CreditNote");
const QString kDebitNote = QStringLiteral("DebitNote");

void report(const QString &message)
{
    DatabaseListener::notifyValidationError(QStringLiteral("sales"), QStringLiteral("new"), message);
}

// Whole periods of 24 hours from the date to now, cut toward zero.
qint64 wholeDaysSince(const QDateTime &date)
{
    return date.msecsTo(DateTimes::now()) / kMsPerDay;
}

// A line of a sale is named by its item and unit variation.
using LineKey = std::pair<QString, QString>;
LineKey saleLineKey(const SellItem &line)
{
    return {line.item, line.unit};
}

// The first line of the original with the line's item and unit variation.
const SellItem *soldLineOf(const Sell &original, const SellItem &line)
{
    for (const SellItem &sold : original.items)
        if (sold.item == line.item && sold.unit == line.unit)
            return &sold;
    return nullptr;
}

// A copy of a sold line to be stored under a new document.
SellItem copyOfSoldLine(const SellItem &sold, double qty)
{
    SellItem copy = sold;
    copy.id.reset();
    copy.invoiceId.clear();
    copy.syncStatus = 0;
    copy.lastModified = DateTimes::now();
    copy.qty = qty;
    return copy;
}

// The lines a partial return stores: each named line as it was sold (its price, tax
// and discount per unit) with the quantity asked for. Lines that are not on the sale
// are left out; validation names them.
QList<SellItem> returnedLines(const Sell &original, const QList<SellItem> &lines)
{
    QList<SellItem> out;
    for (const SellItem &line : lines)
        if (const SellItem *sold = soldLineOf(original, line))
            out.append(copyOfSoldLine(*sold, line.qty));
    return out;
}

// Returns and credit notes together never give back more than the sale's total (cents).
bool refundExceedsSale(const Sell &original, const std::vector<Sell> &earlier, double amount)
{
    double refunded = 0;
    for (const Sell &document : earlier)
        if (document.type == kReturn || document.type == kCreditNote)
            refunded += DocumentSupport::cents(std::abs(document.total));
    return refunded + DocumentSupport::cents(amount) > DocumentSupport::cents(original.total);
}

const QString kRefundExceeds = QStringLiteral("Refund exceeds what remains of the sale");

// Every amount of the lines, and their totals, are finite numbers.
bool finiteSaleLines(const QList<SellItem> &lines)
{
    for (const SellItem &line : lines)
        if (!DocumentSupport::allFinite({line.qty, line.price, line.tax, line.discount, line.totalPrice()}))
            return false;
    return DocumentSupport::allFinite({SellItemList::totalInvoice(lines), SellItemList::totalTax(lines),
                                       SalesHelper::calculateTotalDiscount(lines)});
}

} // namespace

// --- Amounts ----------------------------------------------------------------------------

double SalesHelper::calculateSubtotal(const QList<SellItem> &lines)
{
    return SellItemList::totalNet(lines);
}

double SalesHelper::calculateTotalTax(const QList<SellItem> &lines)
{
    return SellItemList::totalTax(lines);
}

double SalesHelper::calculateTotalDiscount(const QList<SellItem> &lines)
{
    double sum = 0;
    for (const SellItem &line : lines)
        sum += line.discount * line.qty;
    return sum;
}

double SalesHelper::calculateTotalWithTax(const QList<SellItem> &lines)
{
    return SellItemList::totalInvoice(lines);
}

// --- Validation ---------------------------------------------------------------------------

QStringList SalesHelper::validateReturn(const Sell &original, const QList<SellItem> &lines, bool wholeSale,
                                        const std::vector<Sell> &earlier) const
{
    // Only the quantities of the named lines are the caller's; the rest is as sold.
    const QList<SellItem> returned = returnedLines(original, lines);
    bool finite = finiteSaleLines(returned) && DocumentSupport::allFinite({original.total});
    for (const SellItem &line : lines)
        finite = finite && std::isfinite(line.qty);
    if (!finite)
        return {DocumentSupport::kAmountsNotFinite};

    QStringList out;
    if (original.type == kReturn)
        out << QStringLiteral("Cannot return a return transaction");
    // Notes change prices only: no goods went out with them that could come back.
    else if (original.type == kCreditNote || original.type == kDebitNote)
        out << QStringLiteral("Cannot return a credit or debit note");
    if (!wholeSale && lines.isEmpty())
        out << QStringLiteral("Return must have items for partial return");
    if (wholeDaysSince(original.createdAt) > kReturnDays)
        out << QStringLiteral("Return period expired (30 days limit)");

    // What earlier returns of this sale already took back.
    bool returnedBefore = false;
    QHash<LineKey, double> returnedByLine;
    for (const Sell &document : earlier) {
        if (document.type != kReturn)
            continue;
        returnedBefore = true;
        for (const SellItem &line : document.items)
            returnedByLine[saleLineKey(line)] += std::abs(line.qty);
    }
    if (wholeSale && returnedBefore)
        out << QStringLiteral("Items already returned");
    else if (refundExceedsSale(original, earlier, wholeSale ? original.total : calculateTotalWithTax(returned)))
        out << kRefundExceeds;

    QHash<LineKey, double> sold;
    for (const SellItem &line : original.items)
        sold[saleLineKey(line)] += line.qty;
    QHash<LineKey, double> taking; // this return's lines so far
    for (const SellItem &line : lines) {
        const auto it = sold.constFind(saleLineKey(line));
        if (it == sold.cend()) {
            out << QStringLiteral("Item ") + line.name + QStringLiteral(" not found in original sale");
            continue;
        }
        taking[saleLineKey(line)] += line.qty;
        if (taking[saleLineKey(line)] > *it - returnedByLine.value(saleLineKey(line)) + kQuantityTolerance)
            out << QStringLiteral("Return quantity for ") + line.name + QStringLiteral(" exceeds original quantity");
        // A quantity below zero would take goods out under the name of a return.
        if (!(line.qty > 0))
            out << QStringLiteral("Return quantity must be greater than zero");
    }
    return out;
}

QStringList SalesHelper::validateCreditNote(const Sell &original, const QList<SellItem> &lines,
                                            const std::vector<Sell> &earlier) const
{
    if (!finiteSaleLines(lines) || !DocumentSupport::allFinite({original.total}))
        return {DocumentSupport::kAmountsNotFinite};
    QStringList out;
    if (original.type == kReturn || original.type == kCreditNote || original.type == kDebitNote)
        out << QStringLiteral("Cannot create credit note for this transaction type");
    if (lines.isEmpty())
        out << QStringLiteral("Credit note must have price adjustments");
    if (refundExceedsSale(original, earlier, calculateTotalWithTax(lines)))
        out << kRefundExceeds;

    for (const SellItem &line : lines) {
        if (!soldLineOf(original, line))
            out << QStringLiteral("Item ") + line.name + QStringLiteral(" not found in original sale");
        // A negative adjustment would charge the customer through a credit note.
        if (!(line.qty > 0))
            out << QStringLiteral("Item ") + line.name + QStringLiteral(" quantity must be positive");
        if (!(line.price > 0))
            out << QStringLiteral("Price adjustment for ") + line.name + QStringLiteral(" must be positive");
    }
    return out;
}

QStringList SalesHelper::validateDebitNote(const Sell &original, const QList<SellItem> &lines) const
{
    if (!finiteSaleLines(lines))
        return {DocumentSupport::kAmountsNotFinite};
    QStringList out;
    if (original.type == kReturn)
        out << QStringLiteral("Cannot create debit note for return transaction");
    if (lines.isEmpty())
        out << QStringLiteral("Debit note must have price adjustments");
    for (const SellItem &line : lines) {
        if (!soldLineOf(original, line))
            out << QStringLiteral("Item ") + line.name + QStringLiteral(" not found in original sale");
        if (!(line.qty > 0))
            out << QStringLiteral("Item ") + line.name + QStringLiteral(" quantity must be positive");
        if (!(line.price > 0))
            out << QStringLiteral("Price adjustment for ") + line.name + QStringLiteral(" must be positive");
    }
    return out;
}

// --- Writing --------------------------------------------------------------------------------

std::optional<Sell> SalesHelper::processReturn(bool wholeSale, const QString &saleId, const QString &reason,
                                               const QList<SellItem> &lines, const QString &userId,
                                               const QString &userName)
{
    return adjustSale(Adjustment::Return, wholeSale, saleId, reason, lines, userId, userName);
}

std::optional<Sell> SalesHelper::createCreditNote(const QList<SellItem> &lines, const QString &saleId,
                                                  const QString &reason, const QString &userId,
                                                  const QString &userName)
{
    return adjustSale(Adjustment::CreditNote, false, saleId, reason, lines, userId, userName);
}

std::optional<Sell> SalesHelper::createDebitNote(const QList<SellItem> &lines, const QString &saleId,
                                                 const QString &reason, const QString &userId,
                                                 const QString &userName)
{
    return adjustSale(Adjustment::DebitNote, false, saleId, reason, lines, userId, userName);
}

std::optional<Sell> SalesHelper::adjustSale(Adjustment kind, bool wholeSale, const QString &saleId,
                                            const QString &reason, const QList<SellItem> &lines,
                                            const QString &userId, const QString &userName)
{
    const QString failure = kind == Adjustment::Return       ? QStringLiteral("Error processing return: ")
                            : kind == Adjustment::CreditNote ? QStringLiteral("Error creating credit note: ")
                                                             : QStringLiteral("Error creating debit note: ");
    std::optional<Sell> stored;
    QStringList missing;
    try {
        m_service.atomically(
            [&] { stored = writeAdjustment(kind, wholeSale, saleId, reason, lines, userId, userName, missing); });
    } catch (const std::exception &e) {
        report(failure + QString::fromUtf8(e.what()));
        return std::nullopt;
    } catch (...) {
        report(failure + QStringLiteral("unknown error"));
        return std::nullopt;
    }
    if (stored)
        warnMissingAccounts(missing, stored->invoiceNo);
    return stored;
}

std::optional<Sell> SalesHelper::writeAdjustment(Adjustment kind, bool wholeSale, const QString &saleId,
                                                 const QString &reason, const QList<SellItem> &lines,
                                                 const QString &userId, const QString &userName,
                                                 QStringList &missing)
{
    const std::optional<Sell> original = findSale(saleId);
    if (!original) {
        report(QStringLiteral("Original sale not found"));
        return std::nullopt;
    }
    const std::vector<Sell> earlier =
        kind == Adjustment::DebitNote ? std::vector<Sell>() : getTransactionsByOriginalSale(saleId);
    const QStringList refusals = kind == Adjustment::Return       ? validateReturn(*original, lines, wholeSale, earlier)
                                 : kind == Adjustment::CreditNote ? validateCreditNote(*original, lines, earlier)
                                                                  : validateDebitNote(*original, lines);
    if (!refusals.isEmpty()) {
        report(refusals.join(QStringLiteral(", ")));
        return std::nullopt;
    }

    const bool whole = kind == Adjustment::Return && wholeSale;
    // A return stores the sold lines (the caller names them and their quantities);
    // a note stores its price adjustments as given.
    QList<SellItem> stored = kind == Adjustment::Return ? returnedLines(*original, lines) : lines;
    double amount = 0, tax = 0, discount = 0;
    if (whole) {
        amount = original->total;
        tax = original->tax;
        discount = original->discount;
        stored.clear();
        for (const SellItem &line : original->items)
            stored.append(copyOfSoldLine(line, line.qty));
    } else {
        amount = calculateTotalWithTax(stored);
        tax = calculateTotalTax(stored);
        discount = calculateTotalDiscount(stored);
    }

    const QDateTime now = DateTimes::now();
    Sell document;
    document.id = BsonId::generate();
    document.invoiceId = original->id;
    document.invoiceNo = m_service.getCurrentSellNo();
    document.customer = original->customer;
    document.customerName = original->customerName;
    document.customerTaxNo = original->customerTaxNo;
    document.address = original->address;
    document.user = userId;
    document.userName = userName;
    document.createdAt = now;
    document.syncStatus = 0;
    document.lastModified = now;
    switch (kind) {
    case Adjustment::Return:
        document.type = kReturn;
        document.cash = -amount;
        document.tax = -tax;
        document.discount = -discount;
        document.total = -amount;
        document.paid = -amount;
        break;
    case Adjustment::CreditNote:
        document.type = kCreditNote;
        document.tax = tax;
        document.total = amount;
        document.paid = amount;
        break;
    case Adjustment::DebitNote:
        document.type = kDebitNote;
        document.tax = tax;
        document.total = amount;
        document.paid = 0.0;
        break;
    }
    m_db.insert("sales", document.toMap());
    m_service.increaseSell();

    // Notes change prices only; a return brings its goods back into stock.
    const bool movesStock = kind == Adjustment::Return;
    const std::vector<LineStock> stock = movesStock ? stockOfLines(stored) : std::vector<LineStock>();
    const QString reference = QStringLiteral("Return ") + document.invoiceNo;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const SellItem &line = stored[i];
        Json row = line.toMap(*document.id);
        row["extras"] = ss(reason);
        if (movesStock)
            row["qty"] = -line.qty;
        m_db.insert("sales_items", row);
        if (!movesStock || !stock[size_t(i)].hasItem)
            continue;
        const double factor = stock[size_t(i)].factor;
        const double base = line.qty * factor;
        m_service.itemHelper().addToStock(line.item, base);

        StockMovement movement;
        movement.itemUnit = line.item;
        movement.type = QStringLiteral("IN");
        movement.quantity = base;
        movement.priceAtTransaction = line.price / factor;
        movement.reference = reference;
        movement.notes = QStringLiteral("Items returned by customer");
        movement.user = userId;
        movement.createdAt = now;
        m_service.stockMovementHelper().createStockMovement(movement);
    }

    switch (kind) {
    case Adjustment::Return:
        createReturnAccountingEntries(*original, document, amount, missing);
        break;
    case Adjustment::CreditNote:
        createCreditNoteAccountingEntries(*original, document, amount, missing);
        break;
    case Adjustment::DebitNote:
        createDebitNoteAccountingEntries(*original, document, amount, missing);
        break;
    }

    std::optional<Sell> readBack = findSale(*document.id);
    if (!readBack)
        throw std::runtime_error("the stored document " + document.invoiceNo.toStdString() + " could not be read back");
    DatabaseListener::fire(m_service.listener().onSaleCreated, *readBack);
    return readBack;
}
