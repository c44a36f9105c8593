/*
 * Carries unit variations between stored rows and the texts of the form, and holds the rules for
 * those texts. fromItemUnit formats the numbers and keeps the whole row in `stored`; toItemUnit
 * reads the texts back, with keptOrRead returning the stored number wherever its text is
 * unchanged. The error functions return a message or an empty string and alter nothing. toItemUnit
 * does not call them and replaces unreadable numbers by fallbacks, so the checks belong before it.
 */
#include "screens/catalog/unit_variation.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "services/helpers/document_support.h"
#include "utils/bson_id.h"
#include "utils/double_actions.h"
#include "utils/string_actions.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

QString generateBarcode(const std::function<quint32()> &draw)
{
    // bounded() excludes its upper limit, so default results run from 9999999999 (draw 0) to
    // 10999999998 (draw 999999999): ten digits for draw 0, eleven for the rest. The sum does not
    // fit 32 bits, hence quint64. A given draw is used as it comes, without a bound.
    const quint64 value = draw ? quint64(draw()) : quint64(QRandomGenerator::securelySeeded().bounded(1000000000u));
    return QString::number(value + 9999999999ULL);
}

UnitVariationData UnitVariationData::newVariation(bool isPrim)
{
    // `stored` stays empty, which makes toItemUnit read every text instead of keeping a stored
    // value.
    UnitVariationData data;
    data.id = BsonId::generate();
    data.isPrim = isPrim;
    data.serialNo = generateBarcode();
    data.conversion = QStringLiteral("1.0");
    data.price = data.minSellPrice = data.purchasePrice = QStringLiteral("0.00");
    return data;
}

QString UnitVariationData::factorText(double factor)
{
    // Every decimal the factor has, at least two: 12 is 12.00, 0.125 stays 0.125.
    QString text = DocFormat::shortest(factor);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Counts the characters after the point. In "12.0" the point is at 2 and one decimal follows,
    // so one zero is added for "12.00"; "0.125" has three and is left alone.
    while (text.size() - point - 1 < 2)
        text += QLatin1Char('0');
    return text;
}

QString UnitVariationData::priceText(double price)
{
    return DoubleActions::formatCurrency(price);
}

UnitVariationData UnitVariationData::fromItemUnit(const ItemUnit &row, const QString &primaryId)
{
    UnitVariationData data;
    Unit unit;
    unit.id = row.unitId;
    unit.name = row.name;
    unit.nameEn = row.nameEn;
    data.unit = unit;
    data.id = row.id;
    // A row without an id is not primary, whatever primaryId holds.
    data.isPrim = row.id && *row.id == primaryId;
    data.serialNo = row.serialNo;
    data.conversion = factorText(row.qty);
    data.price = priceText(row.price);
    data.minSellPrice = priceText(row.minSellPrice);
    data.purchasePrice = priceText(row.purchasePrice);
    data.stored = row;
    return data;
}

ItemUnit UnitVariationData::toItemUnit(const QString &itemId) const
{
    using ItemFormRules::keptOrRead;
    using ItemFormRules::readNumber;
    using ItemFormRules::readPrice;
    ItemUnit row;
    // Starting from the stored row preserves the members that the form does not edit.
    if (stored)
        row = *stored;
    // A stored variation keeps its id, so saving does not give it a new identity.
    row.id = id ? id : std::optional<QString>(BsonId::generate());
    row.item = itemId;
    if (unit) {
        row.unitId = unit->id.value_or(QString());
        row.name = unit->name;
        row.nameEn = unit->nameEn;
    }
    row.serialNo = serialNo.trimmed();
    // Picks one number out of the stored row by member pointer. Without a stored row it yields
    // none, and keptOrRead then reads the text.
    const auto kept = [this](const auto &member) { return stored ? std::optional<double>((*stored).*member) : std::nullopt; };
    // An unreadable factor saves as 1, an unreadable price as 0. The shown text must come from the
    // same function that filled the field, or an untouched field would look edited.
    row.qty = keptOrRead(conversion, stored ? factorText(stored->qty) : QString(), kept(&ItemUnit::qty), readNumber, 1);
    row.price = keptOrRead(price, stored ? priceText(stored->price) : QString(), kept(&ItemUnit::price), readPrice, 0);
    row.minSellPrice = keptOrRead(minSellPrice, stored ? priceText(stored->minSellPrice) : QString(),
                                  kept(&ItemUnit::minSellPrice), readPrice, 0);
    row.purchasePrice = keptOrRead(purchasePrice, stored ? priceText(stored->purchasePrice) : QString(),
                                   kept(&ItemUnit::purchasePrice), readPrice, 0);
    return row;
}

namespace ItemFormRules {

// "1,234.567" becomes "1234.56" and "12a" becomes "12". A trailing point, as in "12.", is kept so
// that decimals can follow. Text that does not begin with a digit, such as ".5" or "-3", gives an
// empty string.
QString filterNumber(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\d+\\.?\\d{0,2}"));
    QString plain = text;
    plain.remove(QLatin1Char(','));
    const auto match = leading.match(plain);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString filterDigits(const QString &text)
{
    QString out;
    // Compares with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> readPrice(const QString &text)
{
    return readNumber(StringActions::unFormatCurrency(text));
}

QString nameError(const QString &name)
{
    return name.trimmed().isEmpty() ? S::t("Field is required", "الحقل مطلوب") : QString();
}

QString taxError(const QString &tax)
{
    if (tax.isEmpty())
        return S::t("Tax % is required", "نسبة الضريبة مطلوبة");
    return readNumber(tax) ? QString() : S::t("Invalid number", "رقم غير صحيح");
}

QString thresholdError(const QString &threshold)
{
    // A blank threshold is allowed. Otherwise it must be a whole number from 0 up: "2.5" fails to
    // convert, and "-1" converts but is refused.
    if (threshold.trimmed().isEmpty())
        return {};
    bool ok = false;
    const qint64 value = threshold.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? QString() : S::t("Invalid threshold", "عتبة غير صالحة");
}

namespace {

// The refusal of a value read from a text that is not finite or above AmountLimit.
QString limitError(std::optional<double> value)
{
    // An unread value gives no message here. A caller that must refuse unreadable text tests for
    // it itself, as stockError does.
    if (!value)
        return {};
    return DocumentSupport::amountRefusal(DocumentSupport::checkAmounts({*value}));
}

} // namespace

QString stockError(const QString &stock)
{
    if (stock.trimmed().isEmpty())
        return {};
    const auto value = readNumber(stock);
    return value ? limitError(value) : S::t("Invalid number", "رقم غير صحيح");
}

QString conversionError(const QString &factor)
{
    if (factor.isEmpty())
        return S::t("Required", "مطلوب");
    const auto value = readNumber(factor);
    // A factor of 0 would move no stock, and one that is not finite any amount.
    if (!value || !std::isfinite(*value) || !(*value > 0))
        return S::t("Invalid", "غير صالح");
    return limitError(value);
}

QString sellPriceError(const QString &price)
{
    if (price.isEmpty())
        return S::t("Required", "مطلوب");
    const auto value = readPrice(price);
    return value ? limitError(value) : S::t("Invalid", "غير صالح");
}

// The limit comes first, then the comparison, which is made only when both prices read. With a
// sell price of 10.00, a minimum of 12.00 is refused and 10.00 passes.
QString minPriceError(const QString &minimum, const QString &sellPrice)
{
    if (minimum.isEmpty())
        return {};
    const auto low = readPrice(minimum);
    if (const QString limit = limitError(low); !limit.isEmpty())
        return limit;
    const auto sell = readPrice(sellPrice);
    if (low && sell && *low > *sell)
        return S::t("Cannot exceed sell price", "لا يمكن أن يتجاوز سعر البيع");
    return {};
}

QString purchasePriceError(const QString &price)
{
    return price.isEmpty() ? QString() : limitError(readPrice(price));
}

double keptOrRead(const QString &text, const QString &shownText, std::optional<double> storedValue,
                  const std::function<std::optional<double>(const QString &)> &read, double fallback)
{
    // Formatting can round, and reading the text back would then change a value nobody edited. If
    // 2.345 is shown as "2.35" and the text is still "2.35", the result is 2.345; "2.40" is read
    // as 2.4. The texts must match exactly, so "2.350" counts as edited.
    if (storedValue && text == shownText)
        return *storedValue;
    return read(text).value_or(fallback);
}

} // namespace ItemFormRules
