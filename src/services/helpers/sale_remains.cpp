#include "services/helpers/sale_remains.h"

#include "services/helpers/row_stamp.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums of quantities compared with each other: a difference below this is noise.
constexpr double kKeptTolerance = 1e-9;
// A stored price against one worked out again from the same figures.
constexpr double kPriceTolerance = 1e-6;

const QString kAdjustmentSuffix = QStringLiteral(" (Price Adjustment)");

bool sameNames(const SellItem &line, const SaleRemains::Product &product)
{
    return SaleRemains::soldName(line.name) == product.name
           && SaleRemains::soldName(line.nameEn.value_or(QString())) == product.nameEn;
}

double centsApart(double from, double to)
{
    return double(Money::cents(to) - Money::cents(from)) / 100.0;
}

} // namespace

double SaleRemains::priceMove(const SellItem &noteLine)
{
    return noteLine.price - noteLine.discount;
}

double SaleRemains::taxMove(const SellItem &noteLine)
{
    if (noteLine.discount == 0 || !(noteLine.price != 0))
        return noteLine.tax;
    return noteLine.tax * (noteLine.price - noteLine.discount) / noteLine.price;
}

double SaleRemains::lineValue(const SellItem &line)
{
    SellItem positive = line;
    positive.qty = std::abs(line.qty);
    return positive.totalPrice();
}

QString SaleRemains::soldName(const QString &name)
{
    return name.endsWith(kAdjustmentSuffix) ? name.chopped(kAdjustmentSuffix.size()) : name;
}

double SaleRemains::Line::kept() const
{
    return std::max(0.0, sold - returned);
}

SaleRemains::SaleRemains(const Sell &sale, const std::vector<Sell> &earlier)
    : m_sale(sale), m_charged(sale.total), m_taxLeft(sale.tax), m_discountLeft(sale.discount)
{
    m_lines.reserve(size_t(sale.items.size()));
    for (qsizetype i = 0; i < sale.items.size(); ++i) {
        const SellItem &line = sale.items[i];
        size_t product = m_products.size();
        for (size_t p = 0; p < m_products.size(); ++p) {
            const Product &known = m_products[p];
            if (known.item == line.item && known.unit == line.unit && sameNames(line, known)) {
                product = p;
                break;
            }
        }
        if (product == m_products.size())
            m_products.push_back(Product{line.item, line.unit, soldName(line.name),
                                         soldName(line.nameEn.value_or(QString())), {}, 0, 0});
        m_products[product].lines.append(i);
        m_lines.push_back(Line{product, line.qty, 0});
        m_value += lineValue(line);
    }

    for (const Sell &document : earlier) {
        const bool isReturn = document.type == QLatin1String("Return");
        const bool credit = document.type == QLatin1String("CreditNote");
        const bool debit = document.type == QLatin1String("DebitNote");
        if (isReturn) {
            m_returnedBefore = true;
            m_refunded += std::abs(document.total);
            m_taxLeft -= std::abs(document.tax);
            m_discountLeft -= std::abs(document.discount);
        } else if (credit) {
            m_refunded += std::abs(document.total);
            m_taxLeft -= document.tax;
        } else if (debit) {
            m_charged += document.total;
            m_taxLeft += document.tax;
        } else {
            continue;
        }
        for (const SellItem &line : document.items) {
            const double value = lineValue(line);
            m_value += debit ? value : -value;
            if (!isReturn) {
                applyNote(line, credit ? -1.0 : 1.0);
                continue;
            }
            // Each returned unit comes off the first sold lines that carried its
            // content, in the sale's order.
            double left = std::abs(line.qty);
            for (qsizetype sold : matching(line, false)) {
                if (!(left > kKeptTolerance))
                    break;
                Line &l = m_lines[size_t(sold)];
                const double taken = std::min(left, l.kept());
                l.returned += taken;
                left -= taken;
            }
        }
    }
}

void SaleRemains::applyNote(const SellItem &noteLine, double sign)
{
    // The note's lines are applied against the quantities kept when it was made: a
    // note moves no goods, so those are the quantities kept now.
    const std::vector<size_t> products = productsAdjustedBy(noteLine, true);
    double kept = 0;
    for (size_t p : products)
        kept += this->kept(p);
    if (!(kept > kKeptTolerance))
        return;
    const double share = noteLine.qty / kept;
    for (size_t p : products) {
        m_products[p].priceChange += sign * priceMove(noteLine) * share;
        m_products[p].taxChange += sign * taxMove(noteLine) * share;
    }
}

double SaleRemains::kept(size_t product) const
{
    double sum = 0;
    for (qsizetype line : m_products[product].lines)
        sum += m_lines[size_t(line)].kept();
    return sum;
}

std::vector<size_t> SaleRemains::productsAdjustedBy(const SellItem &noteLine, bool stored) const
{
    std::vector<size_t> variation;
    for (size_t p = 0; p < m_products.size(); ++p) {
        const Product &product = m_products[p];
        if (product.item != noteLine.item || product.unit != noteLine.unit)
            continue;
        if (sameNames(noteLine, product) && (!stored || noteLine.qty <= kept(p) + kKeptTolerance))
            return {p};
        variation.push_back(p);
    }
    // A note naming no product of the variation, or made when notes adjusted a whole
    // unit variation.
    return variation;
}

QList<qsizetype> SaleRemains::matching(const SellItem &line, bool strict) const
{
    QList<qsizetype> exact, named, variation;
    for (qsizetype i = 0; i < m_sale.items.size(); ++i) {
        const SellItem &sold = m_sale.items[i];
        if (sold.item != line.item || sold.unit != line.unit)
            continue;
        const Product &product = m_products[m_lines[size_t(i)].product];
        variation.append(i);
        if (!sameNames(line, product))
            continue;
        named.append(i);
        const bool samePrice = std::abs(sold.price - line.price) <= kPriceTolerance
                               || std::abs(sold.price + product.priceChange - line.price) <= kPriceTolerance;
        if (samePrice && std::abs(sold.discount - line.discount) <= kPriceTolerance)
            exact.append(i);
    }
    if (strict)
        return !exact.isEmpty() ? exact : !named.isEmpty() ? named : variation;
    QList<qsizetype> out = exact;
    for (const QList<qsizetype> *more : {&named, &variation})
        for (qsizetype i : *more)
            if (!out.contains(i))
                out.append(i);
    return out;
}

std::vector<SaleRemains::Take> SaleRemains::take(const SellItem &asked, QHash<qsizetype, double> &taking, bool &found,
                                                 double &uncovered) const
{
    QList<qsizetype> candidates;
    if (asked.id) {
        for (qsizetype i = 0; i < m_sale.items.size(); ++i)
            if (m_sale.items[i].id == asked.id)
                candidates = {i};
    }
    if (candidates.isEmpty())
        candidates = matching(asked, true);
    found = !candidates.isEmpty();

    std::vector<Take> out;
    double left = asked.qty > 0 ? asked.qty : 0.0;
    for (qsizetype line : candidates) {
        if (!(left > kKeptTolerance))
            break;
        const double room = m_lines[size_t(line)].kept() - taking.value(line);
        const double taken = std::min(left, room);
        if (!(taken > kKeptTolerance))
            continue;
        out.push_back(Take{line, taken});
        taking[line] += taken;
        left -= taken;
    }
    uncovered = left > kKeptTolerance ? left : 0.0;
    return out;
}

bool SaleRemains::takesEverything(const QHash<qsizetype, double> &taking) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kept() - taking.value(qsizetype(i)) > kKeptTolerance)
            return false;
    return true;
}

bool SaleRemains::anythingKept() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) { return l.kept() > kKeptTolerance; });
}

double SaleRemains::refundLeft() const
{
    return std::max(0.0, centsApart(m_refunded, m_charged));
}

double SaleRemains::taxLeft() const
{
    return Money::rounded(m_taxLeft);
}

double SaleRemains::discountLeft() const
{
    return Money::rounded(m_discountLeft);
}

bool SaleRemains::refundFits(double amount) const
{
    // The sum is rounded once: a return of everything kept then always fits exactly.
    return Money::cents(m_refunded + amount) <= Money::cents(m_charged);
}

double SaleRemains::returnable(qsizetype soldLine) const
{
    double most = m_lines[size_t(soldLine)].kept();
    const double unitTotal = adjustedLine(soldLine, 1).totalPrice();
    if (unitTotal > 0) {
        const double byRefund = std::floor(refundLeft() / unitTotal * 1000 + 1e-6) / 1000;
        most = std::min(most, byRefund);
    }
    return std::max(0.0, most);
}

bool SaleRemains::leavesNothing(double lines) const
{
    // A refund above what is held is no refund of what is left: it is refused.
    return Money::cents(m_value - lines) == 0;
}

double SaleRemains::refundOf(double lines) const
{
    return leavesNothing(lines) ? refundLeft() : Money::rounded(lines);
}

double SaleRemains::chargeOf(double lines) const
{
    return Money::rounded(lines);
}

void SaleRemains::settle(QList<SellItem> &lines, double amount, double tax)
{
    const auto taxOf = [](const SellItem &line) { return line.taxAfterDisc() * std::abs(line.qty); };
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].qty != 0 && (at < 0 || lineValue(lines[i]) >= lineValue(lines[at])))
            at = i;
    if (at < 0)
        return;
    double value = 0, taxes = 0;
    for (const SellItem &line : lines) {
        value += lineValue(line);
        taxes += taxOf(line);
    }
    // Lines that already come to both keep their prices.
    if (Money::cents(value) == Money::cents(amount) && Money::cents(taxes) == Money::cents(tax))
        return;
    double otherValue = 0, otherTax = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == at)
            continue;
        otherValue += lineValue(lines[i]);
        otherTax += taxOf(lines[i]);
    }
    SellItem &line = lines[at];
    const double qty = std::abs(line.qty);
    const double target = amount - otherValue; // what this line must come to
    const Money::Cents taxCents = Money::cents(tax);

    // The rate in steps of a hundredth of a point, as a line keeps it; an untaxed line
    // stays untaxed.
    constexpr int kRateSteps = 100;
    const int ownSteps = int(std::llround(line.taxPerc() * 100));
    int steps = ownSteps;
    if (ownSteps > 0) {
        for (int away = 0; away <= kRateSteps; ++away) {
            bool found = false;
            for (const int candidate : {ownSteps - away, ownSteps + away}) {
                if (candidate <= 0)
                    continue;
                const double rate = candidate / 10000.0;
                const double net = target / (1 + rate);
                if (Money::cents(otherTax + net * rate) == taxCents) {
                    steps = candidate;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    const double rate = steps / 10000.0;
    // The net price of one unit that brings the line to its target, its discount kept.
    const double unitNet = target / (1 + rate) / qty;
    line.price = unitNet + line.discount;
    line.tax = line.price > 0 ? line.price * rate : 0;
}

SellItem SaleRemains::adjustedLine(qsizetype soldLine, double qty) const
{
    const SellItem &sold = m_sale.items[soldLine];
    const Product &product = m_products[m_lines[size_t(soldLine)].product];
    SellItem copy = sold;
    copy.id.reset();
    copy.invoiceId.clear();
    stampRecord(copy);
    copy.qty = qty;
    copy.price = sold.price + product.priceChange;
    copy.tax = sold.tax + product.taxChange;
    return copy;
}

SellItem SaleRemains::unitLine(const Product &product) const
{
    return adjustedLine(product.lines.front(), 1);
}

QList<SellItem> SaleRemains::wholeReturnLines() const
{
    QList<SellItem> out;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kept() > kKeptTolerance)
            out.append(adjustedLine(qsizetype(i), m_lines[i].kept()));
    return out;
}
