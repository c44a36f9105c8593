/*
 * Keeps the running account of a document in whole thousandths for quantities and whole cents for
 * amounts, so comparisons are exact. Lines have to be added before giveBack or takeFrom, which
 * index into them, and the earlier documents counted before what is left is asked for. takeFrom
 * records a new return's takes in the caller's `taking` and leaves the lines as they are; settled
 * then fixes the refund and settlement works out its rounding differences.
 */
#include "services/helpers/document_remains.h"

#include <algorithm>
#include <cmath>

namespace {

// A figure overdrawn by earlier documents reads as 0: -5 cents gives 0.0, 1250 cents gives 12.5.
double fromCents(Money::Cents cents)
{
    return double(std::max<Money::Cents>(0, cents)) / 100.0;
}

} // namespace

qint64 DocumentRemains::thousandthsOf(double qty)
{
    // Checked before the conversion, so FineAmount::thousandths receives finite quantities within
    // its range. The sign is dropped afterwards: -2.5 gives 2500.
    if (!std::isfinite(qty) || !(std::abs(qty) <= FineAmount::kLargestQuantity))
        return 0;
    return std::abs(FineAmount::thousandths(qty));
}

bool DocumentRemains::anythingLeft() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) { return l.left() > 0; });
}

bool DocumentRemains::takesEverything(const Taking &taking) const
{
    // A line absent from `taking` reads as 0, so an untouched line with anything left makes the
    // answer false.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].left() > taking.value(qsizetype(i)))
            return false;
    return true;
}

double DocumentRemains::refundLeft() const
{
    return fromCents(m_charged - m_refunded);
}

double DocumentRemains::taxLeft() const
{
    return fromCents(m_tax);
}

double DocumentRemains::discountLeft() const
{
    return fromCents(m_discount);
}

bool DocumentRemains::refundFits(double amount) const
{
    // With 10000 cents charged and 7500 refunded, 25.00 still fits and 25.01 does not.
    return std::isfinite(amount) && m_refunded + Money::cents(amount) <= m_charged;
}

DocumentRemains::Refund DocumentRemains::left() const
{
    return Refund{std::max<Money::Cents>(0, m_charged - m_refunded), std::max<Money::Cents>(0, m_tax),
                  std::max<Money::Cents>(0, m_discount)};
}

DocumentRemains::Refund DocumentRemains::settled(const Refund &own, bool ends, bool everyUnit, bool ownDiscount) const
{
    const Refund l = left();
    Refund out;
    // Own 999 with 1000 left refunds 1000 when it ends the document, otherwise 999; own 1001 is
    // cut to 1000 either way.
    out.value = ends ? l.value : std::min(own.value, l.value);
    out.tax = ends ? l.tax : std::min(own.tax, l.tax);
    out.discount = ownDiscount ? own.discount : ends && everyUnit ? l.discount : std::min(own.discount, l.discount);
    return out;
}

DocumentRemains::Refund DocumentRemains::Exact::cents() const
{
    return Refund{FineAmount::cents(value), FineAmount::cents(tax), FineAmount::cents(discount)};
}

DocumentRemains::Settlement DocumentRemains::settlement(const Exact &own, const Refund &refund,
                                                        const RoundingLine::Bound &mine) const
{
    Settlement out;
    out.refund = refund;
    out.own = own.cents();
    out.rounding = {RoundingLine::missed(own.value, refund.value), RoundingLine::missed(own.tax, refund.tax),
                    RoundingLine::missed(own.discount, refund.discount)};
    // Works on a copy, so asking for a settlement does not add to the history. Two documents so
    // far and none in `mine` give 3, this one included.
    out.bound = m_history;
    out.bound.documents += 1 + mine.documents;
    out.bound.namedValue += mine.namedValue;
    out.bound.namedTax += mine.namedTax;
    out.bound.namedDiscount += mine.namedDiscount;
    return out;
}

void DocumentRemains::hold(const Exact &figures, int sign)
{
    m_held.value += sign * figures.value;
    m_held.tax += sign * figures.tax;
    m_held.discount += sign * figures.discount;
}

void DocumentRemains::addLine(double qty)
{
    m_lines.push_back(Line{thousandthsOf(qty), 0});
}

// An index found in several lists keeps its best place: exact {2}, named {0, 2} and variation {1}
// give 2, 0, 1, or just 2 when strict.
QList<qsizetype> DocumentRemains::bestFirst(const QList<qsizetype> &exact, const QList<qsizetype> &named,
                                            const QList<qsizetype> &variation, bool strict)
{
    if (strict)
        return !exact.isEmpty() ? exact : !named.isEmpty() ? named : variation;
    QList<qsizetype> out = exact;
    for (const QList<qsizetype> *more : {&named, &variation})
        for (qsizetype i : *more)
            if (!out.contains(i))
                out.append(i);
    return out;
}

// Fills the lines in order: 2.5 units over lines with 2000 and 1000 left take 2000, then 500.
void DocumentRemains::giveBack(const QList<qsizetype> &lines, double qty)
{
    qint64 left = thousandthsOf(qty);
    for (qsizetype i : lines) {
        if (left <= 0)
            break;
        Line &l = m_lines[size_t(i)];
        const qint64 taken = std::min(left, l.left());
        l.back += taken;
        left -= taken;
    }
}

std::vector<DocumentRemains::Take> DocumentRemains::takeFrom(const QList<qsizetype> &lines, double qty,
                                                             Taking &taking, qint64 &uncovered) const
{
    std::vector<Take> out;
    // thousandthsOf drops the sign, so without this test -2 would take 2000.
    qint64 left = qty > 0 ? thousandthsOf(qty) : 0;
    for (qsizetype line : lines) {
        if (left <= 0)
            break;
        // Earlier lines of the same return count too: with 3000 left and 1000 already in `taking`,
        // asking 2.5 takes 2000 here and carries 500 to the next line, or into `uncovered`.
        const qint64 taken = std::min(left, m_lines[size_t(line)].left() - taking.value(line));
        if (taken <= 0)
            continue;
        out.push_back(Take{line, taken});
        taking[line] += taken;
        left -= taken;
    }
    uncovered = left;
    return out;
}

void DocumentRemains::countCharge(double amount, double tax, double discount)
{
    ++m_history.documents;
    m_charged += Money::cents(amount);
    m_tax += Money::cents(tax);
    m_discount += Money::cents(discount);
}

void DocumentRemains::countReturn(double amount, double tax, double discount)
{
    ++m_history.documents;
    m_returnedBefore = true;
    m_refunded += Money::cents(std::abs(amount));
    m_tax -= Money::cents(std::abs(tax));
    m_discount -= Money::cents(std::abs(discount));
}

// Does not set m_returnedBefore and leaves the discount as it is: a credit lowers the money left
// without counting as a return.
void DocumentRemains::countCredit(double amount, double tax)
{
    ++m_history.documents;
    m_refunded += Money::cents(std::abs(amount));
    m_tax -= Money::cents(tax);
}
