#include "models/quantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// A quantity fits with at most three decimals, up to the last-bit error of a binary
// sum; one whose thousandths round to 0 does not fit, however small: a line of 1e-12
// sells for 0.00 and still moves stock, as one of 0.0004 would.
TEST(Quantity, FitsAtMostThreeDecimalsAndAtLeastAThousandth)
{
    struct Case
    {
        const char *name;
        double qty;
        bool fits;
    };
    const Case cases[] = {
        {"1e-12", 1e-12, false},
        {"5e-13", 5e-13, false},
        {"-1e-12", -1e-12, false},
        {"0.0004", 0.0004, false},
        {"0.0005", 0.0005, false},
        {"0.0009", 0.0009, false},
        {"1.2345", 1.2345, false},
        {"1.0005", 1.0005, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"0", 0, true},
        {"0.001", 0.001, true},
        {"-0.001", -0.001, true},
        {"0.1 + 0.2", 0.1 + 0.2, true},
        {"1.26", 1.26, true},
        {"999,980.76", 999980.76, true},
        {"1e12", 1e12, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Quantity::fits(c.qty), c.fits) << c.name;
}

// Stock figures are added exactly: each read as the decimal it stands for (to the
// billionth), the sum written as the double nearest it, so a whole number of thousandths
// stays one where binary leaves noise, and a part of a thousandth (a unit factor with
// decimals) keeps its place.
TEST(Quantity, StockFiguresAddExactly)
{
    struct Case
    {
        const char *name;
        double figure;
        double change;
        double sum;
    };
    const Case cases[] = {
        {"999,980 to 1.26", 999980, -999978.74, 1.26},
        {"999,980 to 100.1", 999980, -999879.9, 100.1},
        {"999,980 to 0.3", 999980, -999979.7, 0.3},
        {"0.1 and 0.2", 0.1, 0.2, 0.3},
        {"noise of an earlier binary sum", 1.2600000000093132, 98.84, 100.1},
        {"a purchase and a sale", 999981.26, -0.5, 999980.76},
        {"to below zero", 2.5, -4.75, -2.25},
        {"a part of a thousandth", 0.00025, 1, 1.00025},
        {"a sale and the return of all of it", 100 - 2.309 + 1.385 + 0.554, 0.37, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quantity::add(c.figure, c.change), c.sum);
    }
    ASSERT_NE(999980 + -999978.74, 1.26); // what binary gives

    // 0.001 of a box of 0.25 is 0.00025 of the primary unit, exactly.
    EXPECT_TRUE(Quantity::base(0.001, 0.25) == 250'000);
    EXPECT_TRUE(Quantity::base(2.309, 12) == 27'708'000'000);

    // As stored: the double nearest a whole number of thousandths, or none.
    EXPECT_EQ(Quantity::thousandths(1.26), 1260);
    EXPECT_EQ(Quantity::thousandths(-999978.74), -999978740);
    EXPECT_EQ(Quantity::thousandths(-0.37), -370);
    for (const double noise : {1.2600000000093132, 100.00000000000001, -0.37000000000000011, -0.00099999999999988987,
                               0.00025, 0.00001, 1.0005, std::numeric_limits<double>::quiet_NaN(), 1e300})
        EXPECT_FALSE(Quantity::thousandths(noise)) << noise;
}

// A sum of movements is exact, in any number: a stock typed again and again from 999,980
// is what its movements give, where their binary sum drifts off.
TEST(Quantity, ASumOfMovementsIsExactInThousandths)
{
    const std::vector<double> typed = {1.26, 100.1, 0.3, 999980.76, 12.345, 0.001, 7, 1.26};
    Quantity::Sum sum;
    sum.add(999980);
    double stock = 999980;
    double binary = 999980;
    for (int round = 0; round < 3; ++round) {
        for (const double figure : typed) {
            SCOPED_TRACE(figure);
            const double movement = Quantity::add(figure, -stock);
            sum.add(movement);
            binary += movement;
            stock = figure;
            EXPECT_EQ(sum.value(), figure);
        }
    }
    ASSERT_NE(binary, 1.26); // what a binary sum of the same movements gives

    Quantity::Sum parts; // a part of a thousandth keeps its place beside the rest
    for (const double movement : {0.00025, 999980.0, -999978.74})
        parts.add(movement);
    EXPECT_EQ(parts.value(), 1.26025);
}
