// What the sales papers print on a line can be checked by hand: on the A4 paper
// quantity × price - discount + tax = total, on the 80 mm roll quantity × price = total,
// from the printed figures, to the cent, for sales, returns and notes alike.
#include "documents/sale_paper.h"

#include "models/invoice_discount.h"
#include "models/item_unit.h"
#include "models/sell.h"
#include "models/sell_item.h"
#include "models/sell_item_list.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <gtest/gtest.h>
#include <QString>

#include <random>

namespace {

SellItem line(double qty, double price, double tax, double discount)
{
    SellItem l;
    l.name = QStringLiteral("Item");
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    l.discount = discount;
    return l;
}

// A printed figure read back as a clerk would.
double printed(const QString &text)
{
    QString digits = text;
    return digits.remove(QLatin1Char(',')).toDouble();
}

// A printed quantity times a printed unit price, worked as a clerk would on paper (not in
// binary: 3 × 0.575 is 1.725, a half cent), in cents.
Money::Cents multipliedOut(double qty, const QString &price)
{
    return FineAmount::cents(FineAmount::line(FineAmount::thousandths(qty), FineAmount::of(printed(price))));
}

} // namespace

TEST(SalePaperLines, EveryPrintedLineMultipliesOut)
{
    struct Case
    {
        const char *what;
        const char *type;
        SellItem line;
    };
    const Case cases[] = {
        {"no discount", "Cash", line(2, 10, 1.5, 0)},
        {"0.80 off 10.35 with its tax", "Cash", line(1, 9, 1.35, 0.8 / 1.15)},
        {"1.15 off each of two at 13.80", "Cash", line(2, 12, 1.8, 1)},
        {"a third off, three units", "Cash", line(3, 10, 1.5, 1.0 / 3)},
        {"half a unit", "Cash", line(0.5, 9, 1.35, 0)},
        {"untaxed, discounted", "Delayed", line(4, 2.5, 0, 0.25)},
        {"a return of a discounted line", "Return", line(-2, 12, 1.8, 1)},
        {"a credit note", "CreditNote", line(2, 25, 3.75, 0)},
        {"a debit note", "DebitNote", line(3, 0.5, 0.075, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString type = QString::fromLatin1(c.type);
        const double total = SalePaper::signedAmount(type, c.line.totalPrice());

        const SalePaper::LineFigures a4 = SalePaper::lineFigures(c.line, type);
        EXPECT_EQ(Money::cents(a4.total), Money::cents(total));
        EXPECT_EQ(multipliedOut(a4.qty, SalePaper::priceText(a4.price)) - Money::cents(a4.discount)
                      + Money::cents(a4.tax),
                  Money::cents(a4.total));
        // No line without a discount prints one.
        if (c.line.discount == 0)
            EXPECT_EQ(a4.discount, 0);
        // The sign of the document's kind: a return's and a credit note's total below zero.
        EXPECT_EQ(a4.total < 0, SalePaper::isRefund(type));
    }
}

namespace {

// A document of the lines with its header as the helpers store it.
Sell document(const QString &type, const QList<SellItem> &lines)
{
    Sell d;
    d.type = type;
    d.items = lines;
    d.total = Money::rounded(SellItemList::totalInvoice(lines));
    d.tax = Money::rounded(SellItemList::totalTax(lines));
    d.discount = Money::rounded(SellItemList::totalDiscTaxInclusive(lines));
    return d;
}

// A line priced with tax as the selling screen prices it, whose minimum price lets an
// invoice discount reach it.
SellItem priced(double qty, double withTax, double rate, double minimum)
{
    SellItem l = line(qty, 0, 0, 0);
    l.setPriceWithTax(withTax, rate);
    ItemUnit unit;
    unit.minSellPrice = minimum;
    l.itemUnit = unit;
    return l;
}

} // namespace

// The roll's table multiplies out and adds up by hand, every amount in whole cents: each
// line's quantity times the unit price it prints (with tax, before any discount: the price
// it sold at, two decimals) is its amount, and the lines' amounts and the row under them
// (the discounts with their tax, or on an undiscounted document the rounding) come to the
// total the totals print. After an invoice discount of 10.00 over three lines the unit
// prices read 65.00, 12.50 and 8.25 and the row -10.00; shared out over the prices they
// read 58.2299, 11.0929 and 7.3331.
TEST(SalePaperLines, TheRollsLinesMultiplyOutAndAddUp)
{
    const QList<SellItem> three{priced(1, 65, 15, 40), priced(2, 12.5, 15, 8), priced(3, 8.25, 15, 5)};
    struct Case
    {
        const char *what;
        Sell sell;
        std::vector<const char *> prices;
        double rest;
        bool discounted;
    };
    Sell returned = document(QStringLiteral("Return"), InvoiceDiscount::spread(three, 10));
    for (SellItem &l : returned.items)
        l.qty = -l.qty;
    returned.total = -returned.total;
    returned.tax = -returned.tax;
    returned.discount = -returned.discount;
    const Case cases[] = {
        {"an invoice discount over three lines", document(QStringLiteral("Cash"), InvoiceDiscount::spread(three, 10)),
         {"65.00", "12.50", "8.25"}, -10, true},
        {"no discount", document(QStringLiteral("Cash"), three), {"65.00", "12.50", "8.25"}, 0, false},
        {"a line's own discount on a weighed quantity", document(QStringLiteral("Cash"), {line(1.256, 10, 1.5, 1 / 1.15)}),
         {"11.50"}, -1.25, true},
        {"two weighed lines without a discount", document(QStringLiteral("Delayed"), {line(1.256, 10, 1.5, 0), line(1.256, 10, 1.5, 0)}),
         {"11.50", "11.50"}, 0.01, false},
        {"the return of a discounted sale", returned, {"65.00", "12.50", "8.25"}, 10, true},
        {"a credit note", document(QStringLiteral("CreditNote"), {line(2, 25, 3.75, 0)}), {"-28.75"}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SalePaper::RollLines roll = SalePaper::rollLines(c.sell);
        ASSERT_EQ(roll.lines.size(), c.sell.items.size());
        Money::Cents amounts = 0;
        for (qsizetype i = 0; i < roll.lines.size(); ++i) {
            const SalePaper::RollLine &r = roll.lines[i];
            EXPECT_EQ(SalePaper::priceText(r.price), QString::fromLatin1(c.prices[size_t(i)]));
            EXPECT_EQ(Money::cents(r.qty * printed(SalePaper::priceText(r.price))), Money::cents(r.amount));
            EXPECT_EQ(double(Money::cents(r.amount)) / 100, r.amount);
            amounts += Money::cents(r.amount);
        }
        // The rest is one row: the discounts, or on an undiscounted document the rounding.
        EXPECT_EQ(Money::cents(c.discounted ? roll.discount : roll.rounding), Money::cents(c.rest));
        EXPECT_EQ(c.discounted ? roll.rounding : roll.discount, 0);
        EXPECT_EQ(amounts + Money::cents(roll.discount) + Money::cents(roll.rounding), SalePaper::summary(c.sell).total);
    }
}

// A price in whole cents prints with two decimals, one with more with up to four.
TEST(SalePaperLines, PricesPrintAsManyDecimalsAsTheyHave)
{
    const std::pair<double, const char *> cases[] = {
        {10.35, "10.35"},        {9 * 1.15, "10.35"},   {1234.5, "1,234.50"},  {-12.65, "-12.65"},
        {29.0 / 3 * 1.15, "11.1167"}, {11.4885, "11.4885"}, {0.575, "0.575"},   {-0.575, "-0.575"},
    };
    for (const auto &[price, text] : cases)
        EXPECT_EQ(SalePaper::priceText(price), QString::fromLatin1(text)) << price;
}

// A note's line reads in one language, the paper's when the line has names in it.
TEST(SalePaperLines, NoteLinesReadInOneLanguage)
{
    SellItem withEnglish = line(2, 1, 0, 0);
    withEnglish.name = QStringLiteral("كولا (Price Adjustment)");
    withEnglish.nameEn = QStringLiteral("Cola");
    withEnglish.unitName = QStringLiteral("كرتون");
    withEnglish.unitNameEn = QStringLiteral("Carton");
    SellItem arabicOnly = withEnglish;
    arabicOnly.nameEn.reset();
    SellItem noEnglishUnit = withEnglish;
    noEnglishUnit.unitNameEn.reset();
    const auto isolated = [](const QString &part) { return QChar(0x2068) + part + QChar(0x2069); };
    const QString arabic = isolated(QStringLiteral("كولا")) + QLatin1Char(' ') + isolated(QStringLiteral("(تعديل سعر)"))
                           + QLatin1Char(' ') + isolated(QStringLiteral("(كرتون)"));
    const QString english = isolated(QStringLiteral("Cola")) + QLatin1Char(' ')
                            + isolated(QStringLiteral("(price adjustment)")) + QLatin1Char(' ')
                            + isolated(QStringLiteral("(Carton)"));
    struct Case
    {
        const char *what;
        SellItem line;
        bool arabicPaper;
        QString name;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"Arabic paper", withEnglish, true, arabic, true},
        {"English paper", withEnglish, false, english, false},
        {"English paper, no English name", arabicOnly, false, arabic, true},
        {"English paper, no English unit", noEnglishUnit, false, arabic, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *type : {"CreditNote", "DebitNote"}) {
            EXPECT_EQ(SalePaper::lineName(c.line, QString::fromLatin1(type), c.arabicPaper, true), c.name) << type;
            EXPECT_EQ(SalePaper::nameIsRightToLeft(c.line, QString::fromLatin1(type), c.arabicPaper), c.rightToLeft);
        }
    }
    // A sale's line keeps its stored name on either paper.
    SellItem sold = withEnglish;
    sold.name = QStringLiteral("كولا");
    EXPECT_EQ(SalePaper::lineName(sold, QStringLiteral("Cash"), false, false), QStringLiteral("كولا"));
}

// The totals block of a paper reads as the selling screen showed the sale: the same
// subtotal, discount, tax and total, for sales and returns with discounted lines; lines
// without a discount print none, even where their net amount and tax each end on half a
// cent.
TEST(SalePaperTotals, ReadAsTheSellingScreenShowedThem)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cents(1, 5000), qtys(1, 7), rates(0, 3);
    const double rateOf[] = {0, 0.05, 0.15, 0.125};
    int differedBefore = 0;
    for (int round = 0; round < 2000; ++round) {
        const bool isReturn = round % 2 == 1;
        Sell sale;
        sale.type = isReturn ? QStringLiteral("Return") : QStringLiteral("Cash");
        double storedDiscount = 0;
        for (int i = 0, n = 1 + round % 4; i < n; ++i) {
            const double rate = rateOf[rates(random)];
            const double price = cents(random) / 100.0 / (1 + rate);
            const double discount = (round % 3 == 0 && i > 0) ? 0 : price * (cents(random) % 30) / 100.0;
            const double qty = isReturn ? -qtys(random) : qtys(random);
            sale.items.append(line(qty, price, (price - discount) * rate, discount));
            storedDiscount += discount * (1 + rate) * qty;
        }
        sale.total = Money::rounded(SellItemList::totalInvoice(sale.items));
        sale.tax = Money::rounded(SellItemList::totalTax(sale.items));
        sale.discount = Money::rounded(storedDiscount);
        const AmountSummary screen = SellItemList::summary(sale.items);
        const AmountSummary paper = SalePaper::summary(sale);
        EXPECT_EQ(std::tuple(paper.subtotal, paper.discount, paper.tax, paper.total),
                  std::tuple(screen.subtotal, screen.discount, screen.tax, screen.total))
            << "round " << round;
        EXPECT_EQ(paper.subtotal - paper.discount + paper.tax, paper.total) << "round " << round;
        const AmountSummary header = AmountSummary::of(SalePaper::signedAmount(sale.type, sale.total),
                                                       SalePaper::signedAmount(sale.type, sale.tax), SalePaper::netDiscount(sale));
        differedBefore += header.subtotal != screen.subtotal ? 1 : 0;
    }
    // The stored figures alone (total - tax + the rounded discount) read a cent apart on some.
    EXPECT_GT(differedBefore, 0);

    // 0.125 + 0.025 tax: net 0.13 and tax 0.03 rounded, total 0.15; no discount shows.
    const QList<SellItem> halves{line(1, 0.125, 0.025, 0)};
    const AmountSummary plain = SellItemList::summary(halves);
    EXPECT_EQ(std::tuple(plain.subtotal, plain.discount, plain.tax, plain.total), std::tuple(12, 0, 3, 15));
}

// The subtotal the return dialog shows of a sale, from its stored figures: the lines' net
// amount before the discount (quantity × price), the discount added back without its tax;
// a sale whose lines carry no discount adds back the one it stored.
TEST(SalePaperTotals, TheNetSubtotalAddsTheDiscountBackWithoutItsTax)
{
    Sell sale;
    sale.type = QStringLiteral("Cash");
    // 2 × (10 - 1) net at 15 %, and 1 × 4 at 5 %: net 22, tax 2.7 + 0.2.
    sale.items = {line(2, 10, 1.35, 1), line(1, 4, 0.2, 0)};
    sale.tax = 2.9;
    sale.total = 24.9;
    sale.discount = 2.3; // with its tax
    EXPECT_EQ(Money::cents(SalePaper::netSubtotal(sale)), 2400);

    // No discount: the total less its tax.
    sale.items = {line(2, 10, 1.5, 0), line(1, 4, 0.2, 0)};
    sale.tax = 3.2;
    sale.total = 27.2;
    sale.discount = 0;
    EXPECT_EQ(Money::cents(SalePaper::netSubtotal(sale)), 2400);

    // Lines without a discount of their own under a stored discount of 1.15.
    sale.total = 26.05;
    sale.discount = 1.15;
    EXPECT_EQ(Money::cents(SalePaper::netSubtotal(sale)), 2400);
}
