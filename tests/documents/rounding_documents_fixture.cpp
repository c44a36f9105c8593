#include "rounding_documents_fixture.h"

#include "sample_documents_fixture.h"

#include "models/buy_item_list.h"
#include "models/rounding_line.h"
#include "models/sell_item_list.h"
#include "utils/fine_amount.h"

namespace RoundingDocuments {

namespace {

SellItem sold(const char *name, double qty, double price, double tax, double discount = 0)
{
    SellItem line;
    line.item = QString::fromLatin1(name).toLower();
    line.name = QString::fromLatin1(name);
    line.nameEn = line.name;
    line.qty = qty;
    line.price = price;
    line.tax = tax;
    line.discount = discount;
    return line;
}

BuyItem bought(const char *name, double qty, double price, double tax)
{
    BuyItem line;
    line.item = QString::fromLatin1(name).toLower();
    line.name = QString::fromLatin1(name);
    line.qty = qty;
    line.price = price;
    line.tax = tax;
    return line;
}

// Differences in whole cents, as most rounding lines carry them.
struct Cents
{
    Money::Cents value = 0, tax = 0, discount = 0;
    RoundingLine::Differences fine() const
    {
        return {FineAmount::ofCents(value), FineAmount::ofCents(tax), FineAmount::ofCents(discount)};
    }
};

// The document of the lines with a rounding line of the differences (a refund's
// positive) stored at `at`, read as the row reader reads it (Sell::addLine), its header
// what they all come to.
Sell sale(const QString &type, QList<SellItem> lines, const Cents &d, qsizetype at = -1)
{
    Sell s = Samples::sell(0, type);
    SellItem rounding = RoundingLine::saleLine(d.fine());
    // A return's lines are stored below zero, its rounding line too.
    if (type == QLatin1String("Return"))
        rounding.qty = -1;
    lines.insert(at < 0 ? lines.size() : at, rounding);
    for (const SellItem &line : lines)
        s.addLine(line);
    const SellItemList::Header header = SellItemList::header(lines);
    s.total = header.total / 100.0;
    s.tax = header.tax / 100.0;
    s.discount = header.discount / 100.0;
    return s;
}

// A purchase return of the lines (stored above zero) with a rounding line of the
// differences and the purchase's discount share, its header below zero.
Buy purchaseReturn(QList<BuyItem> lines, const Cents &d, double discount = 0)
{
    Buy b = Samples::buy(0, QStringLiteral("Return"));
    lines.append(RoundingLine::purchaseLine(d.fine()));
    for (const BuyItem &line : lines)
        b.addLine(line);
    const BuyItemList::Header header = BuyItemList::header(lines, discount, b.type);
    b.total = -header.total;
    b.tax = -header.tax;
    b.discount = -header.discount;
    return b;
}

} // namespace

Sell restAfterNotes()
{
    return restWithLines(0);
}

Sell restWithLines(int count)
{
    QList<SellItem> lines;
    for (int i = 0; i < count; ++i) {
        lines.append(sold("Cup", -1, 1, 0.15));
        lines.last().name = QStringLiteral("Cup %1").arg(i + 1);
    }
    lines.append(sold("Juice", -1, 2.5, 0.375));
    lines.append(sold("Water", -3, 2, 0.3));
    return sale(QStringLiteral("Return"), lines, {-1, -1, 0});
}

Sell discountedReturn()
{
    return sale(QStringLiteral("Return"), {sold("Tea", -2, 10, 1.5, 1), sold("Milk", -1, 4, 0.6)}, {-1, 0, 1});
}

Sell cappedCreditNote()
{
    return sale(QStringLiteral("CreditNote"), {sold("Tea", 3, 1, 0.15)}, {-1, 0, 0});
}

Sell debitNoteRoundingFirst()
{
    return sale(QStringLiteral("DebitNote"), {sold("Water", 3, 0.25, 0.0375)}, {1, 1, 0}, 0);
}

Sell taxOnlyRounding()
{
    return sale(QStringLiteral("Return"), {sold("Water", -1, 2, 0.3)}, {0, 1, 0});
}

Buy purchaseTaxOnlyRounding()
{
    return purchaseReturn({bought("Line 1", 1, 4, 0.6)}, {0, 1, 0});
}

Buy purchaseRest()
{
    return purchaseRestWithLines(0);
}

Buy purchaseRestWithLines(int count)
{
    QList<BuyItem> lines;
    for (int i = 0; i < count; ++i) {
        lines.append(bought("Cup", 1, 1, 0.15));
        lines.last().name = QStringLiteral("Cup %1").arg(i + 1);
    }
    lines.append(bought("Line 1", 3, 4, 0.6));
    lines.append(bought("Line 2", 2, 8, 1.2));
    return purchaseReturn(lines, {-1, -1, 0});
}

Buy discountedPurchaseReturn()
{
    return purchaseReturn({bought("Line 1", 3, 4, 0.6)}, {-1, -1, 0}, 1.2);
}

Buy purchaseReturnRoundedUp()
{
    return purchaseReturn({bought("Line 1", 1, 3.333, 0)}, {2, 0, 0});
}

} // namespace RoundingDocuments
