// How much of a sold line a return may still take: what the customer kept of it, and
// never more units than the refund that remains of the sale pays back at their price
// with tax.
#include "services/helpers/sale_remains.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

SellItem soldBottles(double qty, double price, double tax)
{
    SellItem line;
    line.id = QStringLiteral("line-1");
    line.item = QStringLiteral("water");
    line.unit = QStringLiteral("u-bottle");
    line.name = QStringLiteral("مياه");
    line.nameEn = QStringLiteral("Water");
    line.qty = qty;
    line.price = price;
    line.tax = tax;
    return line;
}

Sell document(const QString &type, double total, const QList<SellItem> &items = {})
{
    Sell sale;
    sale.id = QStringLiteral("doc-") + type;
    sale.type = type;
    sale.total = total;
    sale.items = items;
    return sale;
}

} // namespace

TEST(ReturnLimits, WhatIsKeptWithinTheRefundThatRemains)
{
    // Four bottles at 40 + 6: 184.00, 46.00 a bottle.
    const SellItem sold = soldBottles(4, 40, 6);
    struct Case
    {
        const char *name;
        std::vector<Sell> earlier;
        double returnable;
    };
    const std::vector<Case> cases = {
        {"nothing before", {}, 4},
        {"one bottle returned", {document(QStringLiteral("Return"), -46, {soldBottles(-1, 40, 6)})}, 3},
        // A refund that moved no price (a note naming no product of the sale) leaves less
        // refund than the kept bottles are worth: 92.00 left buys two of them.
        {"refund of two bottles' worth", {document(QStringLiteral("CreditNote"), 92)}, 2},
        // 50.00 left buys 1.0869... bottles: cut down to a thousandth.
        {"a part of a bottle", {document(QStringLiteral("CreditNote"), 134)}, 1.086},
        {"nothing left to refund", {document(QStringLiteral("CreditNote"), 184)}, 0},
        // A debit note charged more: the refund no longer binds.
        {"after a debit note", {document(QStringLiteral("CreditNote"), 92), document(QStringLiteral("DebitNote"), 92)}, 4},
        {"everything returned", {document(QStringLiteral("Return"), -184, {soldBottles(-4, 40, 6)})}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sell sale = document(QStringLiteral("Cash"), 184, {sold});
        const SaleRemains remains(sale, c.earlier);
        EXPECT_DOUBLE_EQ(remains.returnable(0), c.returnable);
    }
}

TEST(ReturnLimits, ALineWorthNothingIsBoundByWhatIsKeptAlone)
{
    // A line given away (price 0) comes back whole whatever is left to refund; so does a
    // line credited down to nothing.
    const Sell sale = document(QStringLiteral("Cash"), 46, {soldBottles(1, 40, 6), soldBottles(3, 0, 0)});
    const SaleRemains remains(sale, {document(QStringLiteral("CreditNote"), 46)});
    EXPECT_DOUBLE_EQ(remains.returnable(0), 0);
    EXPECT_DOUBLE_EQ(remains.returnable(1), 3);

    SellItem credit = soldBottles(1, 40, 6);
    credit.id.reset();
    const SaleRemains credited(document(QStringLiteral("Cash"), 46, {soldBottles(1, 40, 6)}),
                               {document(QStringLiteral("CreditNote"), 46, {credit})});
    EXPECT_DOUBLE_EQ(credited.returnable(0), 1);
}

// The limits the return and note dialogs ask before storing: a refund within what the
// sale charged less what was refunded, a credit note within what it charged, both in
// cents; a figure that is not a number never passes.
TEST(ReturnLimits, RefundAndCreditFitInCentsAndNothingElseFits)
{
    // 184.00 charged, a debit note of 10.00 more, 46.00 refunded: 194.00 and 148.00 left.
    const SaleRemains remains(document(QStringLiteral("Cash"), 184, {soldBottles(4, 40, 6)}),
                              {document(QStringLiteral("Return"), -46, {soldBottles(-1, 40, 6)}),
                               document(QStringLiteral("DebitNote"), 10)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double amount;
        bool refund, credit;
    };
    const Case cases[] = {
        {148, true, true},      {148.004, true, true}, {148.005, false, true}, {194.004, false, true},
        {194.005, false, false}, {0, true, true},       {nan, false, false},    {inf, false, false},
        {-inf, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(remains.refundFits(c.amount), c.refund) << c.amount;
        EXPECT_EQ(remains.creditFits(c.amount), c.credit) << c.amount;
    }
}
