#pragma once

#include "models/sell.h"

class Statement;

// Records read straight from the typed columns of a statement's current row, for
// lists read in bulk; each gives what the record's fromMap gives for the same row.
namespace RowReaders {

// The current row of a `SELECT * FROM sales` statement, by position in the declared
// column order (a statement with other columns is read by name); without lines.
Sell sell(const Statement &statement);

} // namespace RowReaders
