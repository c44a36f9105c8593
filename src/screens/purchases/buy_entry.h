#pragma once

#include "models/account.h"
#include "models/buy.h"
#include "models/buy_item_list.h"
#include "models/item.h"
#include "models/item_unit.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <utility>

struct User;

// The purchase being entered on the purchase screen: its lines (newest first, one per
// item and unit variation), supplier and discount text, the catalog item behind each
// line, the totals and what blocks saving. Nothing here is stored; the screen hands
// buildPurchase() to the purchase helper.
class BuyEntry
{
public:
    // The item's id, "_" and the unit variation's id.
    static QString lineKey(const QString &itemId, const QString &unitId);

    const QList<BuyItem> &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The catalog item a line was made from, or null.
    const Item *itemOf(const BuyItem &line) const;
    // The key of a line, and the index of the line with a key (-1 when none has it).
    static QString keyOf(const BuyItem &line) { return lineKey(line.item, line.unit); }
    int indexOfKey(const QString &key) const;

    // One more of the unit variation: the line with its key rises by 1 (price, tax and
    // expiry kept), or a new line of 1 at the variation's purchase price goes on top.
    // Answers the line's index.
    int addItem(const Item &item, const ItemUnit &unit);
    // A net unit price of 0 or more: the tax follows at the line's rate, or at its
    // item's rate when the line's price was 0. A negative price changes nothing.
    bool changePrice(int index, double price);
    // A quantity above 0; anything else changes nothing.
    bool changeQuantity(int index, double qty);
    void setExpiryDate(int index, const std::optional<QDateTime> &date);
    bool removeLine(int index);

    const std::optional<Account> &supplier() const { return m_supplier; }
    void setSupplier(const std::optional<Account> &supplier) { m_supplier = supplier; }
    const QString &discountText() const { return m_discountText; }
    void setDiscountText(const QString &text) { m_discountText = text; }

    // The purchase's header for a payment type, worked out afresh each time from the
    // lines and the discount text by the purchase arithmetic (BuyItemList::header), as the
    // purchase helper checks it; nothing is rounded. A discount above the net amount
    // (which blocks saving) counts as the whole net amount here.
    BuyItemList::Header header(const QString &type = QString()) const;
    double netPrice() const;
    double rawTax() const;
    double taxAmount() const;
    double totalPrice() const;
    // The discount typed (discountOf the text): the figure a purchase stores.
    double discountAmount() const;

    // Whether a discount text may be saved: empty or blank, or an amount that is not
    // negative and whose digits and point read as a number.
    static bool discountTextIsValid(const QString &text);
    // The one reading of a discount text: the amount its digits and point make, to the
    // cent as a purchase stores it (PurchaseHelper::storedDiscount); 0 for an empty text,
    // "0.00" (no discount) or a text that does not read.
    static double discountOf(const QString &text);
    // Why the purchase helper would refuse the discount a text reads as (discountOf) on
    // these lines, in the interface language ("The discount cannot be more than the total
    // net (250.00)"); empty while it stands.
    QString discountRefusal(const QString &text) const;

    // Codes scanned while a dialog was open over the screen, in the order scanned: each
    // becomes a line once the dialog has closed.
    const QStringList &heldScans() const { return m_heldScans; }
    void holdScan(const QString &code) { m_heldScans.append(code); }
    QStringList takeHeldScans() { return std::exchange(m_heldScans, {}); }

    // What blocks saving, in order, in the interface language: no lines, no supplier, a
    // discount the purchase helper refuses, a total of 0 or less, then each line's
    // quantity and price. Saving is allowed when it is empty.
    QStringList validationErrors() const;
    bool isValidForTransaction() const { return validationErrors().isEmpty(); }

    // The purchase to store for a payment type: its own copy of the lines, the discount
    // typed and the rest of its header (the total split between the payment's parts).
    Buy buildPurchase(const QString &type, const User &user, const QDateTime &now) const;
    void reset();

private:
    QList<BuyItem> m_lines;
    QHash<QString, Item> m_itemsByKey;
    std::optional<Account> m_supplier;
    QString m_discountText = QStringLiteral("0.00");
    QStringList m_heldScans;
};
