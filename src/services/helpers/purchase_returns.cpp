// Purchase returns (members of PurchaseHelper).
#include "services/helpers/purchase_helper.h"

#include "l10n/s.h"
#include "models/buy_item_list.h"
#include "models/document_refusals.h"
#include "models/fields.h"
#include "models/quantity.h"
#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/document_rows.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_remains.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/row_writers.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QHash>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kReturnDays = 90;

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

// The lines a partial return takes out: each bought line a given line names (its
// price, tax and expiry date), with the quantity asked for, under no id. Lines that
// are not on the purchase are left out; validation names them.
QList<BuyItem> boughtLinesOf(const PurchaseRemains &remains, const QList<BuyItem> &lines,
                             PurchaseRemains::Taking &taking)
{
    QList<BuyItem> out;
    for (const BuyItem &line : lines) {
        bool found = false;
        qint64 uncovered = 0;
        for (const PurchaseRemains::Take &t : remains.take(line, taking, found, uncovered))
            out.append(remains.boughtLine(t.line, FineAmount::quantity(t.qty)));
    }
    return out;
}

} // namespace

// --- Amounts ----------------------------------------------------------------------------

double PurchaseHelper::calculateSubtotal(const QList<BuyItem> &lines)
{
    return BuyItemList::totalNet(lines);
}

double PurchaseHelper::ReturnAmounts::subtotal() const
{
    return double(Money::cents(amount) - Money::cents(tax) + Money::cents(discount)) / 100.0;
}

PurchaseHelper::ReturnPlan PurchaseHelper::planReturn(const PurchaseRemains &remains, const QList<BuyItem> &lines,
                                                      bool wholePurchase)
{
    ReturnPlan plan;
    const Buy &original = remains.purchase();
    if (wholePurchase) {
        // Everything the purchase took, whatever earlier returns did (validation
        // refuses a whole return after any).
        for (qsizetype i = 0; i < original.items.size(); ++i)
            plan.lines.append(remains.boughtLine(i, original.items[i].qty));
        plan.everything = true;
    } else {
        PurchaseRemains::Taking taking;
        plan.lines = boughtLinesOf(remains, lines, taking);
        plan.everything = !plan.lines.isEmpty() && remains.takesEverything(taking);
    }
    if (plan.lines.isEmpty())
        return plan;
    plan.settlement = remains.settle(plan.lines, plan.rounding, plan.everything);
    const DocumentRemains::Refund &refund = plan.settlement.refund;
    plan.amounts = {double(refund.value) / 100.0, double(refund.tax) / 100.0, double(refund.discount) / 100.0};
    return plan;
}

// --- Validation -----------------------------------------------------------------------------

QStringList PurchaseHelper::validateReturn(const Buy &original, const QList<BuyItem> &lines, bool wholePurchase,
                                           const std::vector<Buy> &earlier) const
{
    const PurchaseRemains remains(original, earlier);
    // Only the quantities of the named lines are the caller's; the rest is as bought.
    return returnRefusals(remains, planReturn(remains, lines, wholePurchase), lines, wholePurchase);
}

QStringList PurchaseHelper::returnRefusals(const PurchaseRemains &remains, const ReturnPlan &plan,
                                           const QList<BuyItem> &lines, bool wholePurchase) const
{
    const Buy &original = remains.purchase();
    const double amount = plan.amounts.amount;
    std::vector<double> amounts = {original.total, original.tax, original.discount, amount};
    for (const BuyItem &line : lines)
        amounts.push_back(line.qty);
    for (const BuyItem &line : plan.stored())
        amounts.push_back(line.qty * (line.price + line.tax));
    if (const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(amounts));
        !refusal.isEmpty())
        return {refusal};

    QStringList out;
    if (original.type == kReturn)
        out << S::t("Cannot return a return transaction", "لا يمكن إرجاع عملية إرجاع");
    if (wholeDaysSince(original.createdAt) > kReturnDays)
        out << S::t("Return period expired (90 days limit)", "انتهت مدة الإرجاع (الحد 90 يومًا)");

    if (wholePurchase && original.items.isEmpty()) {
        out << S::t("Return must have at least one item", "يجب أن يحتوي الإرجاع على عنصر واحد على الأقل"); // nothing to copy
    } else if (!wholePurchase) {
        if (lines.isEmpty())
            out << S::t("Return must have at least one item", "يجب أن يحتوي الإرجاع على عنصر واحد على الأقل");
        PurchaseRemains::Taking taking; // this return's lines so far
        for (const BuyItem &line : lines) {
            bool found = false;
            qint64 uncovered = 0;
            remains.take(line, taking, found, uncovered);
            if (!found) {
                out << S::t(QStringLiteral("Return item ") + line.name + QStringLiteral(" not found in original purchase"),
                            QStringLiteral("عنصر الإرجاع ") + line.name
                                + QStringLiteral(" غير موجود في فاتورة الشراء الأصلية"));
                continue;
            }
            // What was bought less what earlier returns and this one's earlier lines take.
            if (uncovered > 0 && line.qty > 0)
                out << S::t(QStringLiteral("Return quantity for ") + line.name
                                + QStringLiteral(" exceeds original quantity"),
                            QStringLiteral("كمية الإرجاع لـ ") + line.name + QStringLiteral(" تتجاوز الكمية الأصلية"));
            if (!(line.qty > 0))
                out << S::t("Return quantity must be greater than zero", "يجب أن تكون كمية الإرجاع أكبر من صفر");
            else if (!Quantity::fits(line.qty))
                out << Quantity::refusal(line.name, line.qty);
        }
    }

    // Tax-inclusive amounts on both sides, in cents; a whole return after any return
    // exceeds too.
    const DocumentRemains::Settlement &s = plan.settlement;
    if ((wholePurchase && remains.returnedBefore()) || !(Money::cents(remains.returnedTotal() + amount) <= Money::cents(original.total)))
        out << S::t("Total returns would exceed original purchase amount", "إجمالي المرتجعات سيتجاوز مبلغ الشراء الأصلي");
    // A return that leaves something is worth a cent at least; its rounding line (what
    // its lines do not come to of what it gives back, capped at what is left, or of what
    // is left for the return of the rest) carries no more than the history's roundings can
    // leave: its lines are the bought units at what they were paid, so beyond that the
    // stored documents do not add up, and it is refused and logged.
    else if (!plan.lines.isEmpty()) {
        if (!plan.everything
            && DocumentRefusals::comesToNothing(
                BuyItemList::exactHeader(plan.lines, FineAmount::of(plan.amounts.discount)).total))
            out << DocumentRefusals::comesToNothingText(DocumentRefusals::Document::PurchaseReturn);
        if (!s.withinBound()) {
            qCWarning(lcPurchases).noquote()
                << QStringLiteral("A return of purchase %1 was refused: its rounding line would carry %2 of amount "
                                  "and %3 of tax, beyond the %4 and %5 that the roundings of %6 documents can leave; "
                                  "the stored documents of the purchase do not add up")
                       .arg(original.invoiceNo, QString::fromStdString(FineAmount::text(s.rounding.value)),
                            QString::fromStdString(FineAmount::text(s.rounding.tax)),
                            QString::fromStdString(FineAmount::text(s.bound.value())),
                            QString::fromStdString(FineAmount::text(s.bound.tax())))
                       .arg(s.bound.documents);
            const bool amountOff = (s.rounding.value < 0 ? -s.rounding.value : s.rounding.value) > s.bound.value();
            out << DocumentRefusals::roundingBeyondText(
                amountOff ? DocumentRefusals::Figure::Amount : DocumentRefusals::Figure::Tax,
                amountOff ? s.rounding.value : s.rounding.tax, amountOff ? s.bound.value() : s.bound.tax(),
                DocumentRefusals::Document::PurchaseReturn);
        }
    }
    // A refund is stored only with the vouchers that move it, to the accounts as the
    // store holds them.
    if (out.isEmpty()) {
        std::vector<DocumentSupport::MissingAccount> missing;
        planReturnRefund(original, amount, remains.returnedTotal(), returnAccounts(original), missing);
        if (!missing.empty())
            out << DocumentSupport::missingRouteText(missing);
    }
    return out;
}

// --- Writing --------------------------------------------------------------------------------

SavedDocument<Buy> PurchaseHelper::processReturn(bool wholePurchase, const QString &purchaseId, const QString &notes,
                                                 const QList<BuyItem> &lines, const QString &userId,
                                                 const QString &userName)
{
    // The return worked out against the purchase and its returns as the store holds
    // them: what it would store, or why it is refused.
    struct Prepared
    {
        std::optional<Buy> original;
        std::vector<Buy> earlier;
        ReturnPlan plan;
        QStringList refusals;
    };
    const auto prepare = [&] {
        Prepared p;
        p.original = findPurchase(purchaseId);
        if (!p.original) {
            p.refusals << S::t("Original purchase not found", "فاتورة الشراء الأصلية غير موجودة");
            return p;
        }
        p.earlier = PurchaseRows(m_db).against(purchaseId);
        const PurchaseRemains remains(*p.original, p.earlier);
        p.plan = planReturn(remains, lines, wholePurchase);
        p.refusals = returnRefusals(remains, p.plan, lines, wholePurchase);
        return p;
    };
    SavedDocument<Buy> stored;
    try {
        // Worked out before the write transaction opens, so that no other writer waits on
        // it; inside, the purchase and its returns are read again, and the return worked
        // out again only where another writer changed them meanwhile.
        Prepared prepared = prepare();
        m_atomically([&] {
            if (!prepared.original || findPurchase(purchaseId) != prepared.original
                || PurchaseRows(m_db).against(purchaseId) != prepared.earlier)
                prepared = prepare();
            if (!prepared.refusals.isEmpty()) {
                report(prepared.refusals.join(QStringLiteral(", ")));
                stored = DocumentRefusal{prepared.refusals};
                return;
            }
            const std::optional<Buy> &original = prepared.original;

            // Every line is stored under a new id: a copy of the original's for a
            // whole return, else a copy of each named original line with the
            // quantity asked for; and its rounding line where it needs one.
            const PurchaseRemains remains(*original, prepared.earlier);
            const ReturnPlan &plan = prepared.plan;
            const ReturnAmounts &amounts = plan.amounts;
            const QDateTime now = DateTimes::now();
            // Validation refused a refund its vouchers cannot move; the store cannot
            // have changed since inside this transaction.
            const PostingAccounts accounts = returnAccounts(*original);
            std::vector<DocumentSupport::MissingAccount> unrouted;
            const std::vector<RefundMove> refund =
                planReturnRefund(*original, amounts.amount, remains.returnedTotal(), accounts, unrouted);
            if (!unrouted.empty())
                throw std::runtime_error(DocumentSupport::missingRouteText(unrouted).toStdString());
            // The voucher writer walks the cached chart: another client changed the
            // accounts on the way, so it is read again.
            if (!accounts.cacheAgrees())
                m_chart.reload();

            Buy document;
            document.invoiceId = original->id;
            document.supplier = original->supplier;
            document.supplierName = original->supplierName;
            document.supplierTaxNo = original->supplierTaxNo;
            document.user = userId;
            document.userName = userName;
            document.type = kReturn;
            document.invoiceNo = m_counters.getCurrentBuyNo();
            // What its vouchers put back into the cash box and the e-payment account,
            // below zero as a refund carries it.
            const RefundSplit split = splitOf(refund, accounts);
            document.cash = split.cash;
            document.ePayment = split.ePayment;
            document.tax = -amounts.tax;
            document.discount = -amounts.discount;
            document.total = -amounts.amount;
            document.createdAt = now;
            stampRecord(document, now);
            const Json header = document.toMap();
            m_db.insert("purchases", header);
            m_counters.increaseBuy();
            const QString returnId = qs(header["id"].get<std::string>());

            writeLines(plan.lines, returnId, false, QStringLiteral("Purchase Return ") + document.invoiceNo, notes,
                       userId, now);
            // The rounding line after them, money only: it moves no stock.
            if (plan.rounding) {
                BuyItem rounding = *plan.rounding;
                rounding.id = BsonId::generate();
                RowWriters::insertPurchaseLine(m_db, rounding, returnId);
            }

            stored = findPurchase(returnId);
            if (!stored)
                throw std::runtime_error("The stored return " + document.invoiceNo.toStdString()
                                         + " could not be read back");
            postReturnRefund(*stored, refund, accounts);
            DatabaseListener::fire(m_listener.onPurchaseCreated, *stored);
        });
    } catch (const DatabaseError &e) {
        // The store's failure: printed as any, and the dialog says it in the program's words
        // (SaveFailure).
        report(QStringLiteral("Failed to process return: ") + QString::fromUtf8(e.what()));
        throw;
    } catch (const std::exception &e) {
        report(QStringLiteral("Failed to process return: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return stored;
}
