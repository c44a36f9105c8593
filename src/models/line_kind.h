#pragma once

#include "utils/fine_amount.h"

#include <QList>

#include <optional>
#include <utility>

// What a line of a sales or purchase document is: a line of the catalog (goods or a
// service; a sale line carries its add-ons in its price and extras), or the document's
// rounding line, which carries what its lines do not come to and is no item (the reserved
// service, RoundingLine). A line's kind is told by its model from the item its row names.
enum class LineKind { Item, Rounding };

// A document's lines kept apart by kind: its item lines (`items`, which never hold the
// rounding line, so a reader of items cannot count it as one) and its one rounding line.
// Sell and Buy hold their lines through these.
namespace DocumentLines {

// Two figures of rounding lines added exactly (in binary where either cannot be read: such
// a document is refused by the checks that read it).
inline double sumOfRoundings(double a, double b)
{
    try {
        return FineAmount::toDouble(FineAmount::of(a) + FineAmount::of(b));
    } catch (const FineAmount::OutOfRange &) {
        return a + b;
    }
}

// Puts `line` where its kind says: among the item lines, or as the rounding line. The
// services write one rounding line a document; a document stored with more (a recovery
// stores the lines as the server lists them) keeps their sum on one, so no money is lost.
template <typename Line> void add(QList<Line> &items, std::optional<Line> &rounding, Line line)
{
    if (line.kind() != LineKind::Rounding) {
        items.append(std::move(line));
        return;
    }
    if (!rounding) {
        rounding = std::move(line);
        return;
    }
    rounding->price = sumOfRoundings(rounding->price, line.price);
    rounding->tax = sumOfRoundings(rounding->tax, line.tax);
    if constexpr (requires { line.discount; })
        rounding->discount = sumOfRoundings(rounding->discount, line.discount);
}

// Every line as a document stores and sends them: the item lines, then the rounding line.
template <typename Line> QList<Line> all(const QList<Line> &items, const std::optional<Line> &rounding)
{
    if (!rounding)
        return items;
    QList<Line> out = items;
    out.append(*rounding);
    return out;
}

} // namespace DocumentLines
