// Sale returns, credit notes and debit notes (members of SalesHelper).
#include "services/helpers/sales_helper.h"

#include "models/sell_item_list.h"
#include "models/stock_movement.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/stock_movement_helper.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <QHash>
#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kReturnDays = 30;
// Amounts are kept to the cent: sums of line totals may pass a stored total by
// less than half a cent through rounding alone.
constexpr double kAmountTolerance = 0.005;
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

// The quantity of the original sale per unit variation.
QHash<QString, double> soldByUnit(const Sell &original)
{
    QHash<QString, double> sold;
    for (const SellItem &line : original.items)
        sold[line.unit] += line.qty;
    return sold;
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
    double returnedAmount = 0;
    QHash<QString, double> returnedByUnit;
    for (const Sell &document : earlier) {
        if (document.type != kReturn)
            continue;
        returnedBefore = true;
        returnedAmount += std::abs(document.total);
        for (const SellItem &line : document.items)
            returnedByUnit[line.unit] += std::abs(line.qty);
    }
    if (wholeSale && returnedBefore)
        out << QStringLiteral("Items already returned");
    if (!wholeSale && returnedAmount + calculateTotalWithTax(lines) > original.total + kAmountTolerance)
        out << QStringLiteral("Return amount cannot exceed original sale total");

    const QHash<QString, double> sold = soldByUnit(original);
    QHash<QString, double> taking; // this return's lines so far, per unit
    for (const SellItem &line : lines) {
        const auto it = sold.constFind(line.unit);
        if (it == sold.cend()) {
            out << QStringLiteral("Item ") + line.name + QStringLiteral(" not found in original sale");
            continue;
        }
        taking[line.unit] += line.qty;
        if (taking[line.unit] > *it - returnedByUnit.value(line.unit) + kQuantityTolerance)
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
    QStringList out;
    if (original.type == kReturn || original.type == kCreditNote || original.type == kDebitNote)
        out << QStringLiteral("Cannot create credit note for this transaction type");
    if (lines.isEmpty())
        out << QStringLiteral("Credit note must have price adjustments");
    // Credit notes together cannot give back more than the sale was worth.
    double credited = 0;
    for (const Sell &document : earlier) {
        if (document.type == kCreditNote)
            credited += std::abs(document.total);
    }
    if (credited + calculateTotalWithTax(lines) > original.total + kAmountTolerance)
        out << QStringLiteral("Credit amount cannot exceed original sale total");

    const QHash<QString, double> sold = soldByUnit(original);
    for (const SellItem &line : lines) {
        if (!sold.contains(line.unit))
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
    QStringList out;
    if (original.type == kReturn)
        out << QStringLiteral("Cannot create debit note for return transaction");
    if (lines.isEmpty())
        out << QStringLiteral("Debit note must have price adjustments");
    for (const SellItem &line : lines) {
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
    QList<SellItem> stored = lines;
    double amount = 0, tax = 0, discount = 0;
    if (whole) {
        amount = original->total;
        tax = original->tax;
        discount = original->discount;
        stored.clear();
        for (const SellItem &line : original->items) {
            SellItem copy = line;
            copy.id.reset();
            copy.invoiceId.clear();
            copy.syncStatus = 0;
            copy.lastModified = DateTimes::now();
            stored.append(copy);
        }
    } else {
        amount = calculateTotalWithTax(lines);
        tax = calculateTotalTax(lines);
        discount = calculateTotalDiscount(lines);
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
