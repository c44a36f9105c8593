#pragma once

#include "models/item_unit.h"
#include "models/line_kind.h"
#include "utils/date_time.h"
#include "utils/fine_amount.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One line of a sales document (sale, return, credit or debit note), or an unsaved
// line of an open sale tab. `price`, `tax` and `discount` are per unit of `unit`;
// `price` and `discount` exclude tax.
struct SellItem
{
    std::optional<QString> id;
    QString item;
    QString category; // the kitchen tickets group lines by it; not sent to the server
    QString name;
    std::optional<QString> nameEn;
    QString unit;
    QString unitName;
    std::optional<QString> unitNameEn;
    double qty = 0;
    double price = 0;
    double tax = 0;
    double discount = 0;
    QString invoiceId; // empty while the line sits in a sale tab
    // Add-on item ids, newest first; returns and notes keep their reason text here.
    QStringList extras;
    int syncStatus = 0;
    QDateTime lastModified = DateTimes::now();
    // The unit variation the line was made from; memory only.
    std::optional<ItemUnit> itemUnit;
    // Memory only, never in a row or server form: tells apart the lines of an open tab
    // (equal lines are equal values); given when the line enters a tab, 0 before.
    quint64 lineKey = 0;

    // Whether the line is an item's or the document's rounding line (RoundingLine), whose
    // figures are the differences it carries, with no rate.
    LineKind kind() const;

    // The line's tax rate in hundredths of a percent: tax ÷ price, worked exactly on the
    // decimals they stand for and rounded once, halves away from zero; 0 without a price
    // (and below 0 where the tax and the price have opposite signs: no tax at it).
    int rateSteps() const;
    // The same rate in percent (rateSteps ÷ 100).
    double taxPerc() const;

    // The line's figures for its quantity (below zero on a return), exact in billionths
    // (FineAmount): its net, quantity × (price − discount) rounded once; its tax, that net
    // at its rate in hundredths of a percent (rateSteps) rounded once; its discount with
    // tax, quantity × discount rounded once and then with its tax at the same rate,
    // rounded once. Every sum of lines (SellItemList) adds these. Throws
    // FineAmount::OutOfRange for a figure that is not finite or beyond the bound of
    // amounts.
    struct Figures
    {
        qint64 thousandths = 0;
        int rateSteps = 0;
        FineAmount::Fine net = 0;
        FineAmount::Fine tax = 0;
        FineAmount::Fine discount = 0;
        FineAmount::Fine value() const { return net + tax; }
    };
    Figures figures() const;
    // A net amount at a rate in hundredths of a percent: its tax, rounded once.
    static FineAmount::Fine taxAt(FineAmount::Fine net, int rateSteps);

    // The figures below are the exact ones written as doubles; a line whose figures cannot
    // be read (not finite, beyond the bound of amounts: it is refused when stored) gives
    // them worked in binary, so that the refusal sees them.
    // Tax per unit after the discount, at the rounded rate.
    double taxAfterDisc() const;
    // Amount of the line, tax included (figures().value()).
    double totalPrice() const;

    // The line's figures a sale holding it bounds (each must be a finite number within
    // AmountLimit for the sale to be stored): its quantity, unit price, tax and
    // discount, quantity × price and its amount with tax (totalPrice).
    std::vector<double> boundedFigures() const;

    // The unit price and the unit discount with their tax at the rounded rate (taxPerc),
    // as the clerk sees and types them.
    double priceWithTax() const;
    double discountWithTax() const;
    // The unit price less its discount, without tax, as the lines table shows it; a line
    // without a discount above 0 shows its price.
    double priceAfterDiscount() const;
    // Sets the unit price and tax from a price with tax at `rate` (percent), split
    // unrounded; no rate above 0: all of it is price.
    void setPriceWithTax(double withTax, double rate);
    // A copy (copyWith) priced `withTax` a unit, split at the line's rounded rate. A line
    // priced 0 has lost its rate: it takes its item's, asked of `itemRate` only then.
    SellItem repricedWithTax(double withTax, const std::function<double()> &itemRate) const;
    // A copy (copyWith) whose unit discount with tax is `withTax`: the discount keeps the
    // part left when the tax at the line's rounded rate is split off.
    SellItem discountedWithTax(double withTax) const;

    QString displayName() const;
    QString unitDisplayName() const;

    // Row of `sales_items`; "invoiceId" is the sale the line is stored under.
    Json toMap(const QString &saleId) const;
    Json toServerUpdate() const;

    static SellItem fromMap(const Json &map);

    // A copy with some per-unit amounts replaced: no id, sync status 0, modified now;
    // the same line key.
    SellItem copyWith(std::optional<double> discount = std::nullopt, std::optional<double> price = std::nullopt,
                      std::optional<double> tax = std::nullopt) const;

    // A fresh key for a line entering a tab (never 0).
    static quint64 nextLineKey();

    // Lines are values: the memory-only key takes no part.
    bool operator==(const SellItem &other) const;
};
