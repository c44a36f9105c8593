#pragma once

#include "models/item_unit.h"
#include "models/unit.h"

#include <QString>

#include <functional>
#include <optional>

// The random serial number of a new variation: a draw from 0 to 999,999,999 plus
// 9,999,999,999, as decimal digits. The draw can be given (tests); by default it comes
// from a fresh generator.
QString generateBarcode(const std::function<quint32()> &draw = {});

// One unit variation of the item form while it is edited, as the texts of its fields.
struct UnitVariationData
{
    std::optional<QString> id;
    bool isPrim = false;
    std::optional<Unit> unit;
    QString serialNo;
    QString conversion;
    QString price;
    QString minSellPrice;
    QString purchasePrice;
    // The stored row the variation was read from: a text left as shown saves its value.
    std::optional<ItemUnit> stored;

    // A variation not yet stored: fresh id and serial, factor "1.0", prices "0.00", no unit.
    static UnitVariationData newVariation(bool isPrim = false);
    // A stored row; the unit is made from the names copied into the row.
    static UnitVariationData fromItemUnit(const ItemUnit &row, const QString &primaryId);
    // The row to store for the item (the variation needs a unit).
    ItemUnit toItemUnit(const QString &itemId) const;

    // The texts as the form shows a stored row.
    static QString factorText(double factor);
    static QString priceText(double price);
};

// The rules of the item form's fields.
namespace ItemFormRules {

// The leading part of a typed number that the numeric fields keep: digits, then at most
// one point and two decimals (grouping commas are dropped first).
QString filterNumber(const QString &text);
// Digits only.
QString filterDigits(const QString &text);
// A price text read back: every character but digits and "." removed; none when it
// does not read.
std::optional<double> readPrice(const QString &text);
// A plain number text; none when it does not read.
std::optional<double> readNumber(const QString &text);

// The messages of the checks (active language); empty when the text passes. An amount
// or quantity above AmountLimit gets the helpers' refusal (amountLimitText).
QString nameError(const QString &name);
QString taxError(const QString &tax);
QString thresholdError(const QString &threshold);
QString stockError(const QString &stock);
QString conversionError(const QString &factor);
QString sellPriceError(const QString &price);
QString minPriceError(const QString &minimum, const QString &sellPrice);
QString purchasePriceError(const QString &price);

// The value a text saves: the stored value when the text is the one shown for it,
// otherwise the text read (fallback when it does not read).
double keptOrRead(const QString &text, const QString &shownText, std::optional<double> storedValue,
                  const std::function<std::optional<double>(const QString &)> &read, double fallback);

} // namespace ItemFormRules
