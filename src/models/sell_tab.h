#pragma once

#include "models/account.h"
#include "models/sell_item.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

struct Item;

// One open cart of the selling screen: its unsaved lines (newest first), the chosen
// customer and the invoice-discount text the cashier typed. Memory only.
// Argument errors are thrown as std::invalid_argument with the texts below.
class SellTab
{
public:
    // Trims the id ("Tab ID cannot be empty") and the name (blank gives
    // "Untitled Tab"; longer than 50: "Tab name cannot exceed 50 characters").
    SellTab(const QString &id, const QString &name, const QList<SellItem> &sellItems = {});

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    // Same rules as the constructor's name.
    void setName(const QString &name);

    // A copy: take a line out of it by value, as a reference into it dies with the copy.
    QList<SellItem> sellItems() const { return m_lines; }
    qsizetype itemCount() const { return m_lines.size(); }

    // Inserts at the front with a fresh line key ("Item quantity must be positive").
    void addItem(const SellItem &line);
    // One more of the item's unit variation, as the selling screen adds it: its line rises
    // by 1, or a new line of 1 goes on top, at the unit's price with tax split at the
    // item's rate, no discount. Answers the line's index; throws std::invalid_argument
    // for an item or unit without an id.
    qsizetype addUnit(const Item &item, const ItemUnit &unit);
    // "Invalid item index", "Quantity must be positive".
    void updateQuantity(qsizetype index, double qty);
    // False for an index outside the list ("Updated item quantity must be positive").
    bool updateItem(qsizetype index, const SellItem &line);
    bool removeItem(qsizetype index);
    // "All item quantities must be positive"; the old lines stay on failure.
    // Lines without a key (or repeating one) get a fresh key.
    void replaceAllItems(const QList<SellItem> &lines);
    // The index of the line with this key (from `from` on), or -1.
    qsizetype indexOfKey(quint64 key, qsizetype from = 0) const;
    void clearItems();

    const std::optional<Account> &customer() const { return m_customer; }
    void setCustomer(const std::optional<Account> &customer);

    // The text bound to the screen's discount field; every change sets lastModified.
    QString discountText() const { return m_discountText; }
    void setDiscountText(const QString &text);
    // An invoice discount typed for the tab: the text is kept as typed, and its amount
    // (tax included) is spread over the lines as they stood before the typing began
    // (InvoiceDiscount::spread). A text that does not read as an amount, or one above
    // what the lines allow (SellItemList::totalAllowedDisc), leaves those lines as they
    // stood; an empty text takes the discount off as 0 does. Any other change of the
    // lines ends the typing: the next discount starts from the lines as they are then.
    void applyInvoiceDiscount(const QString &text);

    // Codes scanned at the tab while a dialog was open over it, in the order scanned: each
    // becomes a line of the tab once the dialog has closed.
    QStringList heldScans() const { return m_heldScans; }
    void holdScan(const QString &code) { m_heldScans.append(code); }
    QStringList takeHeldScans() { return std::exchange(m_heldScans, {}); }

    QDateTime createdAt() const { return m_createdAt; }
    QDateTime lastModified() const { return m_lastModified; }
    void updateLastModified();

    bool isActive() const { return m_isActive; }
    void setActive(bool active) { m_isActive = active; }
    bool isLocked() const { return m_isLocked; }

    double totalPrice() const;
    double taxAmount() const;
    double netPrice() const;
    // The discount text as a number (0 when blank, "0.00" or not a number).
    double discountAmount() const;

    bool hasDiscount() const;
    bool hasChanges() const;
    // Lines to sell, each above 0 in quantity and not below 0 in price, and a total
    // above 0 that does not round to 0.00 (DocumentRefusals::comesToNothing); the
    // errors say what is missing, in the interface language.
    bool isValidForCheckout() const;
    QStringList validationErrors() const;

    // The name shortened for the tab strip.
    QString displayName() const;

    Json toJson() const;
    QString toString() const;

    // Tabs are the same tab when their ids are equal.
    bool operator==(const SellTab &other) const { return m_id == other.m_id; }

private:
    static QString checkedName(const QString &name);

    QString m_id;
    QString m_name;
    QList<SellItem> m_lines;
    // The lines before the invoice discount being typed, while it is typed.
    std::optional<QList<SellItem>> m_linesBeforeDiscount;
    std::optional<Account> m_customer;
    QString m_discountText;
    QStringList m_heldScans;
    QDateTime m_createdAt;
    QDateTime m_lastModified;
    bool m_isActive = false;
    bool m_isLocked = false;
};
