#include "documents/sale_paper.h"

#include "documents/doc_format.h"
#include "models/display_name.h"
#include "models/price_note.h"
#include "models/sell.h"
#include "models/sell_item.h"
#include "models/sell_item_list.h"
#include "utils/double_actions.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <cmath>

namespace SalePaper {

namespace {
const QString kReturn = QStringLiteral("Return");
const QString kCreditNote = QStringLiteral("CreditNote");
const QString kDebitNote = QStringLiteral("DebitNote");
} // namespace

bool isRefund(const QString &type)
{
    return type == kReturn || type == kCreditNote;
}

bool isAdjustment(const QString &type)
{
    return type == kCreditNote || type == kDebitNote;
}

double signedAmount(const QString &type, double amount)
{
    if (isRefund(type))
        return -std::fabs(amount);
    if (type == kDebitNote)
        return std::fabs(amount);
    return amount;
}

double netDiscount(const Sell &sell)
{
    if (sell.discount == 0)
        return 0;
    const double lines = SellItemList::totalDisc(sell.lines());
    return signedAmount(sell.type, lines != 0 ? lines : sell.discount);
}

double netSubtotal(const Sell &sell)
{
    return sell.total - sell.tax + netDiscount(sell);
}

AmountSummary summary(const Sell &sell)
{
    const AmountSummary stored =
        AmountSummary::of(signedAmount(sell.type, sell.total), signedAmount(sell.type, sell.tax), netDiscount(sell));
    if (sell.items.isEmpty() && !sell.rounding)
        return stored;
    AmountSummary lines = SellItemList::summary(sell.lines());
    if (lines.total == -stored.total && lines.total != 0) {
        // A credit note's lines are kept above zero while its paper prints below.
        lines.subtotal = -lines.subtotal;
        lines.discount = -lines.discount;
        lines.tax = -lines.tax;
        lines.total = -lines.total;
    }
    return lines.total == stored.total && lines.tax == stored.tax ? lines : stored;
}

double storedToPaper(const QString &type)
{
    return type == kCreditNote ? -1 : 1;
}

double unitAmount(double unit, double qty, double total)
{
    const bool negative = (total < 0) != (qty < 0);
    return negative ? -std::fabs(unit) : std::fabs(unit);
}

QString titleKey(const QString &type)
{
    if (type == kReturn)
        return QStringLiteral("invSaleReturn");
    if (type == kCreditNote)
        return QStringLiteral("invCreditNote");
    if (type == kDebitNote)
        return QStringLiteral("invDebitNote");
    return QString();
}

QString a4Title(const QString &type)
{
    if (type == kReturn)
        return QStringLiteral("مرتجع / Return");
    if (type == kCreditNote)
        return QStringLiteral("إشعار دائن / Credit Note");
    if (type == kDebitNote)
        return QStringLiteral("إشعار مدين / Debit Note");
    return QString();
}

QString plainName(const QString &name)
{
    static const QString suffix = QStringLiteral(" (Price Adjustment)");
    QString plain = name;
    while (plain.endsWith(suffix))
        plain.chop(suffix.size());
    return plain;
}

bool namesInEnglish(const SellItem &line, bool arabic)
{
    if (arabic || !DisplayName::given(line.nameEn))
        return false;
    return line.unitName.isEmpty() || DisplayName::given(line.unitNameEn);
}

QString lineName(const SellItem &line, const QString &type, bool arabic, bool unit)
{
    // A note's line, or a returned line of notes' moves: a price adjustment.
    const bool adjusts = isAdjustment(type) || PriceNote::isMoveLine(line);
    const bool english = adjusts && namesInEnglish(line, arabic);
    const QString unitName = english ? line.unitNameEn.value_or(QString()) : line.unitName;
    const bool withUnit = unit && !unitName.isEmpty();
    QString name = english ? *line.nameEn : line.name;
    if (adjusts)
        name = plainName(name);
    if (!adjusts && !withUnit)
        return name;
    QString out = DocFormat::isolate(name);
    if (adjusts)
        out += QLatin1Char(' ')
               + DocFormat::isolate(english ? QStringLiteral("(price adjustment)") : QStringLiteral("(تعديل سعر)"));
    if (withUnit)
        out += QLatin1Char(' ') + DocFormat::isolate(QLatin1Char('(') + unitName + QLatin1Char(')'));
    return out;
}

bool nameIsRightToLeft(const SellItem &line, const QString &type, bool arabic)
{
    const bool adjusts = isAdjustment(type) || PriceNote::isMoveLine(line);
    return (adjusts && namesInEnglish(line, arabic) ? *line.nameEn : line.name).isRightToLeft();
}

namespace {

// A whole-cent figure of a rounding line (its figures are differences in whole cents) in
// the paper's sign.
double roundingFigure(FineAmount::Fine figure, const QString &type)
{
    return storedToPaper(type) * AmountSummary::amount(FineAmount::cents(figure));
}

} // namespace

LineFigures lineFigures(const SellItem &line, const QString &type)
{
    LineFigures f;
    if (line.kind() == LineKind::Rounding) {
        // No quantity, no price: its figures as they stand.
        const SellItem::Figures exact = line.figures();
        f.discount = roundingFigure(exact.discount, type);
        f.tax = roundingFigure(exact.tax, type);
        f.total = roundingFigure(exact.value(), type);
        return f;
    }
    f.qty = line.qty;
    // The unit price takes its sign from the line's total before rounding: a returned
    // line of a fraction of a cent prints its price as the other returned lines do. The
    // line's total and tax are its exact figures, each rounded once (as its document's
    // header adds them up).
    const SellItem::Figures exact = line.figures();
    const double total = signedAmount(type, FineAmount::toDouble(exact.value()));
    f.total = signedAmount(type, AmountSummary::amount(FineAmount::cents(exact.value())));
    f.tax = signedAmount(type, AmountSummary::amount(FineAmount::cents(exact.tax)));
    f.price = unitAmount(line.price, line.qty, total);
    // Each figure rounded on its own could leave a cent between them: the discount, or
    // on a line without one the tax, takes it.
    const double gross =
        AmountSummary::amount(FineAmount::cents(FineAmount::line(FineAmount::thousandths(f.qty), FineAmount::of(f.price))));
    if (line.discount != 0)
        f.discount = Money::rounded(gross + f.tax - f.total);
    else
        f.tax = Money::rounded(f.total - gross);
    return f;
}

RoundingRow a4Rounding(const Sell &sell)
{
    RoundingRow row;
    row.shown = sell.rounding.has_value();
    if (!row.shown)
        return row;
    Money::Cents discount = 0, tax = 0, total = 0;
    for (const SellItem &line : sell.items) {
        const LineFigures f = lineFigures(line, sell.type);
        discount += Money::cents(f.discount);
        tax += Money::cents(f.tax);
        total += Money::cents(f.total);
    }
    const AmountSummary totals = summary(sell);
    row.discount = AmountSummary::amount(totals.discount - discount);
    row.tax = AmountSummary::amount(totals.tax - tax);
    row.total = AmountSummary::amount(totals.total - total);
    return row;
}

RollLines rollLines(const Sell &sell)
{
    RollLines roll;
    Money::Cents amounts = 0;
    Money::Cents rounding = 0;
    bool discounted = false;
    bool roundingDiscount = false;
    if (sell.rounding) {
        rounding = Money::cents(lineFigures(*sell.rounding, sell.type).total);
        roundingDiscount = sell.rounding->discount != 0;
        roll.rounds = true;
    }
    for (qsizetype i = 0; i < sell.items.size(); ++i) {
        const SellItem &line = sell.items[i];
        RollLine r;
        r.index = i;
        r.qty = line.qty;
        r.price = printedPrice(unitAmount(line.priceWithTax(), line.qty, signedAmount(sell.type, line.totalPrice())));
        const Money::Cents amount = Money::cents(r.qty * r.price);
        r.amount = AmountSummary::amount(amount);
        amounts += amount;
        discounted = discounted || line.discount != 0;
        roll.lines.append(r);
    }
    if (sell.items.isEmpty() && !sell.rounding)
        return roll;
    const AmountSummary totals = summary(sell);
    // A discount the lines do not carry (a document stored before they did) is one all
    // the same; the rounding line's own is a rounding.
    discounted = discounted || (totals.discount != 0 && !roundingDiscount);
    const Money::Cents rest = totals.total - amounts;
    if (discounted) {
        roll.discount = AmountSummary::amount(rest - rounding);
        roll.rounding = AmountSummary::amount(rounding);
    } else {
        roll.rounding = AmountSummary::amount(rest);
    }
    roll.rounds = roll.rounds || roll.rounding != 0;
    return roll;
}

QString priceText(double price)
{
    // Within a hundredth of a cent of whole cents, as the sums of prices and taxes
    // that make a unit's price leave it.
    constexpr double kCentTolerance = 1e-4;
    const double cents = std::fabs(price * 100 - std::round(price * 100));
    if (cents < kCentTolerance)
        return DoubleActions::formatCurrency(price);
    QString text = Money::fixed(price, 4, true);
    while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) > 3)
        text.chop(1);
    return text;
}

double printedPrice(double price)
{
    return priceText(price).remove(QLatin1Char(',')).toDouble();
}

} // namespace SalePaper
