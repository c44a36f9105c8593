#pragma once

#include "models/item.h"
#include "models/sell.h"

class Statement;

// Records read straight from the typed columns of a statement's current row, for
// lists read in bulk; each gives what the record's fromMap gives for the same row.
namespace RowReaders {

// The current row of a `SELECT * FROM sales` statement, by position in the declared
// column order (a statement with other columns is read by name); without lines.
Sell sell(const Statement &statement);

// The current row of a `SELECT * FROM items` statement, without units, and of one
// of item_units; the same fallback.
Item item(const Statement &statement);
ItemUnit itemUnit(const Statement &statement);

} // namespace RowReaders
