#include "documents/sale_paper.h"

#include "documents/doc_format.h"
#include "models/sell.h"
#include "models/sell_item.h"
#include "models/sell_item_list.h"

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
    const double lines = SellItemList::totalDisc(sell.items);
    return signedAmount(sell.type, lines != 0 ? lines : sell.discount);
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

QString lineName(const SellItem &line, const QString &type, bool arabic, bool unit)
{
    const bool adjusts = isAdjustment(type);
    const bool withUnit = unit && !line.unitName.isEmpty();
    if (!adjusts && !withUnit)
        return line.name;
    const QString name = adjusts ? plainName(line.name) : line.name;
    QString out = DocFormat::isolate(name);
    if (adjusts)
        out += QLatin1Char(' ')
               + (arabic ? QChar(0x2067) + QStringLiteral("(تعديل سعر)") : QChar(0x2066) + QStringLiteral("(price adjustment)"))
               + QChar(0x2069);
    if (withUnit)
        out += QLatin1Char(' ') + DocFormat::isolate(QLatin1Char('(') + line.unitName + QLatin1Char(')'));
    return out;
}

bool nameIsRightToLeft(const SellItem &line)
{
    return line.name.isRightToLeft();
}

} // namespace SalePaper
