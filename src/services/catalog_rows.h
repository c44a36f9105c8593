#pragma once

#include "utils/json.h"

#include <QString>

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Database;

// The rows of a catalog file as the import checks them: the shape of the lists, the
// texts without control characters, pictures, the primary unit an item names, each
// stored row read back by its record's own reader, and the texts of the rows listed
// in the result.
namespace CatalogRows {

// The list under `key` of the file's "tables", each element an object with a text
// "id"; none when absent and optional. Throws the type error otherwise.
const Json *listOf(const Json &tables, const char *key, bool optional);
// A row's "id" (listOf has checked it).
const std::string &fileRowId(const Json &row);
// A member as a listed row names it: a text as it stands, anything else as JSON.
std::string shownText(const Json &value);

// A row of the result's list: the row's name (one of the names below) and why. In Arabic
// the line opens right to left (a right-to-left mark).
QString listed(const QString &row, const QString &reason);
QString listed(const QString &row, const char *reason);
// The same for a row whose write failed: why, in the interface language (a field of the
// wrong kind, `field "qty": not a number`; the store's refusal in the program's words,
// SQLite's going to the log; a refusal already worded as it stands).
QString listed(const QString &row, const std::exception &failure);

// A row of the file as a line of the result names it: the row, and its place in its list
// of the file ("units", "categories", "items", "item_units"), 1 on.
struct FileRow
{
    const Json &row;
    qint64 number = 0;
};

// How a line of the result names the row it lists, in the interface's language: its kind,
// its own name in that language (the English name in English where the row has one, the
// Arabic one in Arabic where it has one, else the other) and its row in the file, "Unit
// <name>, row <n>", "Category <name>, row <n>", "Item <name>, row <n>". Names and figures
// are isolated inside Arabic text.
QString unitRowName(const FileRow &unit);
QString categoryRowName(const FileRow &category);
QString itemRowName(const FileRow &item);
// A unit variation of an item, by the item's row: "ItemUnit in <item>, row <n> (<its
// name>, barcode <its barcode>)"; `position` (1 on, among the item's variations) stands
// for a variation with neither.
QString itemUnitRowName(const FileRow &item, const Json &unit, int position);
// A variation of the file's separate list: "ItemUnit <barcode> (<its name>), row <n>".
QString looseItemUnitRowName(const FileRow &unit);

// Values that take the place of a row's members, or join them when it lacks them.
using Overrides = std::vector<std::pair<std::string_view, Json>>;
// Puts the value in place of the member's override, or adds it.
void setOverride(Overrides &overrides, std::string_view key, Json value);
// The text a member is written with: its override, else the row's own; empty when
// neither is a text.
std::string writtenText(const Overrides &overrides, const Json &row, std::string_view key);

// The members of a catalog row that a user reads or searches by: names and barcodes.
inline constexpr std::array<const char *, 4> kTextMembers = {"name", "nameEn", "categoryName", "serialNo"};

// A row's texts as they are stored: without control characters (a file's "Sugar\x1b[2J"
// showed boxes and broke its line, and no search found it).
class CleanTexts
{
public:
    explicit CleanTexts(const Json &row);
    // The member as it is stored; null when the row lacks it.
    Json value(std::string_view key) const;
    // The cleaned members take the place of the row's.
    void addTo(Overrides &overrides) const;

private:
    const Json &m_row;
    std::vector<std::pair<std::string_view, Json>> m_cleaned;
};

// A picture is kept only as a regular file inside this installation's
// application-support folder `supportDir` (canonical): the file comes from another
// installation. Any other "image" is written as null.
void keepImage(Overrides &overrides, const Json &row, const QString &supportDir);

// The stored row read by its record's own reader, as every later read takes it: a
// value the reader refuses, a number that is not finite, a unit's conversion factor
// that is not above 0, a tax rate outside 0-100, a price below 0 or an amount beyond
// the program's limit throws, with its reason in the interface's language.
void checkStored(Database &db, const char *table, const std::string &id);

// What a file's item row says of its primary unit variation ("unit").
struct PrimaryOfFile
{
    bool own = false;      // it names one of the item's own variations in the file
    bool topLevel = false; // ... one of the top-level "item_units"
    bool hasOwn = false;   // the item has variations in the file
    bool listed = false;   // it names none of them: listed, and one of them is taken
};
// `topLevelOwner`: the top-level "item_units" by their id, the item each names;
// `itemsWithTopLevel`: the items they name.
PrimaryOfFile primaryOfFile(const Json &row, const std::unordered_map<std::string, std::string> &topLevelOwner,
                            const std::unordered_set<std::string> &itemsWithTopLevel);
// Why a primary that is not the item's own is not taken.
QString notOwnPrimaryText(bool hasOwn);
// Why an item whose every unit variation was refused is not written (`replacing`: the
// stored item it would replace stays as it was).
QString noUnitWrittenText(bool replacing);
// Why an item whose primary unit variation was refused is not written (its stock would be
// counted in another unit), or the stored item it would replace stays as it was.
QString primaryRefusedText(bool replacing);
// Why a variation was imported without the barcode `code`.
QString droppedBarcodeText(const QString &code);

// Whether an item row of a file is the reserved rounding service (RoundingLine): its id,
// or a product or service under either of its names, trimmed and case-folded
// (RoundingLine::isReservedName: " Rounding ", "rounding", " تقريب "). Such a row is
// neither imported nor does it replace the stored service (reservedRowText).
bool isRoundingRow(const Json &row, const CleanTexts &texts);
QString reservedRowText();

} // namespace CatalogRows
