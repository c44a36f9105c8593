#pragma once

#include "models/account.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/item.h"
#include "models/sell.h"
#include "models/session.h"

#include <array>

class Statement;

// Records read straight from the typed columns of a statement's current row, for
// lists read in bulk; each gives what the record's fromMap gives for the same row.
namespace RowReaders {

// The current row of a `SELECT * FROM sales` statement, by position in the declared
// column order (a statement with other columns is read by name); without lines.
Sell sell(const Statement &statement);
// The current row of a `SELECT * FROM sales_items` statement; the same fallback.
SellItem sellItem(const Statement &statement);

// The current row of a `SELECT * FROM items` statement, without units, and of one
// of item_units; the same fallback.
Item item(const Statement &statement);
ItemUnit itemUnit(const Statement &statement);

// The current row of `SELECT *` from accounts, bonds, purchases (without lines),
// purchases_items and sessions; the same fallback.
Account account(const Statement &statement);
Bond bond(const Statement &statement);
Buy buy(const Statement &statement);
BuyItem buyItem(const Statement &statement);
Session session(const Statement &statement);

// The declared column orders the readers read by position.
inline constexpr std::array<const char *, 17> itemColumns = {
    "id", "name", "nameEn", "taxPerc", "price", "type", "unit", "image", "category", "categoryName", "qty",
    "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex", "syncStatus",
    "lastModified"};
inline constexpr std::array<const char *, 12> itemUnitColumns = {
    "id", "item", "unitId", "name", "nameEn", "serialNo", "price", "minSellPrice", "qty", "purchasePrice",
    "syncStatus", "lastModified"};
inline constexpr std::array<const char *, 16> accountColumns = {
    "id", "name", "accountNo", "isGeneral", "isPrimary", "type", "subType", "phone", "balance", "creditLimit",
    "relatedTo", "taxNo", "parentNo", "address", "syncStatus", "lastModified"};
inline constexpr std::array<const char *, 14> bondColumns = {
    "id", "serialNo", "fromAccount", "fromName", "toAccount", "toName", "user", "userName", "type", "price",
    "note", "createdAt", "syncStatus", "lastModified"};
inline constexpr std::array<const char *, 17> buyColumns = {
    "id", "invoiceId", "supplier", "supplierName", "supplierTaxNo", "user", "userName", "invoiceNo", "type",
    "cash", "ePayment", "tax", "discount", "total", "createdAt", "syncStatus", "lastModified"};
inline constexpr std::array<const char *, 14> buyItemColumns = {
    "id", "item", "unit", "unitName", "unitNameEn", "name", "nameEn", "qty", "price", "tax", "invoiceId",
    "syncStatus", "lastModified", "expiryDate"};
inline constexpr std::array<const char *, 16> sellItemColumns = {
    "id", "item", "category", "unit", "unitName", "unitNameEn", "name", "nameEn", "qty", "price", "tax", "discount",
    "invoiceId", "extras", "syncStatus", "lastModified"};
inline constexpr std::array<const char *, 7> sessionColumns = {
    "id", "user", "userName", "started", "finished", "syncStatus", "lastModified"};

} // namespace RowReaders
