#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How many decimals a quantity of a document's line may have: the fields take no more
// (NumberEntry), and the helpers that store documents refuse more, so that no line
// holds a part of a unit nobody could type (0.0001 of a bottle, which sells for 0.00
// and still moves stock).
namespace Quantity {

inline constexpr int kDecimals = 3;

// Whether the quantity has at most kDecimals decimals. Quantities added or subtracted
// in binary carry a last-bit error (0.1 + 0.2 holds 0.30000000000000004): a quantity
// within such an error of a whole number of thousandths fits. A quantity other than 0
// whose thousandths round to 0 (1e-12) does not: it sells for 0.00 and still moves
// stock, as 0.0004 would. Not a number and the infinities do not.
bool fits(double qty);

// The refusal of a line's quantity with more decimals, naming the line and the
// quantity, in the interface language.
QString refusal(const QString &name, double qty);

// A stock figure (or a movement) in whole thousandths, when it is a whole number of
// them up to float noise; none when it holds a part of a thousandth (a unit factor
// with decimals leaves 0.00025: 0.001 of a box of 0.25), is not finite, or is too
// large for its thousandths to be counted exactly. A stock is a binary sum, and its
// noise grows with the figures it went through rather than with itself (999,980 less
// 999,978.74 leaves 1.2600000000093132), so this takes a ten-millionth of a unit as
// noise, where `fits` takes only a last-bit error.
std::optional<qint64> thousandths(double figure);

// `figure + change` worked in whole thousandths where both are such, converted to the
// double at the end: 999,980 - 999,978.74 gives 1.26 exactly (the double "1.26" reads
// as), where binary gives 1.2600000000093132. In binary where either holds a part of a
// thousandth.
double add(double figure, double change);

// A sum of stock figures worked as `add` works: the figures in whole thousandths are
// counted exactly, whatever their order and number, the others added in binary apart,
// so that one of them does not spoil the rest.
class Sum
{
public:
    void add(double figure);
    double value() const;

private:
    qint64 m_thousandths = 0;
    double m_rest = 0;
};

} // namespace Quantity
