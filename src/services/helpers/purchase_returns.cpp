// Purchase returns (members of PurchaseHelper).
#include "services/helpers/purchase_helper.h"

#include "models/fields.h"
#include "services/database_service.h"
#include "services/helpers/document_support.h"
#include "utils/date_time.h"

#include <QHash>
#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kReturnDays = 90;
// Amounts are kept to the cent: shares of a total may pass it by less than half a
// cent through floating point alone.
constexpr double kAmountTolerance = 0.005;
constexpr double kQuantityTolerance = 1e-9;

const QString kReturn = QStringLiteral("Return");

void report(const QString &message)
{
    DatabaseListener::notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"), message);
}

// Whole periods of 24 hours from the date to now, cut toward zero.
qint64 wholeDaysSince(const QDateTime &date)
{
    return date.msecsTo(DateTimes::now()) / kMsPerDay;
}

// The first line of the original in the same unit variation of the same item.
const BuyItem *originalLineOf(const Buy &original, const BuyItem &line)
{
    for (const BuyItem &bought : original.items)
        if (bought.unit == line.unit && bought.item == line.item)
            return &bought;
    return nullptr;
}

// What the earlier returns of a purchase refunded together (positive).
double returnedTotal(const std::vector<Buy> &earlier)
{
    double total = 0;
    for (const Buy &document : earlier)
        if (document.type == kReturn)
            total += std::abs(document.total);
    return total;
}

// The lines a partial return takes out: each named line as it was bought (its price,
// tax and expiry date), with the quantity asked for, under a new id. Lines that are
// not on the purchase are left out; validation names them.
QList<BuyItem> boughtLinesOf(const Buy &original, const QList<BuyItem> &lines)
{
    QList<BuyItem> out;
    const QDateTime now = DateTimes::now();
    for (const BuyItem &line : lines) {
        const BuyItem *bought = originalLineOf(original, line);
        if (!bought)
            continue;
        BuyItem copy = *bought;
        copy.id.reset();
        copy.invoiceId.clear();
        copy.syncStatus = 0;
        copy.lastModified = now;
        copy.qty = line.qty;
        out.append(copy);
    }
    return out;
}

} // namespace

// --- Amounts ----------------------------------------------------------------------------

double PurchaseHelper::calculateSubtotal(const QList<BuyItem> &lines)
{
    double sum = 0;
    for (const BuyItem &line : lines)
        sum += line.qty * line.price;
    return sum;
}

PurchaseHelper::ReturnAmounts PurchaseHelper::returnAmounts(const Buy &original, const QList<BuyItem> &lines,
                                                            bool wholePurchase)
{
    if (wholePurchase)
        return {original.total, original.tax, original.discount};
    const double subtotal = calculateSubtotal(lines);
    // The lines' share of the purchase before tax and discount.
    const double net = original.total - original.tax + original.discount;
    const double share = net > 0 ? subtotal / net : 0;
    ReturnAmounts out;
    out.tax = original.tax * share;
    out.discount = original.discount * share;
    out.amount = subtotal + out.tax - out.discount;
    return out;
}

// --- Validation -----------------------------------------------------------------------------

QStringList PurchaseHelper::validateReturn(const Buy &original, const QList<BuyItem> &lines, bool wholePurchase,
                                           const std::vector<Buy> &earlier) const
{
    // Only the quantities of the named lines are the caller's; the rest is as bought.
    const QList<BuyItem> returned = boughtLinesOf(original, lines);
    const double amount = returnAmounts(original, returned, wholePurchase).amount;
    std::vector<double> amounts = {original.total, original.tax, original.discount, amount};
    for (const BuyItem &line : lines)
        amounts.push_back(line.qty);
    for (const BuyItem &line : returned)
        amounts.push_back(line.qty * (line.price + line.tax));
    if (const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(amounts));
        !refusal.isEmpty())
        return {refusal};

    QStringList out;
    if (original.type == kReturn)
        out << QStringLiteral("Cannot return a return transaction");
    if (wholeDaysSince(original.createdAt) > kReturnDays)
        out << QStringLiteral("Return period expired (90 days limit)");

    // What earlier returns of this purchase already took back.
    bool returnedBefore = false;
    const double returnedAmount = returnedTotal(earlier);
    QHash<QString, double> returnedByUnit;
    for (const Buy &document : earlier) {
        if (document.type != kReturn)
            continue;
        returnedBefore = true;
        for (const BuyItem &line : document.items)
            returnedByUnit[line.unit] += std::abs(line.qty);
    }

    if (wholePurchase && original.items.isEmpty()) {
        out << QStringLiteral("Return must have at least one item"); // nothing to copy
    } else if (!wholePurchase) {
        if (lines.isEmpty())
            out << QStringLiteral("Return must have at least one item");
        QHash<QString, double> bought; // per unit variation
        for (const BuyItem &line : original.items)
            bought[line.unit] += line.qty;
        QHash<QString, double> taking; // this return's lines so far, per unit variation
        for (const BuyItem &line : lines) {
            if (!originalLineOf(original, line)) {
                out << QStringLiteral("Return item ") + line.name + QStringLiteral(" not found in original purchase");
                continue;
            }
            // What was bought less what earlier returns and this one's earlier lines take.
            taking[line.unit] += line.qty;
            if (taking[line.unit] > bought[line.unit] - returnedByUnit.value(line.unit) + kQuantityTolerance)
                out << QStringLiteral("Return quantity for ") + line.name
                           + QStringLiteral(" exceeds original quantity");
            if (!(line.qty > 0))
                out << QStringLiteral("Return quantity must be greater than zero");
        }
    }

    // Tax-inclusive amounts on both sides; a whole return after any return exceeds too.
    if ((wholePurchase && returnedBefore) || !(returnedAmount + amount <= original.total + kAmountTolerance))
        out << QStringLiteral("Total returns would exceed original purchase amount");
    return out;
}

// --- Writing --------------------------------------------------------------------------------

std::optional<Buy> PurchaseHelper::processReturn(bool wholePurchase, const QString &purchaseId, const QString &notes,
                                                 const QList<BuyItem> &lines, const QString &userId,
                                                 const QString &userName)
{
    std::optional<Buy> stored;
    QStringList missing;
    try {
        m_service.atomically([&] {
            const std::optional<Buy> original = findPurchase(purchaseId);
            if (!original) {
                report(QStringLiteral("Original purchase not found"));
                return;
            }
            const std::vector<Buy> earlier = getTransactionsByOriginalPurchase(purchaseId);
            const QStringList refusals = validateReturn(*original, lines, wholePurchase, earlier);
            if (!refusals.isEmpty()) {
                report(refusals.join(QStringLiteral(", ")));
                return;
            }

            // Every line is stored under a new id: a copy of the original's for a
            // whole return, else a copy of each named original line with the
            // quantity asked for.
            QList<BuyItem> returned = wholePurchase ? original->items : boughtLinesOf(*original, lines);
            const QDateTime now = DateTimes::now();
            for (BuyItem &line : returned) {
                line.id.reset();
                line.syncStatus = 0;
                line.lastModified = now;
            }
            const ReturnAmounts amounts = returnAmounts(*original, returned, wholePurchase);

            Buy document;
            document.invoiceId = original->id;
            document.supplier = original->supplier;
            document.supplierName = original->supplierName;
            document.supplierTaxNo = original->supplierTaxNo;
            document.user = userId;
            document.userName = userName;
            document.type = kReturn;
            document.invoiceNo = m_service.getCurrentBuyNo();
            document.cash = -amounts.amount;
            document.ePayment = 0;
            document.tax = -amounts.tax;
            document.discount = -amounts.discount;
            document.total = -amounts.amount;
            document.createdAt = now;
            document.lastModified = now;
            document.syncStatus = 0;
            const Json header = document.toMap();
            m_db.insert("purchases", header);
            m_service.increaseBuy();
            const QString returnId = qs(header["id"].get<std::string>());

            writeLines(returned, returnId, false, QStringLiteral("Purchase Return ") + document.invoiceNo, notes,
                       userId, now);

            stored = findPurchase(returnId);
            if (!stored)
                throw std::runtime_error("The stored return " + document.invoiceNo.toStdString()
                                         + " could not be read back");
            createReturnAccountingEntries(*original, *stored, amounts.amount, returnedTotal(earlier), missing);
            DatabaseListener::fire(m_service.listener().onPurchaseCreated, *stored);
        });
    } catch (const std::exception &e) {
        report(QStringLiteral("Failed to process return: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (stored)
        warnMissingAccounts(missing, stored->invoiceNo);
    return stored;
}
