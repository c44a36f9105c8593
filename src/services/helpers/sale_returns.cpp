// Sale returns, credit notes and debit notes (members of SalesHelper).
#include "services/helpers/sales_helper.h"

#include "l10n/s.h"
#include "models/document_refusals.h"
#include "models/price_note.h"
#include "models/quantity.h"
#include "models/sell_item_list.h"
#include "models/stock_movement.h"
#include "services/account_chart.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/document_counters.h"
#include "services/helpers/document_rows.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/stock_movement_helper.h"
#include "services/listeners/database_listener.h"
#include "utils/amount_limit.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"
#include "utils/money.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kReturnDays = 30;

const QString kReturn = QStringLiteral("Return");
const QString kCreditNote = QStringLiteral("CreditNote");
const QString kDebitNote = QStringLiteral("DebitNote");

// A sale itself, not a return or a note stored against one.
bool isSale(const Sell &document)
{
    return document.type != kReturn && document.type != kCreditNote && document.type != kDebitNote;
}

void report(const QString &message)
{
    DatabaseListener::notifyValidationError(QStringLiteral("sales"), QStringLiteral("new"), message);
}

// Whole periods of 24 hours from the date to now, cut toward zero.
qint64 wholeDaysSince(const QDateTime &date)
{
    return date.msecsTo(DateTimes::now()) / kMsPerDay;
}

// Why the amounts of the lines (and the rounding line with them) cannot be taken, or
// empty: a value that is not a finite number, or one above AmountLimit (each amount, each
// line's total and the sums; the discount the lines' own).
QString lineAmountsRefusal(const QList<SellItem> &lines, const std::optional<SellItem> &rounding = std::nullopt,
                           std::initializer_list<double> more = {})
{
    std::vector<double> values(more);
    const QList<SellItem> all = DocumentLines::all(lines, rounding);
    for (const SellItem &line : all)
        values.insert(values.end(), {line.qty, line.price, line.tax, line.discount, line.qty * line.price,
                                     line.totalPrice()});
    values.insert(values.end(), {SellItemList::totalInvoice(all), SellItemList::totalTax(all),
                                 SalesHelper::calculateTotalDiscount(lines)});
    return DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(values));
}

// Why a refund (a return or a credit note) cannot be taken: one that does not end the
// sale comes to 0.00 while its lines are worth something; one whose rounding line would
// carry more than the history's roundings can leave. A credit note's lines are the
// caller's: one that would give back more than is left says so, with both figures. A
// return's lines are the sold units at what they were paid: beyond the bound the stored
// documents do not add up, which is said and logged as a fault of the store.
QStringList refundRefusals(const SaleRemains &remains, const SalesHelper::ReturnPlan &plan,
                           DocumentRefusals::Document document)
{
    QStringList out;
    if (!plan.ends && DocumentRefusals::comesToNothing(SaleRemains::fineValue(plan.stored())))
        out << DocumentRefusals::comesToNothingText(document);
    const DocumentRemains::Settlement &s = plan.settlement;
    // Nothing may be left to give back once earlier roundings took it: the return is then
    // settled to 0.00 on its rounding line, within the bound, rather than refused for a
    // cent.
    if (s.withinBound())
        return out;
    using DocumentRefusals::Figure;
    const auto beyond = [](FineAmount::Fine f, FineAmount::Fine most) { return (f < 0 ? -f : f) > most; };
    if (document == DocumentRefusals::Document::CreditNote) {
        // Capped at what is left: its lines would give back more.
        const DocumentRemains::Refund left = remains.left();
        if (s.rounding.tax < 0 && beyond(s.rounding.tax, s.bound.tax()))
            return out << DocumentRefusals::givesBackMoreText(Figure::Tax, s.own.tax, left.tax);
        if (s.rounding.value < 0 && beyond(s.rounding.value, s.bound.value()))
            return out << DocumentRefusals::givesBackMoreText(Figure::Amount, s.own.value, left.value);
    }
    qCWarning(lcSelling).noquote() << QStringLiteral(
        "A refund of sale %1 was refused: its rounding line would carry %2 of amount, %3 of tax and %4 of "
        "discount, beyond the %5, %6 and %7 that the roundings of %8 documents can leave; the stored documents of "
        "the sale do not add up")
        .arg(remains.sale().invoiceNo, QString::fromStdString(FineAmount::text(s.rounding.value)),
             QString::fromStdString(FineAmount::text(s.rounding.tax)),
             QString::fromStdString(FineAmount::text(s.rounding.discount)),
             QString::fromStdString(FineAmount::text(s.bound.value())),
             QString::fromStdString(FineAmount::text(s.bound.tax())),
             QString::fromStdString(FineAmount::text(s.bound.discount())))
        .arg(s.bound.documents);
    if (beyond(s.rounding.value, s.bound.value()))
        out << DocumentRefusals::roundingBeyondText(Figure::Amount, s.rounding.value, s.bound.value(), document);
    else if (beyond(s.rounding.tax, s.bound.tax()))
        out << DocumentRefusals::roundingBeyondText(Figure::Tax, s.rounding.tax, s.bound.tax(), document);
    else
        out << DocumentRefusals::roundingBeyondText(Figure::Discount, s.rounding.discount, s.bound.discount(),
                                                    document);
    return out;
}

double amountOf(Money::Cents cents)
{
    return double(cents) / 100.0;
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

// --- What a return stores ---------------------------------------------------------------

SalesHelper::ReturnPlan SalesHelper::planReturn(const SaleRemains &remains, const QList<SellItem> &lines,
                                                bool wholeSale)
{
    ReturnPlan plan;
    if (wholeSale) {
        plan.lines = remains.wholeReturnLines();
        plan.everything = true;
    } else {
        SaleRemains::Taking taking;
        for (const SellItem &line : lines) {
            bool found = false;
            qint64 uncovered = 0;
            for (const SaleRemains::Take &t : remains.take(line, taking, found, uncovered))
                plan.lines.append(remains.returnedLines(t.line, FineAmount::quantity(t.qty)));
        }
        plan.everything = !plan.lines.isEmpty() && remains.takesEverything(taking);
    }
    if (plan.lines.isEmpty())
        return plan;
    // A return that takes back every unit kept refunds exactly what is left, so that the
    // sale and everything stored against it end at nothing; any other what its units were
    // paid (its lines, to the cent), never more than is left, even where the units it
    // leaves are worth less than half a cent (the return of them ends the sale). Its lines
    // keep the figures the sale and its notes gave them: what they do not come to goes on
    // its rounding line.
    plan.ends = plan.everything;
    plan.settlement = remains.settle(plan.lines, plan.rounding, plan.ends, plan.everything, false);
    plan.amount = amountOf(plan.settlement.refund.value);
    plan.tax = amountOf(plan.settlement.refund.tax);
    // With its tax, as the sale stores its discount.
    plan.discount = amountOf(plan.settlement.refund.discount);
    return plan;
}

SalesHelper::ReturnPlan SalesHelper::planNote(const SaleRemains &remains, const QList<SellItem> &lines, bool credit)
{
    ReturnPlan plan;
    plan.lines = lines;
    if (credit && !lines.isEmpty()) {
        // A credit that leaves the customer nothing refunds what is left; any other
        // refunds its lines, never more than is left. Its rounding line carries the rest.
        plan.ends = remains.leavesNothing(lines);
        plan.settlement = remains.settle(plan.lines, plan.rounding, plan.ends, false, true);
    } else {
        // A debit note charges its lines, to the cent.
        plan.settlement.refund = SaleRemains::own(lines).cents();
        plan.settlement.bound = remains.history();
        ++plan.settlement.bound.documents;
    }
    plan.amount = amountOf(plan.settlement.refund.value);
    plan.tax = amountOf(plan.settlement.refund.tax);
    plan.discount = amountOf(plan.settlement.refund.discount);
    return plan;
}

// --- Validation ---------------------------------------------------------------------------

QStringList SalesHelper::validateReturn(const Sell &original, const QList<SellItem> &lines, bool wholeSale,
                                        const std::vector<Sell> &earlier) const
{
    const SaleRemains remains(original, earlier);
    return returnRefusals(remains, planReturn(remains, lines, wholeSale), lines, wholeSale, earlier);
}

QStringList SalesHelper::returnRefusals(const SaleRemains &remains, const ReturnPlan &plan,
                                        const QList<SellItem> &lines, bool wholeSale,
                                        const std::vector<Sell> &earlier) const
{
    const Sell &original = remains.sale();
    // Only the quantities of the named lines are the caller's; the rest is as sold.
    QList<SellItem> asked;
    for (const SellItem &line : lines) {
        SellItem quantity;
        quantity.qty = line.qty;
        asked.append(quantity);
    }
    for (const QString &refusal :
         {lineAmountsRefusal(asked), lineAmountsRefusal(plan.lines, plan.rounding, {original.total, plan.amount})})
        if (!refusal.isEmpty())
            return {refusal};

    QStringList out;
    const bool sale = isSale(original);
    if (original.type == kReturn)
        out << S::t("Cannot return a return transaction", "لا يمكن إرجاع عملية إرجاع");
    // Notes change prices only: no goods went out with them that could come back.
    else if (!sale)
        out << S::t("Cannot return a credit or debit note", "لا يمكن إرجاع إشعار دائن أو مدين");
    if (!wholeSale && lines.isEmpty())
        out << S::t("Return must have items for partial return", "يجب أن يحتوي الإرجاع الجزئي على عناصر");
    if (wholeDaysSince(original.createdAt) > kReturnDays)
        out << S::t("Return period expired (30 days limit)", "انتهت مدة الإرجاع (الحد 30 يومًا)");

    if (sale && wholeSale && !remains.anythingLeft())
        out << S::t("Items already returned", "تم إرجاع العناصر مسبقًا");
    else if (sale)
        out << refundRefusals(remains, plan, DocumentRefusals::Document::Return);

    SaleRemains::Taking taking; // this return's lines so far
    for (const SellItem &line : lines) {
        bool found = false;
        qint64 uncovered = 0;
        remains.take(line, taking, found, uncovered);
        if (!found) {
            out << S::t(QStringLiteral("Item ") + line.name + QStringLiteral(" not found in original sale"),
                        QStringLiteral("العنصر ") + line.name + QStringLiteral(" غير موجود في البيع الأصلي"));
            continue;
        }
        if (uncovered > 0 && line.qty > 0)
            out << S::t(QStringLiteral("Return quantity for ") + line.name + QStringLiteral(" exceeds original quantity"),
                        QStringLiteral("كمية الإرجاع لـ ") + line.name + QStringLiteral(" تتجاوز الكمية الأصلية"));
        // A quantity below zero would take goods out under the name of a return.
        if (!(line.qty > 0))
            out << S::t("Return quantity must be greater than zero", "يجب أن تكون كمية الإرجاع أكبر من صفر");
        else if (!Quantity::fits(line.qty))
            out << Quantity::refusal(line.name, line.qty);
    }
    // A refund is stored only with the vouchers that move it.
    if (out.isEmpty() && sale)
        if (const QString refusal = refundRouteRefusal(original, earlier, plan.amount, plan.everything);
            !refusal.isEmpty())
            out << refusal;
    return out;
}

QStringList SalesHelper::validatePriceNote(bool credit, const Sell &original, const QList<SellItem> &lines,
                                           const std::vector<Sell> &earlier) const
{
    if (const QString refusal = lineAmountsRefusal(lines, std::nullopt, {original.total}); !refusal.isEmpty())
        return {refusal};
    const SaleRemains remains(original, earlier);
    return noteRefusals(credit, remains, planNote(remains, lines, credit), lines, earlier);
}

QStringList SalesHelper::noteRefusals(bool credit, const SaleRemains &remains, const ReturnPlan &plan,
                                      const QList<SellItem> &lines, const std::vector<Sell> &earlier) const
{
    const Sell &original = remains.sale();
    QStringList out;
    // What was kept of a sale, and at what price, is only asked of a sale.
    const bool sale = isSale(original);
    if (credit) {
        if (!sale)
            out << S::t("Cannot create credit note for this transaction type", "لا يمكن إنشاء إشعار دائن لهذا النوع من العمليات");
        if (lines.isEmpty())
            out << S::t("Credit note must have price adjustments", "يجب أن يحتوي الإشعار الدائن على تعديلات أسعار");
    } else {
        if (original.type == kReturn)
            out << S::t("Cannot create debit note for return transaction", "لا يمكن إنشاء إشعار مدين لعملية إرجاع");
        // A note on a note would stay owed after the sale came back whole.
        else if (!sale)
            out << S::t("Cannot create debit note for this transaction type", "لا يمكن إنشاء إشعار مدين لهذا النوع من العمليات");
        if (lines.isEmpty())
            out << S::t("Debit note must have price adjustments", "يجب أن يحتوي الإشعار المدين على تعديلات أسعار");
        else if (DocumentRefusals::comesToNothing(SaleRemains::fineValue(lines)))
            out << DocumentRefusals::comesToNothingText(DocumentRefusals::Document::DebitNote);
        // What one sale is owed for stays within the bound of an amount, as each of its
        // documents does.
        if (!AmountLimit::within(remains.charged() + SaleRemains::chargeOf(lines))) {
            const QString bound = QLocale(QLocale::English).toString(qint64(AmountLimit::kMax));
            out << S::t(QStringLiteral("The sale and its debit notes together cannot exceed ") + bound,
                        QStringLiteral("لا يمكن أن يتجاوز البيع مع إشعاراته المدينة معًا ") + QChar(0x2066) + bound
                            + QChar(0x2069));
        }
    }

    // The note's lines that adjust the same products count together against what is
    // kept of them and their price, exactly: quantities in thousandths, and the moves
    // times the quantities (billionths × thousandths) before they are shared out.
    struct Adjusting
    {
        qint64 qty = 0;
        FineAmount::Fine price = 0, tax = 0;
    };
    QHash<QString, Adjusting> adjusting;
    for (const SellItem &line : lines) {
        const std::vector<size_t> products = remains.productsAdjustedBy(line);
        if (products.empty()) {
            out << S::t(QStringLiteral("Item ") + line.name + QStringLiteral(" not found in original sale"),
                        QStringLiteral("العنصر ") + line.name + QStringLiteral(" غير موجود في البيع الأصلي"));
            continue;
        }
        // A negative adjustment would turn a credit note into a charge, and a debit note
        // into a refund.
        if (!(line.qty > 0))
            out << S::t(QStringLiteral("Item ") + line.name + QStringLiteral(" quantity must be positive"),
                        QStringLiteral("يجب أن تكون كمية العنصر ") + line.name + QStringLiteral(" موجبة"));
        else if (!Quantity::fits(line.qty))
            out << Quantity::refusal(line.name, line.qty);
        if (!(line.price > 0)) {
            out << S::t(QStringLiteral("Price adjustment for ") + line.name + QStringLiteral(" must be positive"),
                        QStringLiteral("يجب أن يكون تعديل سعر ") + line.name + QStringLiteral(" موجبًا"));
            continue;
        }
        // The note's tax is its price change at the rate of a sold line it adjusts, as the
        // note dialogs make it (the product's first line's): a note at another rate would
        // change the line's rate, and its discount would be taxed at that. (A product sold
        // on lines at other rates takes the move at this one: a return gives it back on a
        // line of its own, SaleRemains::moveLines.)
        const FineAmount::Fine tax = FineAmount::of(line.tax);
        const auto atRateOf = [&](qsizetype soldLine) {
            return tax == SellItem::taxAt(FineAmount::of(line.price), original.items[soldLine].rateSteps());
        };
        for (size_t p : products) {
            const QList<qsizetype> &sold = remains.products()[p].lines;
            if (std::none_of(sold.begin(), sold.end(), atRateOf)) {
                const int rate = original.items[sold.front()].rateSteps();
                out << DocumentRefusals::noteRateText(line.displayName(), tax, rate,
                                                      SellItem::taxAt(FineAmount::of(line.price), rate));
                break;
            }
        }

        if (!sale)
            continue;
        QString key;
        qint64 kept = 0;
        for (size_t p : products) {
            key += QString::number(p) + QLatin1Char(' ');
            kept += remains.kept(p);
        }
        const qint64 qty = line.qty > 0 ? SaleRemains::thousandthsOf(line.qty) : 0;
        const FineAmount::Fine priceMove = SaleRemains::priceMove(line);
        const FineAmount::Fine taxMove = SaleRemains::taxMove(line);
        Adjusting &sum = adjusting[key];
        sum.qty += qty;
        sum.price += priceMove * qty;
        sum.tax += taxMove * qty;
        // A note adjusts the units the customer kept: none kept, nothing to adjust.
        if (sum.qty > kept)
            out << S::t(QStringLiteral("Adjusted quantity for ") + line.name
                            + QStringLiteral(" exceeds the quantity the customer kept"),
                        QStringLiteral("الكمية المعدلة لـ ") + line.name
                            + QStringLiteral(" تتجاوز الكمية التي احتفظ بها العميل"));
        if (!credit || kept <= 0)
            continue;
        // A credit never takes a unit below nothing: neither the line's own cut nor the
        // note's cuts spread over the units kept may pass the price after its discount,
        // or the tax after it, of any kept unit it adjusts, as the earlier notes left them;
        // compared exactly (a spread cut against a unit figure times the units kept), so
        // that no unit goes a fraction of a cent under zero.
        std::optional<QString> above;
        for (size_t p : products) {
            for (qsizetype soldLine : remains.products()[p].lines) {
                if (above || remains.lines()[size_t(soldLine)].left() <= 0)
                    continue;
                const SaleRemains::UnitFigures unit = remains.unitFigures(soldLine);
                if (priceMove > unit.price || sum.price > unit.price * kept)
                    above = DocumentRefusals::creditAbovePriceText(
                        line.displayName(), std::max(priceMove, FineAmount::divided(sum.price, kept)), unit.price);
                else if (taxMove > unit.tax || sum.tax > unit.tax * kept)
                    above = DocumentRefusals::creditAboveTaxText(
                        line.displayName(), std::max(taxMove, FineAmount::divided(sum.tax, kept)), unit.tax);
            }
        }
        if (above)
            out << *above;
    }
    out.removeDuplicates();
    // What the note gives back or charges in all is asked once each of its lines stands.
    if (out.isEmpty() && credit && sale)
        out << refundRefusals(remains, plan, DocumentRefusals::Document::CreditNote);
    // A refund is stored only with the vouchers that move it, and so is a charge.
    if (out.isEmpty() && credit) {
        if (const QString refusal = refundRouteRefusal(original, earlier, plan.amount, false);
            !refusal.isEmpty())
            out << refusal;
    } else if (out.isEmpty()) {
        std::vector<DocumentSupport::MissingAccount> missing;
        if (!debitNoteSides(original, noteAccounts(original), missing))
            out << DocumentSupport::missingRouteText(missing, DocumentSupport::Posting::DebitNote);
    }
    return out;
}

QStringList SalesHelper::validateCreditNote(const Sell &original, const QList<SellItem> &lines,
                                            const std::vector<Sell> &earlier) const
{
    return validatePriceNote(true, original, lines, earlier);
}

QStringList SalesHelper::validateDebitNote(const Sell &original, const QList<SellItem> &lines,
                                           const std::vector<Sell> &earlier) const
{
    return validatePriceNote(false, original, lines, earlier);
}

// --- Writing --------------------------------------------------------------------------------

SavedDocument<Sell> SalesHelper::processReturn(bool wholeSale, const QString &saleId, const QString &reason,
                                               const QList<SellItem> &lines, const QString &userId,
                                               const QString &userName)
{
    return adjustSale(Adjustment::Return, wholeSale, saleId, reason, lines, userId, userName);
}

SavedDocument<Sell> SalesHelper::createCreditNote(const QList<SellItem> &lines, const QString &saleId,
                                                  const QString &reason, const QString &userId,
                                                  const QString &userName)
{
    return adjustSale(Adjustment::CreditNote, false, saleId, reason, lines, userId, userName);
}

SavedDocument<Sell> SalesHelper::createDebitNote(const QList<SellItem> &lines, const QString &saleId,
                                                 const QString &reason, const QString &userId,
                                                 const QString &userName)
{
    return adjustSale(Adjustment::DebitNote, false, saleId, reason, lines, userId, userName);
}

SalesHelper::Prepared SalesHelper::prepareAdjustment(Adjustment kind, bool wholeSale, const QString &saleId,
                                                     const QList<SellItem> &lines) const
{
    Prepared out;
    out.original = findSale(saleId);
    if (!out.original) {
        out.refusals << S::t("Original sale not found", "البيع الأصلي غير موجود");
        return out;
    }
    out.earlier = SaleRows(m_db).against(saleId);
    const SaleRemains remains(*out.original, out.earlier);
    if (kind == Adjustment::Return) {
        out.plan = planReturn(remains, lines, wholeSale);
        out.refusals = returnRefusals(remains, out.plan, lines, wholeSale, out.earlier);
        return out;
    }
    const bool credit = kind == Adjustment::CreditNote;
    if (const QString refusal = lineAmountsRefusal(lines, std::nullopt, {out.original->total}); !refusal.isEmpty()) {
        out.refusals << refusal;
        return out;
    }
    out.plan = planNote(remains, lines, credit);
    out.refusals = noteRefusals(credit, remains, out.plan, lines, out.earlier);
    return out;
}

SavedDocument<Sell> SalesHelper::adjustSale(Adjustment kind, bool wholeSale, const QString &saleId,
                                            const QString &reason, const QList<SellItem> &lines,
                                            const QString &userId, const QString &userName)
{
    const QString failure = kind == Adjustment::Return       ? QStringLiteral("Error processing return: ")
                            : kind == Adjustment::CreditNote ? QStringLiteral("Error creating credit note: ")
                                                             : QStringLiteral("Error creating debit note: ");
    SavedDocument<Sell> stored;
    try {
        // What the document stores is worked out before the write transaction opens, so
        // that no other writer waits on it; inside, the sale and its documents are read
        // again, and worked out again only where another writer changed them meanwhile.
        Prepared prepared = prepareAdjustment(kind, wholeSale, saleId, lines);
        m_atomically([&] {
            const std::optional<Sell> original = findSale(saleId);
            if (original != prepared.original || !original
                || SaleRows(m_db).against(saleId) != prepared.earlier)
                prepared = prepareAdjustment(kind, wholeSale, saleId, lines);
            if (!prepared.refusals.isEmpty()) {
                report(prepared.refusals.join(QStringLiteral(", ")));
                stored = DocumentRefusal{prepared.refusals};
                return;
            }
            stored = writeAdjustment(kind, prepared, reason, userId, userName);
        });
    } catch (const DatabaseError &e) {
        // The store's failure: printed as any, and the dialog says it in the program's words
        // (SaveFailure).
        report(failure + QString::fromUtf8(e.what()));
        throw;
    } catch (const std::exception &e) {
        report(failure + QString::fromUtf8(e.what()));
        return std::nullopt;
    } catch (...) {
        report(failure + QStringLiteral("unknown error"));
        return std::nullopt;
    }
    return stored;
}

std::optional<Sell> SalesHelper::writeAdjustment(Adjustment kind, const Prepared &prepared, const QString &reason,
                                                 const QString &userId, const QString &userName)
{
    const std::optional<Sell> &original = prepared.original;
    const std::vector<Sell> &earlier = prepared.earlier;
    const ReturnPlan &plan = prepared.plan;
    // Where the refund comes from: what the sale and its documents left on each
    // account, read before this one posts, with the accounts as the store holds them.
    std::vector<RefundMove> refund;
    std::optional<PostingAccounts> accounts;
    if (kind != Adjustment::DebitNote) {
        RefundRoute route = refundRoute(*original, earlier);
        std::vector<DocumentSupport::MissingAccount> unrouted;
        refund = planRefund(route, plan.amount, kind == Adjustment::Return && plan.everything, unrouted);
        // Validation refused a refund its vouchers cannot move; the store cannot have
        // changed since inside this transaction.
        if (!unrouted.empty())
            throw std::runtime_error(DocumentSupport::missingRouteText(unrouted).toStdString());
        accounts.emplace(std::move(route.accounts));
    } else {
        accounts.emplace(noteAccounts(*original));
    }
    // The voucher writer walks the cached chart: another client changed the accounts
    // on the way, so it is read again.
    if (!accounts->cacheAgrees())
        m_chart.reload();
    const RefundSplit split = splitOf(refund, *accounts);

    const QDateTime now = DateTimes::now();
    Sell document;
    document.id = BsonId::generate();
    document.invoiceId = original->id;
    document.invoiceNo = m_counters.getCurrentSellNo();
    document.customer = original->customer;
    document.customerName = original->customerName;
    document.customerTaxNo = original->customerTaxNo;
    document.address = original->address;
    document.user = userId;
    document.userName = userName;
    document.createdAt = now;
    stampRecord(document, now);
    // A refund carries what it took out of the cash box and the e-payment account
    // (below zero; above when it put money back there), as its vouchers do.
    document.cash = split.cash;
    document.ePayment = split.ePayment;
    switch (kind) {
    case Adjustment::Return:
        document.type = kReturn;
        document.tax = -plan.tax;
        document.discount = -plan.discount;
        document.total = -plan.amount;
        document.paid = -plan.amount;
        break;
    case Adjustment::CreditNote:
        document.type = kCreditNote;
        document.tax = plan.tax;
        document.discount = plan.discount;
        document.total = plan.amount;
        document.paid = plan.amount;
        break;
    case Adjustment::DebitNote:
        document.type = kDebitNote;
        document.tax = plan.tax;
        document.discount = plan.discount;
        document.total = plan.amount;
        document.paid = 0.0;
        break;
    }
    m_db.insert("sales", document.toMap());
    m_counters.increaseSell();

    // Notes change prices only; a return brings its goods back into stock.
    const bool movesStock = kind == Adjustment::Return;
    const std::vector<LineStock> stock = movesStock ? stockOfLines(plan.lines) : std::vector<LineStock>();
    const QString reference = QStringLiteral("Return ") + document.invoiceNo;
    const auto insertLine = [&](const SellItem &line) {
        Json row = line.toMap(*document.id);
        // A line of notes' moves keeps its mark before the reason.
        row["extras"] = ss(!PriceNote::isMoveLine(line) ? reason
                           : reason.isEmpty()             ? PriceNote::kMoveMark
                                                          : PriceNote::kMoveMark + QLatin1Char(',') + reason);
        if (movesStock)
            row["qty"] = -line.qty;
        m_db.insert("sales_items", row);
    };
    for (qsizetype i = 0; i < plan.lines.size(); ++i) {
        const SellItem &line = plan.lines[i];
        insertLine(line);
        if (!movesStock || !stock[size_t(i)].hasItem)
            continue;
        const double factor = stock[size_t(i)].factor;
        const double base = FineAmount::toDouble(Quantity::base(line.qty, factor));
        m_items.addToStock(line.item, base);

        StockMovement movement;
        movement.itemUnit = line.item;
        movement.type = QStringLiteral("IN");
        movement.quantity = base;
        movement.priceAtTransaction = line.price / factor;
        movement.reference = reference;
        movement.notes = QStringLiteral("Items returned by customer");
        movement.user = userId;
        movement.createdAt = now;
        m_movements.createStockMovement(movement);
    }
    // The rounding line after them, money only: it moves no stock.
    if (plan.rounding)
        insertLine(*plan.rounding);

    switch (kind) {
    case Adjustment::Return:
        postRefund(*original, document, refund, QStringLiteral("return"), QStringLiteral("Return ") + document.invoiceNo,
                   *accounts);
        break;
    case Adjustment::CreditNote:
        postRefund(*original, document, refund, QStringLiteral("credit_note"),
                   QStringLiteral("Credit Note ") + document.invoiceNo, *accounts);
        break;
    case Adjustment::DebitNote:
        createDebitNoteAccountingEntries(*original, document, plan.amount, *accounts);
        break;
    }

    std::optional<Sell> readBack = findSale(*document.id);
    if (!readBack)
        throw std::runtime_error("the stored document " + document.invoiceNo.toStdString() + " could not be read back");
    DatabaseListener::fire(m_listener.onSaleCreated, *readBack);
    return readBack;
}
