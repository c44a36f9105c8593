#pragma once

#include "documents/doc_builders.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <vector>

// Elements shared by the 80 mm documents (the roll page, rules, rows of labels).
namespace Invoice80Parts {

constexpr double W = 226.77;
constexpr double margin = 14.17;
inline const QColor grey = QColor(0x8c, 0x8c, 0x8c);

// A side-by-side label row of size 12 in a box of width W with 1 point above.
DocNodePtr labelRow(const QString &key, const QString &value);
// The same for a date and time: the labels on their line, the date and time whole on one
// line under them.
DocNodePtr timeRow(const QString &key, const QDateTime &value);
// Horizontal rule: band height, thickness, colour, width.
DocNodePtr rule(double height, double thickness, const QColor &color, double width);
// The Arabic label of the document type as the receipts print it.
QString typeKey(const QString &type);
// The label key of a sales document's type: a sale's payment type as typeKey gives it, a
// return, a credit note and a debit note by their own names (as the A4 invoice names them).
QString saleTypeKey(const QString &type);
// The item table of the receipts: heading row and one row per line, each row given
// as {total, price, qty, name} texts; the name cell reads right to left unless told. A
// row with a label key names no item: its name cell holds the key's English label over
// its Arabic one, as the paper's other labels print.
struct ItemRow
{
    QString total, price, qty, name;
    bool rightToLeft = true;
    QString labelKey;
};
DocNodePtr itemTable(const std::vector<ItemRow> &rows);
// The totals table: rows of {key, amount} already filtered.
DocNodePtr totalsTable(const std::vector<std::pair<QString, double>> &rows, const QByteArray &currencySymbol,
                       double width);
// The split-payment table of a "Dual" document, at the right end of a box of width W.
DocNodePtr splitPayment(double ePayment, double cash, const QByteArray &currencySymbol);
// The QR code square with its space.
DocNodePtr qrCode(const QString &qrText);
// The shop logo, scaled to fit a box W / 3 high; null without a picture.
DocNodePtr logo(const QByteArray &bytes);
// Lays the elements out as one roll page and writes it.
void writeRoll(const QString &title, std::vector<DocNodePtr> elements, const QString &path);

} // namespace Invoice80Parts
