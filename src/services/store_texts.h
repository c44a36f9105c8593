#pragma once

#include "models/account.h"
#include "models/buy.h"
#include "models/category.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/sell.h"
#include "models/unit.h"
#include "utils/json.h"

#include <string_view>

// The columns of the store's tables that hold names, notes and searched texts, and the one
// way they are kept: without control characters and without unpaired directional
// controls (PlainText::clean, the rule of the window's fields; notes and addresses, of
// several lines, keep their tabs and line ends). Ids and the references to them are
// left as they are; so is a password. Whatever writes a row from outside the window (a
// helper's caller, a download) cleans it here, so a row stored holds what the fields
// would have let through.
namespace StoreTexts {

// Cleans those columns of a row map of `table` in place; a table without such columns,
// and a column that holds no text, are left alone.
void clean(std::string_view table, Json &row);

// How a column of a table keeps its texts: as they are, or cleaned as one line or as
// several (clean() cleans each column so).
enum class Kept { AsItIs, OneLine, SeveralLines };
Kept keptAs(std::string_view table, std::string_view column);
// False when no column's cleaning can change the UTF-8 text (most texts): it holds no
// control character and no directional control.
bool mayChange(std::string_view text);
// The text as a column that keeps it so holds it.
void keep(std::string &text, Kept kept);

// The records the helpers are given, cleaned the same way in the same columns (a
// document with its lines, an item with its unit variations).
Item cleaned(Item item);
ItemUnit cleaned(ItemUnit unit);
Unit cleaned(Unit unit);
Category cleaned(Category category);
Account cleaned(Account account);
Sell cleaned(Sell sale);
Buy cleaned(Buy purchase);

} // namespace StoreTexts
