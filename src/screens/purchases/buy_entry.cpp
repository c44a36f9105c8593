/*
 * Keeps the working state of one purchase between the screen's edits and its saving: lines,
 * supplier and discount text go in, and totals, refusals and the finished Buy come out. A line and
 * its catalog item are joined by a key of item id and unit id, which also finds the line again
 * after its row has moved. The figures are left to BuyItemList and the discount's rules to
 * PurchaseHelper, so this class does no arithmetic of its own beyond raising a quantity. An edit
 * with a bad index leaves the lines as they were.
 */
#include "screens/purchases/buy_entry.h"

#include "l10n/s.h"
#include "models/buy_item_list.h"
#include "models/document_refusals.h"
#include "models/item_unit.h"
#include "models/user.h"
#include "services/helpers/purchase_helper.h"
#include "utils/date_time.h"
#include "utils/string_actions.h"

QString BuyEntry::lineKey(const QString &itemId, const QString &unitId)
{
    return itemId + QLatin1Char('_') + unitId;
}

const Item *BuyEntry::itemOf(const BuyItem &line) const
{
    // The pointer leads into the hash, so it holds only until the next insert or reset; copy the
    // item if it is needed for longer.
    const auto it = m_itemsByKey.constFind(lineKey(line.item, line.unit));
    return it == m_itemsByKey.cend() ? nullptr : &*it;
}

int BuyEntry::indexOfKey(const QString &key) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (keyOf(m_lines[i]) == key)
            return i;
    return -1;
}

int BuyEntry::addItem(const Item &item, const ItemUnit &unit)
{
    const QString itemId = item.id.value_or(QString());
    const QString unitId = unit.id.value_or(QString());
    // A raised line keeps its place: with lines A and B, adding B again answers 1 and does not
    // move B to the top.
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].item == itemId && m_lines[i].unit == unitId) {
            m_lines[i].qty += 1;
            return i;
        }
    }
    // removeLine() leaves the item in the hash, so an item added again after its line was removed
    // replaces the older copy here.
    m_itemsByKey.insert(lineKey(itemId, unitId), item);
    BuyItem line;
    line.item = itemId;
    line.name = item.name;
    line.nameEn = item.nameEn;
    line.unit = unitId;
    line.unitName = unit.name;
    line.unitNameEn = unit.nameEn;
    line.qty = 1.0;
    line.setPriceWithTax(unit.purchasePrice, item.taxPerc);
    line.lastModified = DateTimes::now();
    // Every older line moves down by one, so an index kept from before this call is stale; its key
    // is still good.
    m_lines.prepend(line);
    return 0;
}

bool BuyEntry::changePrice(int index, double price)
{
    // Written as a negation so that NaN, for which each comparison is false, is turned away too.
    if (index < 0 || index >= m_lines.size() || !(price >= 0))
        return false;
    BuyItem &line = m_lines[index];
    // A line priced 0 has lost its rate: its item's rate holds, as on the selling screen.
    const Item *item = itemOf(line);
    BuyItemList::reprice(line, price, item ? item->taxPerc : 0);
    return true;
}

bool BuyEntry::changeQuantity(int index, double qty)
{
    if (index < 0 || index >= m_lines.size() || !(qty > 0))
        return false;
    m_lines[index].qty = qty;
    return true;
}

void BuyEntry::setExpiryDate(int index, const std::optional<QDateTime> &date)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].expiryDate = date;
}

bool BuyEntry::removeLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    m_lines.removeAt(index);
    return true;
}

BuyItemList::Header BuyEntry::header(const QString &type) const
{
    return BuyItemList::header(m_lines, discountAmount(), type);
}

double BuyEntry::netPrice() const
{
    return BuyItemList::totalNet(m_lines);
}

double BuyEntry::rawTax() const
{
    return BuyItemList::totalTax(m_lines);
}

double BuyEntry::taxAmount() const
{
    return header().tax;
}

double BuyEntry::totalPrice() const
{
    return header().total;
}

double BuyEntry::discountAmount() const
{
    return discountOf(m_discountText);
}

namespace {
// The amount a discount text's digits and point make, or none when they do not read.
std::optional<double> readDiscount(const QString &text)
{
    const QString digits = StringActions::unFormatCurrency(text);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // None, not 0, so that a text that does not read can be told from a typed zero.
    if (!ok || !StringActions::isDouble(digits))
        return std::nullopt;
    return value;
}
} // namespace

double BuyEntry::discountOf(const QString &text)
{
    if (text.trimmed().isEmpty() || text == QLatin1String("0.00"))
        return 0;
    // A text that does not read counts as 0, which keeps the totals workable while the field is
    // wrong; discountTextIsValid() is what blocks it.
    return PurchaseHelper::storedDiscount(readDiscount(text).value_or(0));
}

QString BuyEntry::discountRefusal(const QString &text) const
{
    return PurchaseHelper::discountRefusal(m_lines, discountOf(text));
}

bool BuyEntry::discountTextIsValid(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    return !text.contains(QLatin1Char('-')) && readDiscount(text).has_value();
}

QStringList BuyEntry::validationErrors() const
{
    // The order is what the user meets: the screen shows the first entry alone, so the gaps of the
    // whole purchase come before the faults of single lines.
    QStringList out;
    if (m_lines.isEmpty())
        out << S::t("No items in cart", "لا توجد عناصر في السلة");
    if (!m_supplier)
        out << S::t("Please select a supplier", "الرجاء اختيار مورد");
    if (const QString refusal = discountRefusal(m_discountText); !refusal.isEmpty())
        out << refusal;
    // Lines worth less than half a cent are refused as a quantity of 0 is, saying so.
    if (DocumentRefusals::comesToNothing(header().exact.total))
        out << DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Purchase);
    else if (!(totalPrice() > 0))
        out << S::t("Total price must be greater than zero", "يجب أن يكون السعر الإجمالي أكبر من صفر");
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString item = S::t("Item ", "العنصر ") + QString::number(i + 1);
        if (!(m_lines[i].qty > 0))
            out << item + S::t(": Quantity must be greater than zero", ": يجب أن تكون الكمية أكبر من صفر");
        // Negated, so that a price that is not a number blocks saving too.
        if (!(m_lines[i].price >= 0))
            out << item + S::t(": Price cannot be negative", ": لا يمكن أن يكون السعر سالبًا");
    }
    return out;
}

Buy BuyEntry::buildPurchase(const QString &type, const User &user, const QDateTime &now) const
{
    Buy purchase;
    purchase.createdAt = now;
    purchase.lastModified = now;
    if (m_supplier) {
        purchase.supplier = m_supplier->id.value_or(QString());
        purchase.supplierName = m_supplier->name;
        purchase.supplierTaxNo = m_supplier->taxNo;
    }
    purchase.user = user.id.value_or(QString());
    purchase.userName = user.name;
    purchase.type = type;
    // One header supplies tax, total and both payment parts, so the stored figures belong
    // together.
    const BuyItemList::Header figures = header(type);
    purchase.cash = figures.cash;
    purchase.ePayment = figures.ePayment;
    purchase.tax = figures.tax;
    purchase.discount = discountAmount();
    purchase.total = figures.total;
    purchase.items = m_lines;
    return purchase;
}

void BuyEntry::reset()
{
    // The held scans are not touched, so codes waiting for a dialog to close still become lines
    // after a reset.
    m_lines.clear();
    m_supplier.reset();
    m_discountText = QStringLiteral("0.00");
    m_itemsByKey.clear();
}
