/*
 * Cleans control characters out of the texts of the store's records and rows, keeping some texts
 * to one line and letting others hold several. Typed records go through the cleaned() overloads,
 * which take a record by value and return it with its units or lines cleaned too. JSON rows go
 * through clean(), which finds the columns by table name in textColumns(); keptAs() answers the
 * same lookup for a single column. The overloads name their members themselves and do not read
 * that table, so a new text column has to be added in both places.
 */
#include "services/store_texts.h"

#include "utils/plain_text.h"

#include <algorithm>
#include <vector>

namespace StoreTexts {

namespace {

// The text columns of one table; a column in neither list is left as it is. The names are not
// owned, so they must outlive the entry, as string literals do.
struct TextColumns
{
    std::string_view table;
    std::vector<const char *> oneLine;
    std::vector<const char *> severalLines;
};

const std::vector<TextColumns> &textColumns()
{
    static const std::vector<TextColumns> columns{
        {"users", {"name", "username"}, {}},
        {"items", {"name", "nameEn", "categoryName"}, {}},
        {"item_units", {"name", "nameEn", "serialNo"}, {}},
        {"categories", {"name", "nameEn"}, {}},
        {"units", {"name", "nameEn"}, {}},
        // An account's number is its parent's "parentNo": both are cleaned alike.
        {"accounts", {"name", "accountNo", "parentNo", "phone", "taxNo"}, {"address"}},
        {"financial_periods", {"periodName", "closedBy"}, {"notes"}},
        {"sessions", {"userName"}, {}},
        {"sales", {"invoiceNo", "customerName", "customerTaxNo", "userName"}, {"address"}},
        {"sales_items", {"name", "nameEn", "unitName", "unitNameEn"}, {}},
        {"purchases", {"invoiceNo", "supplierName", "supplierTaxNo", "userName"}, {}},
        {"purchases_items", {"name", "nameEn", "unitName", "unitNameEn"}, {}},
        {"bonds", {"serialNo", "fromName", "toName", "userName"}, {"note"}},
        {"stock_movements", {"reference"}, {"notes"}},
    };
    return columns;
}

// Tested first, so that a text without control characters is not rebuilt.
void oneLine(QString &text)
{
    if (PlainText::hasControl(text))
        text = PlainText::clean(text);
}

// An absent text stays absent, and one that cleaning leaves empty is still present.
void oneLine(std::optional<QString> &text)
{
    if (text)
        oneLine(*text);
}

// The flag for several lines goes to the test and to the cleaning alike, so that both judge the
// text by the same rule.
void severalLines(std::optional<QString> &text)
{
    if (text && PlainText::hasControl(*text, true))
        text = PlainText::clean(*text, true);
}

template <typename Line> void cleanLine(Line &line)
{
    oneLine(line.name);
    oneLine(line.nameEn);
    oneLine(line.unitName);
    oneLine(line.unitNameEn);
}

} // namespace

// The records' members of the columns above, table by table.
Item cleaned(Item item)
{
    oneLine(item.name);
    oneLine(item.nameEn);
    oneLine(item.categoryName);
    // Each unit is moved out, cleaned by its own overload and put back in its place, so the order
    // of the units holds.
    for (ItemUnit &unit : item.units)
        unit = cleaned(std::move(unit));
    return item;
}

ItemUnit cleaned(ItemUnit unit)
{
    oneLine(unit.name);
    oneLine(unit.nameEn);
    oneLine(unit.serialNo);
    return unit;
}

Unit cleaned(Unit unit)
{
    oneLine(unit.name);
    oneLine(unit.nameEn);
    return unit;
}

Category cleaned(Category category)
{
    oneLine(category.name);
    oneLine(category.nameEn);
    return category;
}

Account cleaned(Account account)
{
    oneLine(account.name);
    oneLine(account.accountNo);
    oneLine(account.parentNo);
    oneLine(account.phone);
    oneLine(account.taxNo);
    severalLines(account.address);
    return account;
}

Sell cleaned(Sell sale)
{
    oneLine(sale.invoiceNo);
    oneLine(sale.customerName);
    oneLine(sale.customerTaxNo);
    oneLine(sale.userName);
    severalLines(sale.address);
    for (SellItem &line : sale.items)
        cleanLine(line);
    // The rounding line is held apart from the items, so the loop above does not reach it.
    if (sale.rounding)
        cleanLine(*sale.rounding);
    return sale;
}

Buy cleaned(Buy purchase)
{
    oneLine(purchase.invoiceNo);
    oneLine(purchase.supplierName);
    oneLine(purchase.supplierTaxNo);
    oneLine(purchase.userName);
    for (BuyItem &line : purchase.items)
        cleanLine(line);
    if (purchase.rounding)
        cleanLine(*purchase.rounding);
    return purchase;
}

void clean(std::string_view table, Json &row)
{
    const auto columns = std::find_if(textColumns().begin(), textColumns().end(),
                                      [&](const TextColumns &t) { return t.table == table; });
    if (columns == textColumns().end() || !row.is_object())
        return;
    // Looked up with find(), since operator[] would add a missing column to the row as null.
    // Numbers and nulls are passed over.
    const auto cleanColumn = [&](const char *column, Kept kept) {
        const auto value = row.find(column);
        if (value == row.end() || !value->is_string())
            return;
        // A reference to the string inside the row: the cleaning changes the row itself.
        keep(value->get_ref<std::string &>(), kept);
    };
    for (const char *column : columns->oneLine)
        cleanColumn(column, Kept::OneLine);
    for (const char *column : columns->severalLines)
        cleanColumn(column, Kept::SeveralLines);
}

// Names are compared exactly, case included. In "sales", "address" gives SeveralLines, "invoiceNo"
// OneLine and an unlisted column AsItIs, as does any column of an unlisted table.
Kept keptAs(std::string_view table, std::string_view column)
{
    const auto columns = std::find_if(textColumns().begin(), textColumns().end(),
                                      [&](const TextColumns &t) { return t.table == table; });
    if (columns == textColumns().end())
        return Kept::AsItIs;
    auto holds = [&](const std::vector<const char *> &names) {
        return std::any_of(names.begin(), names.end(), [&](const char *name) { return column == name; });
    };
    if (holds(columns->oneLine))
        return Kept::OneLine;
    return holds(columns->severalLines) ? Kept::SeveralLines : Kept::AsItIs;
}

// Whether the UTF-8 text may hold a control character (a byte below 0x20, DEL, the lead
// byte of U+0080-U+009F, or that of U+2000-U+2FFF, where the directional controls are):
// most texts hold none and are left untouched.
bool mayChange(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, 0xc2 would read as -62 without the cast and pass as below 0x20, as
        // would every other byte of a non-ASCII letter. A match is only a maybe: "£" (C2 A3) gives
        // one too, and the cleaning then decides.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || byte == 0xc2 || byte == 0xe2;
    });
}

void keep(std::string &text, Kept kept)
{
    if (kept != Kept::AsItIs && mayChange(text))
        text = PlainText::clean(text, kept == Kept::SeveralLines);
}

} // namespace StoreTexts
