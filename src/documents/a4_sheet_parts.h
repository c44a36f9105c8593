#pragma once

#include "documents/doc_builders.h"

#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

// Elements of the A4 sheets (account statement, sales and purchases reports):
// labels in the interface language, laid out right to left in Arabic; the
// tables keep their columns from the left in both languages.
namespace A4Sheet {

constexpr double margin = 20;

struct Texts
{
    bool ar;
    QString pick(const char *english, const char *arabic) const
    {
        return ar ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    Doc::Dir dir() const { return ar ? Doc::Dir::Rtl : Doc::Dir::Ltr; }
    // The start side of a row: the right in Arabic, the left in English.
    Qt::Alignment start() const { return ar ? Qt::AlignRight : Qt::AlignLeft; }
};

// "1  / 2": the page number, two blanks, a slash, a blank and the page count.
QString pageText(int page, int pages);
// "yyyy-MM-dd" with Latin digits.
QString dateText(const QDateTime &value);

// A label (12 points), a gap of 10 and a value (10 points) at the start side.
DocNodePtr labelValue(const Texts &t, const QString &label, const QString &value);
// A title (13 points) centred in its half.
DocNodePtr title(const Texts &t, const QString &text);
// The period: start date, "To", end date spread over the half (12 points).
DocNodePtr period(const Texts &t, const QDateTime &start, const QDateTime &end);

// The framed header box; each row is two halves parted by a short black bar, and a
// black line follows the first row.
DocNodePtr headerBox(const Texts &t, std::vector<std::pair<DocNodePtr, DocNodePtr>> rows);

// A page: the shop name (16 points, centred), the header box, a gap of 15 and the
// table.
DocNodePtr page(const Texts &t, const QString &shopName, DocNodePtr header, DocNodePtr table);

// A centred cell text of the given size; oneLine cuts what does not fit.
DocNodePtr cellText(const Texts &t, const QString &text, double size, bool oneLine = false);

// Cuts n items into consecutive groups of `size`; no items give one empty group.
std::vector<std::pair<int, int>> groups(int count, int size);

} // namespace A4Sheet
