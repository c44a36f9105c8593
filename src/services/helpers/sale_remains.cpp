/*
 * Replays a sale and then its later documents into running state: what is left of each sold line,
 * what money is held, and how far notes moved each kept unit. The order of the documents matters,
 * because a note is spread over the units kept at that moment and a return is matched against the
 * prices left by then. After construction the methods only read that state. For each sold line
 * folded decides whether the moves fit in its own price, adjustedLine and moveLines build lines
 * from that answer, and returnedLines joins them for limits, values and refunds.
 */
#include "services/helpers/sale_remains.h"

#include "models/price_note.h"
#include "models/sell_item_list.h"
#include "services/helpers/row_stamp.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>

namespace {

// A stored price against one worked out again from the same figures.
constexpr double kPriceTolerance = 1e-6;

// Compared with names already stored, so another text here would stop those lines from matching
// their products.
const QString kAdjustmentSuffix = QStringLiteral(" (Price Adjustment)");

// Only the line's names are stripped, since the constructor strips a product's names when it
// creates it. A missing nameEn compares as an empty one.
bool sameNames(const SellItem &line, const SaleRemains::Product &product)
{
    return SaleRemains::soldName(line.name) == product.name
           && SaleRemains::soldName(line.nameEn.value_or(QString())) == product.nameEn;
}

// A sold unit figure as the notes moved it, exact: the figure itself where they did not.
double adjusted(double sold, FineAmount::Fine change)
{
    // An unmoved figure skips the trip through billionths, so it comes back as the very same
    // double.
    return change == 0 ? sold : FineAmount::toDouble(FineAmount::of(sold) + change);
}

} // namespace

FineAmount::Fine SaleRemains::priceMove(const SellItem &noteLine)
{
    return FineAmount::of(noteLine.price) - FineAmount::of(noteLine.discount);
}

FineAmount::Fine SaleRemains::taxMove(const SellItem &noteLine)
{
    const FineAmount::Fine tax = FineAmount::of(noteLine.tax);
    // Without a discount there is nothing to scale, and a price of 0 could not serve as the
    // divisor below.
    if (noteLine.discount == 0 || !(noteLine.price != 0))
        return tax;
    // For a price of 10, a discount of 2 and a tax of 1.5, the move is 8 and its tax 1.5 × 8 / 10
    // = 1.2.
    return FineAmount::share(tax, priceMove(noteLine), FineAmount::of(noteLine.price));
}

FineAmount::Fine SaleRemains::fineValue(const SellItem &line)
{
    const SellItem::Figures f = line.figures();
    // The sign is taken from the quantity, not from the value, so a line with a negative price,
    // such as a credit's move line, keeps its negative value.
    return f.thousandths < 0 ? -f.value() : f.value();
}

FineAmount::Fine SaleRemains::fineValue(const QList<SellItem> &lines)
{
    // Each line is made positive by its own quantity before it is added, so lines of quantity 1
    // and −1 at one price add up instead of cancelling.
    FineAmount::Fine sum = 0;
    for (const SellItem &line : lines)
        sum += fineValue(line);
    return sum;
}

QString SaleRemains::soldName(const QString &name)
{
    return name.endsWith(kAdjustmentSuffix) ? name.chopped(kAdjustmentSuffix.size()) : name;
}

SaleRemains::SaleRemains(const Sell &sale, const std::vector<Sell> &earlier) : m_sale(sale)
{
    indexIds(sale.items);
    countCharge(sale.total, sale.tax, sale.discount);
    for (qsizetype i = 0; i < sale.items.size(); ++i) {
        const SellItem &line = sale.items[i];
        // One past the last product stands for "not found yet", and is also the index a new
        // product gets when it is pushed below.
        size_t product = m_products.size();
        std::vector<size_t> &ofItem = m_productsOfItem[line.item];
        for (size_t p : ofItem) {
            const Product &known = m_products[p];
            if (known.unit == line.unit && sameNames(line, known)) {
                product = p;
                break;
            }
        }
        if (product == m_products.size()) {
            m_products.push_back(Product{line.item, line.unit, soldName(line.name),
                                         soldName(line.nameEn.value_or(QString())), {}, {}});
            ofItem.push_back(product);
        }
        // The indexes kept here are places in the sale's item list, and m_productOf grows by one
        // entry per line, so all of them must follow that same order.
        m_linesOfItem[line.item].append(i);
        m_products[product].lines.append(i);
        m_productOf.push_back(product);
        addLine(line.qty);
        hold(heldOf(line), 1);
        historyBound().addLine(line.rateSteps());
    }

    for (const Sell &document : earlier) {
        // A return gives back units and money, a credit note money only, and a debit note charges
        // more. A document of another type is passed over without touching any total.
        const bool isReturn = document.type == QLatin1String("Return");
        const bool credit = document.type == QLatin1String("CreditNote");
        const bool debit = document.type == QLatin1String("DebitNote");
        if (isReturn)
            countReturn(document.total, document.tax, document.discount);
        else if (credit)
            countCredit(document.total, document.tax);
        else if (debit)
            countCharge(document.total, document.tax, 0);
        else
            continue;
        const auto holdFigures = [&](const SellItem &line) {
            // A note moves no discount of the sale.
            Exact figures = heldOf(line);
            if (!isReturn)
                figures.discount = 0;
            // heldOf gives positive figures whatever sign the line was stored with, so the
            // direction is decided here alone: debit notes add, returns and credit notes take off.
            hold(figures, debit ? 1 : -1);
        };
        // A rounding line moves money only: no unit and no price of the sale; its figures
        // are the differences as they stand.
        if (document.rounding)
            holdFigures(*document.rounding);
        for (const SellItem &line : document.items) {
            // The money of every line is counted first, even of a move line or of a note that
            // finds no kept units and so moves no price.
            holdFigures(line);
            historyBound().addLine(line.rateSteps());
            if (!isReturn) {
                applyNote(line, credit ? -1 : 1);
                continue;
            }
            // A line that carries notes' moves gives no unit back: its sold line's does.
            if (PriceNote::isMoveLine(line))
                continue;
            // Each returned unit comes off the first sold lines that carried its
            // content, in the sale's order.
            giveBack(matching(line, false), line.qty);
        }
    }
}

void SaleRemains::applyNote(const SellItem &noteLine, int sign)
{
    // The note's lines are applied against the quantities kept when it was made: a
    // note moves no goods, so those are the quantities kept now.
    const std::vector<size_t> products = productsAdjustedBy(noteLine, true);
    // Summed over all the adjusted products, so a note on a whole variation moves each of its
    // units by the same amount.
    qint64 kept = 0;
    for (size_t p : products)
        kept += this->kept(p);
    // With no unit kept there is nothing to move, and the shares below would divide by zero.
    if (kept <= 0)
        return;
    const qint64 noted = thousandthsOf(noteLine.qty);
    // A credit note of 2 units by 3 on a product with 4 units kept gives 3 × 2000 / 4000 = 1.5, so
    // each kept unit's price goes down by 1.5.
    const FineAmount::Fine price = FineAmount::share(priceMove(noteLine), noted, kept);
    const FineAmount::Fine tax = FineAmount::share(taxMove(noteLine), noted, kept);
    const int rate = noteLine.rateSteps();
    for (size_t p : products) {
        // Notes at the same rate add up in one move, which starts at zero. Different rates stay
        // apart, so that each part can later be returned at its own.
        Move &move = m_products[p].moves[rate];
        move.price += sign * price;
        move.tax += sign * tax;
    }
    // A move spread over other units than the note's rounds each unit's to the billionth.
    if (noted != kept)
        historyBound().addSpread(kept, rate);
}

qint64 SaleRemains::kept(size_t product) const
{
    // Read from the lines as they stand, so while the constructor is still replaying it gives the
    // quantity kept at that point.
    qint64 sum = 0;
    for (qsizetype line : m_products[product].lines)
        sum += lines()[size_t(line)].left();
    return sum;
}

std::vector<size_t> SaleRemains::productsAdjustedBy(const SellItem &noteLine, bool stored) const
{
    std::vector<size_t> variation;
    for (size_t p : m_productsOfItem.value(noteLine.item)) {
        const Product &product = m_products[p];
        if (product.unit != noteLine.unit)
            continue;
        // A stored note of 5 units naming a product with 3 kept fails this test and falls through
        // to the whole variation. For a new note the names are enough.
        if (sameNames(noteLine, product) && (!stored || thousandthsOf(noteLine.qty) <= kept(p)))
            return {p};
        variation.push_back(p);
    }
    // A note naming no product of the variation, or made when notes adjusted a whole
    // unit variation.
    return variation;
}

QList<qsizetype> SaleRemains::matching(const SellItem &line, bool strict) const
{
    // Each list holds the one before it: a line in exact is also in named and in variation. Names,
    // price and discount only rank the matches; the item and unit must agree.
    QList<qsizetype> exact, named, variation;
    for (qsizetype i : m_linesOfItem.value(line.item)) {
        const SellItem &sold = m_sale.items[i];
        if (sold.unit != line.unit)
            continue;
        const Product &product = m_products[m_productOf[size_t(i)]];
        variation.append(i);
        if (!sameNames(line, product))
            continue;
        named.append(i);
        const std::optional<Move> move = folded(i);
        // Both prices count because a return may carry either. A line sold at 10 and moved by −1.5
        // matches at 10 and at 8.5; where the moves do not fold into the line, only the sold price
        // is tried.
        const bool samePrice = std::abs(sold.price - line.price) <= kPriceTolerance
                               || (move && std::abs(adjusted(sold.price, move->price) - line.price) <= kPriceTolerance);
        if (samePrice && std::abs(sold.discount - line.discount) <= kPriceTolerance)
            exact.append(i);
    }
    return bestFirst(exact, named, variation, strict);
}

std::vector<SaleRemains::Take> SaleRemains::take(const SellItem &asked, Taking &taking, bool &found,
                                                 qint64 &uncovered) const
{
    const std::optional<qsizetype> byId = lineWithId(asked);
    // A line found by its id is the only candidate, even if too little of it is left; the rest is
    // then not looked for in lines of the same content.
    const QList<qsizetype> candidates = byId ? QList<qsizetype>{*byId} : matching(asked, true);
    found = !candidates.isEmpty();
    return takeFrom(candidates, asked.qty, taking, uncovered);
}

double SaleRemains::returnable(qsizetype soldLine) const
{
    qint64 most = lines()[size_t(soldLine)].left();
    const FineAmount::Fine unitTotal = fineValue(returnedLines(soldLine, 1));
    // A unit that comes to nothing or less sets no limit by money, and dividing by it would make
    // no sense, so only the kept quantity counts.
    if (unitTotal > 0) {
        // The thousandths the refund left pays for, whole.
        const FineAmount::Fine byRefund = FineAmount::of(refundLeft()) * 1000 / unitTotal;
        // With 5 units kept, 30.00 left to refund and a unit worth 8.00, the money pays for 3750
        // thousandths, so 3.75 units. The smaller figure is picked before narrowing to qint64,
        // which keeps a huge quotient from overflowing.
        most = qint64(std::min<FineAmount::Fine>(most, byRefund));
    }
    return FineAmount::quantity(std::max<qint64>(0, most));
}

bool SaleRemains::leavesNothing(const QList<SellItem> &lines) const
{
    // A refund above what is held is no refund of what is left: it is refused.
    return FineAmount::cents(held().value - fineValue(lines)) == 0;
}

double SaleRemains::refundOf(const QList<SellItem> &lines) const
{
    return leavesNothing(lines) ? refundLeft() : chargeOf(lines);
}

double SaleRemains::chargeOf(const QList<SellItem> &lines)
{
    // The lines are summed before the one rounding: three lines of 0.334 make 1.00, where rounding
    // each first would make 0.99.
    return double(FineAmount::cents(fineValue(lines))) / 100.0;
}

bool SaleRemains::creditFits(double amount) const
{
    // The finite check comes first, so NaN and infinity are never converted to cents.
    return std::isfinite(amount) && Money::cents(amount) <= Money::cents(charged());
}

DocumentRemains::Exact SaleRemains::own(const QList<SellItem> &lines)
{
    const SellItemList::Sums s = SellItemList::sums(lines);
    return Exact{s.value, s.tax, s.discountWithTax};
}

DocumentRemains::Exact SaleRemains::heldOf(const SellItem &line)
{
    const SellItem::Figures f = line.figures();
    // One sign, the quantity's, is applied to all three figures, so value, tax and discount keep
    // their signs relative to each other.
    const int sign = f.thousandths < 0 ? -1 : 1;
    return Exact{sign * f.value(), sign * f.tax, sign * f.discount};
}

DocumentRemains::Settlement SaleRemains::settle(const QList<SellItem> &lines, std::optional<SellItem> &rounding,
                                                bool ends, bool everyUnit, bool ownDiscount) const
{
    const Exact mine = own(lines);
    RoundingLine::Bound named;
    // Bounded by this refund's own lines, apart from the bound the constructor built up over the
    // sale's history.
    for (const SellItem &line : lines)
        named.addLine(line.rateSteps());
    const Settlement out = settlement(mine, settled(mine.cents(), ends, everyUnit, ownDiscount), named);
    // Cleared before the test, so a rounding line left in the caller's variable does not survive a
    // refund that needs none.
    rounding.reset();
    if (!out.rounding.isZero())
        rounding = RoundingLine::saleLine(out.rounding);
    return out;
}

std::optional<SaleRemains::Move> SaleRemains::folded(qsizetype soldLine) const
{
    const SellItem &sold = m_sale.items[soldLine];
    const Product &product = m_products[m_productOf[size_t(soldLine)]];
    const int rate = sold.rateSteps();
    // Three answers are possible: a zero move when no note was stored at this rate, the move when
    // it fits, and nullopt when it must stand on a separate line.
    const auto it = product.moves.find(rate);
    if (it == product.moves.end())
        return Move{};
    // The moves are tried on a copy, and the rate is worked out again from the result. Sold at 10
    // with tax 1.5 and moved by −2 and −0.3, the line comes to 8 and 1.2, still 15%, so they fold.
    SellItem moved = sold;
    moved.price = adjusted(sold.price, it->second.price);
    moved.tax = adjusted(sold.tax, it->second.tax);
    // Where the moves would change the line's rate (or its price went to nothing under a
    // discount, which keeps no rate), they stand at their own rate on a line of their own.
    // A price moved to nothing without a discount comes to nothing at any rate.
    const bool nothing = FineAmount::of(moved.price) == 0 && moved.discount == 0;
    if (moved.rateSteps() != rate && !nothing)
        return std::nullopt;
    return it->second;
}

SellItem SaleRemains::adjustedLine(qsizetype soldLine, double qty) const
{
    const SellItem &sold = m_sale.items[soldLine];
    SellItem copy = sold;
    copy.id.reset();
    copy.invoiceId.clear();
    stampRecord(copy);
    copy.qty = qty;
    // When the moves do not fold, the sold price and tax stay and moveLines carries the moves.
    // Both must go by the same answer from folded, or a move would count twice or not at all.
    if (const std::optional<Move> move = folded(soldLine)) {
        copy.price = adjusted(sold.price, move->price);
        copy.tax = adjusted(sold.tax, move->tax);
    }
    return copy;
}

QList<SellItem> SaleRemains::moveLines(qsizetype soldLine, double qty) const
{
    const SellItem &sold = m_sale.items[soldLine];
    const Product &product = m_products[m_productOf[size_t(soldLine)]];
    const int rate = sold.rateSteps();
    const bool inItsPrice = folded(soldLine).has_value();
    QList<SellItem> out;
    for (const auto &[steps, move] : product.moves) {
        // Left out are the move already inside the adjusted line's price and moves that cancelled
        // out, such as a credit of 2 followed by a debit of 2.
        if ((steps == rate && inItsPrice) || move.price == 0)
            continue;
        SellItem line = PriceNote::productLine(sold, qty);
        line.price = FineAmount::toDouble(move.price);
        // The tax is worked out from the move's price and rate instead of being taken from the
        // summed move, so the line agrees with its own rate.
        line.tax = FineAmount::toDouble(SellItem::taxAt(move.price, steps));
        // Once the return is stored, this mark lets the replay count the line's money without
        // giving its units back a second time.
        line.extras = {PriceNote::kMoveMark};
        stampRecord(line);
        out.append(line);
    }
    return out;
}

QList<SellItem> SaleRemains::returnedLines(qsizetype soldLine, double qty) const
{
    // For 2 units sold at 10 and moved by −1 at another rate, this gives a line of 2 at 10 and a
    // line of 2 at −1, together worth 18 before tax.
    return QList<SellItem>{adjustedLine(soldLine, qty)} + moveLines(soldLine, qty);
}

SaleRemains::UnitFigures SaleRemains::unitFigures(qsizetype soldLine) const
{
    UnitFigures out;
    for (const SellItem &line : returnedLines(soldLine, 1)) {
        const SellItem::Figures f = line.figures();
        out.price += f.net;
        out.tax += f.tax;
    }
    return out;
}

double SaleRemains::returnedValue(qsizetype soldLine, double qty) const
{
    // A quantity whose figures leave the exact range still gets an amount to show, computed in
    // doubles from the adjusted line.
    try {
        return FineAmount::toDouble(fineValue(returnedLines(soldLine, qty)));
    } catch (const FineAmount::OutOfRange &) {
        return adjustedLine(soldLine, qty).totalPrice();
    }
}

SellItem SaleRemains::keptUnit(qsizetype soldLine) const
{
    SellItem unit = adjustedLine(soldLine, 1);
    for (const SellItem &move : moveLines(soldLine, 1)) {
        // Added in billionths, so no double error builds up over several moves. With moves at
        // other rates the unit's tax may match no single rate.
        unit.price = FineAmount::toDouble(FineAmount::of(unit.price) + FineAmount::of(move.price));
        unit.tax = FineAmount::toDouble(FineAmount::of(unit.tax) + FineAmount::of(move.tax));
    }
    return unit;
}

QList<SellItem> SaleRemains::wholeReturnLines() const
{
    QList<SellItem> out;
    // Lines with nothing left are passed over, so a sale already returned in full gives an empty
    // list. What is left is in thousandths: 2500 becomes a quantity of 2.5.
    for (size_t i = 0; i < lines().size(); ++i)
        if (lines()[i].left() > 0)
            out.append(returnedLines(qsizetype(i), FineAmount::quantity(lines()[i].left())));
    return out;
}
