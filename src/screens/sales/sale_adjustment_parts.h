#pragma once

#include "models/sell.h"
#include "widgets/amount_label.h"

#include <QColor>
#include <QLabel>
#include <QString>

#include <vector>

class DatabaseService;
class QLabel;
class QPlainTextEdit;
class QWidget;

// What the sale return, credit note and debit note dialogs share: the documents
// already stored against a sale (what is left of it is SaleRemains), the right they
// need, and how they show quantities and amounts.
namespace SaleAdjustment {

// Reads the documents stored against the sale; a failed read counts as none (it is
// printed), the helpers check again when storing.
std::vector<Sell> earlierDocuments(DatabaseService &service, const Sell &sale);

// The right to store returns and notes, checked when they are stored.
bool mayAdjust(const DatabaseService &service);
QString permissionText();

// A quantity as the dialogs write it: at least one digit after the point ("2.0",
// "1.5", "0.333").
QString quantityText(double value);
// A number typed into a field: a decimal number with a point, an optional sign and
// exponent, blanks around it ignored; none for any other text.
std::optional<double> readNumber(const QString &text);

// An amount label and the currency symbol beside it (after it, or before it when
// `symbolFirst`), in one row widget; the label is named `objectName`.
QWidget *amountRow(QLabel *&value, const QString &objectName, const QColor &colour, int pixelSize, bool bold,
                   bool symbolFirst = false);

// Lays the reason field's text out in the interface's direction: an Arabic reason
// starts at the right of an Arabic dialog.
void directReason(QPlainTextEdit *field);

} // namespace SaleAdjustment
