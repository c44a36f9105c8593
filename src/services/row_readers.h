#pragma once

#include "models/account.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/fields.h"
#include "models/item.h"
#include "models/sell.h"
#include "models/session.h"

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

class Statement;

// Records read straight from the typed columns of a statement's current row, for
// lists read in bulk; each gives what the record's fromMap gives for the same row.
//
// A reader refuses a row (RecordFormatError) that fromMap refuses, and a row of items,
// units, sales, purchases, their lines or vouchers holding an amount or quantity that is
// not finite or lies beyond AmountLimit (a row a plain SQLite client wrote: the program
// stores none). Lists, searches and reports read their rows through readOrSkip(), which
// leaves such a row out and shows the others. A value the store could not give (SQLite
// had no memory for it) is no refused row: the statement's DatabaseError reaches the
// caller, and nothing reads the field as missing.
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

// The record as read, refused (RecordFormatError) when one of its amounts or quantities
// is not finite or lies beyond AmountLimit::kMax: what the readers above add to fromMap.
Item bounded(Item record);
ItemUnit bounded(ItemUnit record);
Sell bounded(Sell record);
SellItem bounded(SellItem record);
Buy bounded(Buy record);
BuyItem bounded(BuyItem record);
Bond bounded(Bond record);

// Notes a row left out of a list, search or report: the first time this run meets the
// row as it stands, the console says "Error reading <what> <id>: <reason>"; later meetings
// say nothing (a search meets it again at every key typed). Safe on any thread.
void noteSkipped(const Statement &statement, std::string_view what, const char *reason);

// The record `read` gives for the statement's current row, or none when it refuses the
// row (noted by noteSkipped(), `what` naming the record: "sale", "purchase line").
template<typename Read>
auto readOrSkip(const Statement &statement, std::string_view what, Read &&read)
    -> std::optional<std::invoke_result_t<Read, const Statement &>>
{
    try {
        return read(statement);
    } catch (const RecordFormatError &e) {
        noteSkipped(statement, what, e.what());
        return std::nullopt;
    }
}

} // namespace RowReaders
