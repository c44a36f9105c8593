#pragma once

#include "models/sell.h"
#include "widgets/adjustment_dialog.h"

#include <QString>

#include <vector>

class DatabaseService;

// What the sale return, credit note and debit note dialogs share beyond the frame of
// every adjustment dialog (AdjustmentDialog): the documents already stored against a
// sale (what is left of it is SaleRemains) and the right they need.
namespace SaleAdjustment {

// Reads the documents stored against the sale; a failed read counts as none (it is
// printed), the helpers check again when storing.
std::vector<Sell> earlierDocuments(DatabaseService &service, const Sell &sale);

// The right to store returns and notes, checked when they are stored.
bool mayAdjust(const DatabaseService &service);
QString permissionText();

// Quantities are written as every adjustment dialog of a sale writes them.
using AdjustmentParts::quantityText;

} // namespace SaleAdjustment
