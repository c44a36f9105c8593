#pragma once

#include "models/sell.h"
#include "widgets/amount_label.h"

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QString>

#include <utility>
#include <vector>

class DatabaseService;
class QLabel;
class QWidget;

// What the sale return, credit note and debit note dialogs share: how much of a sale
// is left to take back or adjust after the documents already stored against it, the
// right they need, and how they show quantities and amounts.
namespace SaleAdjustment {

// A line of a sale is named by its item and unit variation, as the sales helper names it.
using LineKey = std::pair<QString, QString>;
LineKey keyOf(const SellItem &line);

struct Remains
{
    // Per line key: the quantity sold (all lines of the key) and returned before.
    QHash<LineKey, double> sold;
    QHash<LineKey, double> returned;
    bool returnedBefore = false;
    // The sale's total less what earlier returns and credit notes refunded, to the cent.
    double refundLeft = 0;

    double left(const LineKey &key) const;
};

// Reads the documents stored against the sale; a failed read counts as none (it is
// printed), the helpers check again when storing.
std::vector<Sell> earlierDocuments(DatabaseService &service, const Sell &sale);
Remains remainsOf(const Sell &sale, const std::vector<Sell> &earlier);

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

} // namespace SaleAdjustment
