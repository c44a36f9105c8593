#pragma once

#include "services/helpers/filter.h"

#include "utils/date_range.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class Database;

// The filters the screens ask for by name: each gives the clause and its arguments, so
// no screen spells a clause of its own. User text only ever travels in the arguments, and
// is searched without its control characters (PlainText::clean): "as typed" below means
// that text.
namespace Filters {

// Accounts

// The accounts directly under `parentNo` (the accounts tree's children).
Filter accountsUnder(const QString &parentNo);
// The account numbered `accountNo`.
Filter accountNumbered(const QString &accountNo);
// The employees (the salary accounts under 511) whose name or identity card number holds
// the text as typed; every employee for an empty text.
Filter employeesMatching(const QString &text);
// The customers or suppliers of a group (none without a group account: no row), with a
// text: those whose number or name holds it or whose phone or tax number is it.
Filter contactsMatching(const std::optional<QString> &groupNo, const QString &text);
// The accounts directly under `parentNo` whose number, name, phone or tax number holds
// `text` as typed (all of them for an empty text).
Filter accountsUnderMatching(const QString &parentNo, const QString &text);
// The accounts that are not main accounts whose number, name, phone or tax number holds
// `text` as typed (all of them for an empty text).
Filter subAccountsMatching(const QString &text);
// The vouchers that credit or debit the account `accountId` from `from` up to, not
// including, `to`.
Filter vouchersOfAccount(const QString &accountId, const QDateTime &from, const QDateTime &to);

// Items and the catalog

// The items of one type ("item", "service", "add", ...).
Filter itemsOfType(const QString &type);
// The items of one category.
Filter itemsInCategory(const QString &categoryId);
// The items of one type whose name, English name or category name holds the text as
// typed, found through the store's search index where it serves; all of the type for an
// empty text.
Filter itemsOfTypeMatching(const QString &type, const QString &text, Database *store);
// The items of one category matched as itemsOfTypeMatching matches.
Filter itemsInCategoryMatching(const QString &categoryId, const QString &text, Database *store);
// The rows (categories, units) whose name or English name holds the text as typed; every
// row for an empty text.
Filter namesMatching(const QString &text);
// The categories matching namesMatching(text), of one type when one is given.
Filter categoriesMatching(const QString &text, const std::optional<QString> &type);

// Documents, sessions and periods

// The documents (sales, purchases, vouchers) of a document list: those where any of the
// columns holds the text as typed (spaces count), of the stored type when one is given,
// and made on the days of the range (from the first day's start to the end of the last;
// a range without a last day is its first day).
Filter documentsMatching(const QString &text, const QStringList &columns, const std::optional<QString> &type,
                         const std::optional<DateRange> &range);
// The rows of documentsMatching(), found through the search index of `table` in `store`
// where it serves the text (TextSearch::narrowed).
Filter documentsFound(Database *store, const std::string &table, const QString &text, const QStringList &columns,
                      const std::optional<QString> &type, const std::optional<DateRange> &range);
// The item with the id `itemId` (none for an empty id).
Filter itemWithId(const QString &itemId);
// The categories of goods: neither the services' nor the additions' category.
Filter goodsCategories();
// The categories of goods an import has not marked replaced, and the category
// `keptId` whatever its mark (an item's own category stays offered).
Filter goodsCategoriesOfferedKeeping(const QString &keptId);
// The units an import has not marked replaced.
Filter offeredUnits();
// The unit variations of the item `itemId` an import has not marked replaced.
Filter offeredUnitsOfItem(const QString &itemId);
// The unit variations, replaced ones too, whose barcode is `serialNo`.
Filter unitsWithSerial(const QString &serialNo);

// Documents, sessions and periods

// The rows created from `first` to `last`, both moments included.
Filter createdBetween(const QDateTime &first, const QDateTime &last);
// The shifts whose user's name holds `text` as typed (all of them for an empty text).
Filter sessionsOfUserMatching(const QString &text);
// The financial periods that are still open.
Filter openPeriods();

// Users

// The users whose name holds `text` as typed (all of them for an empty text).
Filter usersNamed(const QString &text);
// The users whose name or user name holds `text` as typed (all of them for an empty text).
Filter usersMatching(const QString &text);

} // namespace Filters
