/*
 * Holds one open sale: its lines, customer and invoice discount text, with totals worked out from
 * the lines on each call. An invoice discount is spread into the lines themselves, so the tab
 * keeps a copy of them from before the spread and starts from it again whenever the discount is
 * retyped. Every edit of the lines drops that copy, which makes the lines as they then stand the
 * base for the next discount. Line keys, unlike indexes, still find a line after others are added
 * or removed.
 */
#include "models/sell_tab.h"

#include "l10n/language.h"
#include "l10n/s.h"
#include "models/document_refusals.h"
#include "models/fields.h"
#include "models/invoice_discount.h"
#include "models/item.h"
#include "models/sell_item_list.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"

#include <QSet>
#include <cmath>
#include <stdexcept>

namespace {
const QString zeroDiscount = QStringLiteral("0.00");

// Quantities at or below 0 are refused; NaN is not.
bool notPositive(double qty) { return qty <= 0; }

// A cleaned-up text read as a real; none when it is not a finite number.
std::optional<double> readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text counts as no discount, not as unreadable.
    if (trimmed.isEmpty() || trimmed == zeroDiscount)
        return 0.0;
    // Commas and spaces go wherever they stand, so "1,250.5" reads as 1250.5.
    QString cleaned = trimmed;
    cleaned.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    const auto value = Fields::parseDouble(cleaned.toStdString());
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Lines worth something that round to 0.00 (DocumentRefusals::comesToNothing); lines
// whose figures cannot be read are refused by their own checks.
bool comesToNothing(const QList<SellItem> &lines)
{
    try {
        return DocumentRefusals::comesToNothing(SellItemList::sums(lines).value);
    } catch (const FineAmount::OutOfRange &) {
        // False here means only that this check has no objection; it does not make the lines
        // acceptable.
        return false;
    }
}
} // namespace

SellTab::SellTab(const QString &id, const QString &name, const QList<SellItem> &sellItems)
    : m_id(id.trimmed())
{
    if (m_id.isEmpty())
        throw std::invalid_argument("Tab ID cannot be empty");
    m_name = checkedName(name);
    m_lines = sellItems;
    m_discountText = zeroDiscount;
    m_createdAt = DateTimes::now();
    m_lastModified = m_createdAt;
}

QString SellTab::checkedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Untitled Tab");
    // The length is taken after trimming and in UTF-16 units; exactly 50 passes.
    if (trimmed.size() > 50)
        throw std::invalid_argument("Tab name cannot exceed 50 characters");
    return trimmed;
}

void SellTab::setName(const QString &name)
{
    m_name = checkedName(name);
    updateLastModified();
}

void SellTab::addItem(const SellItem &line)
{
    // Checked before anything changes, so a refused line leaves the tab as it was.
    if (notPositive(line.qty))
        throw std::invalid_argument("Item quantity must be positive");
    m_linesBeforeDiscount.reset();
    m_lines.prepend(line);
    // The search starts at 1 because the new line already sits at 0 and would find itself. A key
    // already in use is replaced on the newcomer, and the older line keeps its own.
    if (m_lines.front().lineKey == 0 || indexOfKey(m_lines.front().lineKey, 1) >= 0)
        m_lines.front().lineKey = SellItem::nextLineKey();
    updateLastModified();
}

qsizetype SellTab::addUnit(const Item &item, const ItemUnit &unit)
{
    if (!item.id || !unit.id)
        throw std::invalid_argument("item without id");
    // Lines match on item and unit alone; price and extras are not compared, so a repriced line
    // also takes the additional unit. The first match from the top wins.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].item == *item.id && m_lines[i].unit == *unit.id) {
            updateQuantity(i, m_lines[i].qty + 1);
            return i;
        }
    }
    SellItem line;
    line.item = *item.id;
    // An item without a category is sold under the category "".
    line.category = item.category.value_or(QString());
    line.name = item.name;
    line.nameEn = item.nameEn;
    line.unit = *unit.id;
    line.unitName = unit.name;
    line.unitNameEn = unit.nameEn;
    line.itemUnit = unit;
    line.qty = 1;
    line.discount = 0;
    line.invoiceId = QString();
    // The unit's price includes tax: 11.50 at 15% becomes a price of 10.00 and a tax of 1.50.
    line.setPriceWithTax(unit.price, item.taxPerc);
    addItem(line);
    // addItem puts new lines first, hence index 0.
    return 0;
}

void SellTab::updateQuantity(qsizetype index, double qty)
{
    // A bad index throws here, whereas updateItem and removeItem return false for one.
    if (index < 0 || index >= m_lines.size())
        throw std::invalid_argument("Invalid item index");
    if (notPositive(qty))
        throw std::invalid_argument("Quantity must be positive");
    m_linesBeforeDiscount.reset();
    m_lines[index].qty = qty;
    updateLastModified();
}

bool SellTab::updateItem(qsizetype index, const SellItem &line)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    if (notPositive(line.qty))
        throw std::invalid_argument("Updated item quantity must be positive");
    m_linesBeforeDiscount.reset();
    // Read before the line is overwritten: a replacement without a key inherits this one, so
    // whoever holds the key still finds the line.
    const quint64 key = m_lines[index].lineKey;
    m_lines[index] = line;
    if (line.lineKey == 0)
        m_lines[index].lineKey = key;
    updateLastModified();
    return true;
}

bool SellTab::removeItem(qsizetype index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    m_linesBeforeDiscount.reset();
    m_lines.removeAt(index);
    updateLastModified();
    return true;
}

void SellTab::replaceAllItems(const QList<SellItem> &lines)
{
    // The whole list is checked first, so one bad quantity leaves the old lines in place.
    for (const SellItem &line : lines) {
        if (notPositive(line.qty))
            throw std::invalid_argument("All item quantities must be positive");
    }
    m_linesBeforeDiscount.reset();
    m_lines = lines;
    // Every line keeps or gets a key of its own.
    QSet<quint64> seen;
    // Of several lines sharing a key, the first keeps it and the later ones get fresh keys.
    for (SellItem &line : m_lines) {
        if (line.lineKey == 0 || seen.contains(line.lineKey))
            line.lineKey = SellItem::nextLineKey();
        seen.insert(line.lineKey);
    }
    updateLastModified();
}

qsizetype SellTab::indexOfKey(quint64 key, qsizetype from) const
{
    // 0 marks a line without a key, so it must never match one.
    if (key == 0)
        return -1;
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        if (m_lines[i].lineKey == key)
            return i;
    }
    return -1;
}

void SellTab::clearItems()
{
    m_linesBeforeDiscount.reset();
    m_lines.clear();
    updateLastModified();
}

void SellTab::setCustomer(const std::optional<Account> &customer)
{
    m_customer = customer;
    updateLastModified();
}

void SellTab::setDiscountText(const QString &text)
{
    // Setting the same text again leaves the modification time alone.
    if (text == m_discountText)
        return;
    // Only the text is stored here; spreading it over the lines is applyInvoiceDiscount's work.
    m_discountText = text;
    updateLastModified();
}

void SellTab::applyInvoiceDiscount(const QString &text)
{
    // The copy is taken once and reused until a line is edited, so typing 5 and then 10 discounts
    // the original lines by 10 instead of adding 10 to lines already reduced by 5.
    if (!m_linesBeforeDiscount)
        m_linesBeforeDiscount = m_lines;
    const QList<SellItem> &before = *m_linesBeforeDiscount;
    const std::optional<double> amount = text.trimmed().isEmpty() ? std::optional<double>(0.0) : InvoiceDiscount::read(text);
    // A refused amount changes nothing: the field shows why, the lines and totals stay.
    const bool taken = amount && *amount >= 0 && InvoiceDiscount::isValid(text, SellItemList::totalAllowedDisc(before));
    // The spread lines keep their keys, so a dialog's answer still finds its line.
    m_lines = taken ? InvoiceDiscount::spread(before, *amount) : before;
    // The text is kept even when refused, while the lines go back to their undiscounted state.
    m_discountText = text;
    updateLastModified();
}

void SellTab::updateLastModified()
{
    m_lastModified = DateTimes::now();
}

double SellTab::totalPrice() const { return SellItemList::totalInvoice(m_lines); }
double SellTab::taxAmount() const { return SellItemList::totalTax(m_lines); }
double SellTab::netPrice() const { return SellItemList::totalNet(m_lines); }

double SellTab::discountAmount() const
{
    // Text that cannot be read counts as 0, so by itself it does not make hasDiscount or
    // hasChanges true.
    return readAmount(m_discountText).value_or(0.0);
}

bool SellTab::hasDiscount() const
{
    return discountAmount() != 0;
}

bool SellTab::hasChanges() const
{
    return !m_lines.isEmpty() || m_customer.has_value() || hasDiscount();
}

bool SellTab::isValidForCheckout() const
{
    if (m_lines.isEmpty())
        return false;
    // Written as a negated comparison so that a NaN total fails too; the line checks below do the
    // same, which matters because notPositive lets a NaN quantity in. A line priced 0 passes as
    // long as the total is above 0.
    if (!(totalPrice() > 0))
        return false;
    for (const SellItem &line : m_lines) {
        if (!(line.qty > 0) || !(line.price >= 0))
            return false;
    }
    return !comesToNothing(m_lines);
}

QStringList SellTab::validationErrors() const
{
    const bool arabic = Language::isArabic();
    QStringList errors;
    if (m_lines.isEmpty())
        errors.append(arabic ? QStringLiteral("لا توجد عناصر في السلة") : QStringLiteral("No items in cart"));
    // An empty tab totals 0 and so reports this error as well as the one above. The rounding
    // message comes only for a total that is above 0.
    if (totalPrice() <= 0)
        errors.append(arabic ? QStringLiteral("يجب أن يكون السعر الإجمالي أكبر من الصفر")
                             : QStringLiteral("Total price must be greater than zero"));
    else if (comesToNothing(m_lines))
        errors.append(DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Sale));
    return errors;
}

QString SellTab::displayName() const
{
    // A tab still under the name it was opened with reads it in the interface's language.
    if (m_name == QLatin1String("Sell") || m_name == QStringLiteral("بيع"))
        return S::t("Sell", "بيع");
    // Up to 20 UTF-16 units are shown whole; longer names become 17 plus three dots, again 20, or
    // 19 when half a surrogate pair is dropped.
    if (m_name.size() < 21)
        return m_name;
    QString head = m_name.left(17);
    // Never cut a character written as a surrogate pair in half.
    if (head.back().isHighSurrogate())
        head.chop(1);
    return head + QStringLiteral("...");
}

Json SellTab::toJson() const
{
    Json m = Json::object();
    m["id"] = ss(m_id);
    m["name"] = ss(m_name);
    Json lines = Json::array();
    // The lines are written as they stand, with any spread discount in them; the copy from before
    // the discount is not written.
    for (const SellItem &line : m_lines)
        lines.push_back(line.toMap(QString()));
    m["sellItems"] = std::move(lines);
    m["customer"] = m_customer ? m_customer->toMap() : Json(nullptr);
    m["discount"] = ss(m_discountText);
    m["createdAt"] = Fields::dateText(m_createdAt);
    m["lastModified"] = Fields::dateText(m_lastModified);
    m["isActive"] = m_isActive;
    m["isLocked"] = m_isLocked;
    return m;
}

QString SellTab::toString() const
{
    // One arg call fills all the places in a single pass, so a "%1" inside a tab or customer name
    // is not replaced in turn.
    return QStringLiteral("SellTab(id: %1, name: %2, items: %3, customer: %4, total: $%5)")
        .arg(m_id, m_name, QString::number(m_lines.size()),
             m_customer ? m_customer->name : QStringLiteral("None"),
             DoubleActions::toFixed(totalPrice(), 2));
}
