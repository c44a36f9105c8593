/*
 * These functions check the rows of a catalog file before and after they are written, and word the
 * lines that report on them. listOf comes first: fileRowId, primaryOfFile and isRoundingRow read a
 * row's "id" without testing it again. Values that must differ from the file collect in an
 * Overrides list, which CleanTexts and keepImage fill and writtenText reads ahead of the row.
 * checkStored comes after the write, as it reads the row back from the database. Refusals are
 * thrown as exceptions, and listed turns such an exception into a line headed by one of the row
 * names built here.
 */
#include "services/catalog_rows.h"

#include "l10n/s.h"
#include "models/category.h"
#include "models/fields.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/rounding_line.h"
#include "models/unit.h"
#include "services/catalog_file_reader.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/save_failure.h"
#include "utils/log_categories.h"
#include "utils/plain_text.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace CatalogRows {

namespace {

// NaN passes this test, since every comparison with it is false, so checkStored runs its finite
// check on the same prices first.
void notBelowZero(std::initializer_list<double> prices)
{
    if (std::any_of(prices.begin(), prices.end(), [](double price) { return price < 0; }))
        throw RecordFormatError(S::t("Prices cannot be below 0", "لا يمكن أن تقل الأسعار عن 0").toStdString());
}

// Amounts and quantities the helpers refuse are refused here with their text.
void withinLimit(const std::vector<double> &values)
{
    // An empty refusal text means that the amounts were accepted.
    const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(values));
    if (!refusal.isEmpty())
        throw RecordFormatError(refusal.toStdString());
}

} // namespace

// The result points into `tables`, so it stays valid only while that object lives unchanged.
// typeError has to throw: the code after each call relies on the test before it having held.
const Json *listOf(const Json &tables, const char *key, bool optional)
{
    const auto it = tables.find(key);
    if (it == tables.end()) {
        if (optional)
            return nullptr;
        CatalogFileReader::typeError(std::string("\"tables\" has no \"") + key + "\"");
    }
    if (!it->is_array())
        CatalogFileReader::typeError(std::string("\"") + key + "\" is not a list");
    // The whole list is checked before it is returned, so one bad row refuses all of it. An "id"
    // of 5 is refused, while an empty text passes.
    for (const Json &row : *it) {
        if (!row.is_object())
            CatalogFileReader::typeError(std::string("a row of \"") + key + "\" is not an object");
        const auto id = row.find("id");
        if (id == row.end() || !id->is_string())
            CatalogFileReader::typeError(std::string("a row of \"") + key + "\" has no text \"id\"");
    }
    return &*it;
}

const std::string &fileRowId(const Json &row)
{
    // The const operator[] needs the key to exist, which listOf has ensured. The reference is into
    // the row itself and must not outlive it.
    return row["id"].get_ref<const std::string &>();
}

std::string shownText(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

QString listed(const QString &row, const QString &reason)
{
    // A line takes its direction from its first strong character, so without the mark an Arabic
    // line that opens with a Latin name would run left to right.
    return S::t(row, QChar(0x200F) + row) + QStringLiteral(": ") + reason;
}

QString listed(const QString &row, const char *reason)
{
    return listed(row, QString::fromUtf8(reason));
}

QString listed(const QString &row, const std::exception &failure)
{
    // The most specific type is tried first, because shown() gives a field error's text in the
    // interface language, which what() at the end would not.
    if (const auto *field = dynamic_cast<const FieldFormatError *>(&failure))
        return listed(row, field->shown());
    // The store's own words go to the log; the line says the program's.
    if (const auto *store = dynamic_cast<const DatabaseError *>(&failure);
        store && !dynamic_cast<const StoreRefused *>(store)) {
        qCWarning(lcImport, "A row of the catalog file was refused: %s", failure.what());
        // SQLite's extended codes keep the primary code in their low byte: a unique conflict is
        // 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. Without the mask the extended codes
        // would miss both cases here.
        if ((store->code() & 0xff) == SQLITE_CONSTRAINT)
            return listed(row, S::t("the store refused it (it conflicts with a stored row, or lacks a required value)",
                                    "رفضه ملف البيانات (يتعارض مع صف محفوظ، أو تنقصه قيمة مطلوبة)"));
        if ((store->code() & 0xff) == SQLITE_MISMATCH)
            return listed(row, S::t("a value of the wrong kind", "قيمة من نوع غير مناسب"));
        return listed(row, SaveFailure::text(failure));
    }
    // This is reached by a StoreRefused and by failures that are neither field nor database
    // errors, whose text is shown unchanged.
    return listed(row, failure.what());
}

namespace {

// A name inside Arabic text takes its own direction; a barcode reads left to right.
QString isolatedRowName(const QString &name)
{
    // The pair is first strong isolate and pop directional isolate: the name's own first strong
    // letter sets its direction, and the text around it is not reordered.
    return S::t(name, QChar(0x2068) + name + QChar(0x2069));
}

QString isolatedRowCode(const QString &code)
{
    // This pair opens with a left-to-right isolate instead, because a code of digits and signs may
    // have no strong letter to take a direction from.
    return S::t(code, QChar(0x2066) + code + QChar(0x2069));
}

QString listedMember(const Json &row, const char *key)
{
    const auto it = row.find(key);
    // A member that is absent, not a text, or blank once cleaned and trimmed gives an empty
    // string, so callers need a single isEmpty test.
    return it != row.end() && it->is_string() ? QString::fromStdString(PlainText::clean(it->get<std::string>())).trimmed()
                                              : QString();
}

// The row's own name in the interface's language: the English name in English where it has
// one, the Arabic one in Arabic where it has one, else the other; a name that is no text
// as the file holds it.
QString shownName(const Json &row)
{
    const QString name = listedMember(row, "name");
    const QString nameEn = listedMember(row, "nameEn");
    if (!name.isEmpty() || !nameEn.isEmpty())
        return S::t(nameEn.isEmpty() ? name : nameEn, name.isEmpty() ? nameEn : name);
    // Both names are empty here, so the raw member is shown: a name of 12 reads "12", and an
    // absent one reads "null".
    return QString::fromStdString(shownText(row.value("name", Json())));
}

// The variation's own name in the interface's language, and its barcode.
QString variationShown(const Json &unit, bool withCode)
{
    // This is tested before shownName is called, since that falls back to the raw JSON and a
    // variation without a name would be listed as "null".
    const bool named = !listedMember(unit, "name").isEmpty() || !listedMember(unit, "nameEn").isEmpty();
    const QString code = listedMember(unit, "serialNo");
    QStringList parts;
    if (named)
        parts.append(isolatedRowName(shownName(unit)));
    if (withCode && !code.isEmpty())
        parts.append(S::t(QStringLiteral("barcode "), QStringLiteral("الباركود ")) + isolatedRowCode(code));
    // Joining puts the separator in only when both parts exist; with neither, the result is empty,
    // which itemUnitRowName takes as the sign to use the position.
    return parts.join(S::t(QStringLiteral(", "), QStringLiteral("، ")));
}

// ", row <n>": where the row stands in its list of the file.
QString rowNumber(qint64 number)
{
    return S::t(QStringLiteral(", row "), QStringLiteral("، الصف ")) + isolatedRowCode(QString::number(number));
}

} // namespace

QString unitRowName(const FileRow &unit)
{
    return S::t(QStringLiteral("Unit "), QStringLiteral("الوحدة ")) + isolatedRowName(shownName(unit.row))
           + rowNumber(unit.number);
}

QString categoryRowName(const FileRow &category)
{
    return S::t(QStringLiteral("Category "), QStringLiteral("التصنيف ")) + isolatedRowName(shownName(category.row))
           + rowNumber(category.number);
}

QString itemRowName(const FileRow &item)
{
    return S::t(QStringLiteral("Item "), QStringLiteral("المنتج ")) + isolatedRowName(shownName(item.row))
           + rowNumber(item.number);
}

QString itemUnitRowName(const FileRow &item, const Json &unit, int position)
{
    QString shown = variationShown(unit, true);
    if (shown.isEmpty())
        shown = S::t(QStringLiteral("unit "), QStringLiteral("الوحدة ")) + QString::number(position);
    return S::t(QStringLiteral("ItemUnit in "), QStringLiteral("وحدة المنتج ")) + isolatedRowName(shownName(item.row))
           + rowNumber(item.number) + QStringLiteral(" (") + shown + QLatin1Char(')');
}

QString looseItemUnitRowName(const FileRow &unit)
{
    const auto serial = unit.row.find("serialNo");
    // The barcode heads this line whatever its form: a text is cleaned, a number such as 6291 is
    // shown as "6291". variationShown is then asked for the name alone, so the code is not
    // repeated.
    const QString code = serial != unit.row.end() && serial->is_string()
                             ? QString::fromStdString(PlainText::clean(serial->get<std::string>()))
                             : QString::fromStdString(shownText(unit.row.value("serialNo", Json())));
    const QString shown = variationShown(unit.row, false);
    return S::t(QStringLiteral("ItemUnit "), QStringLiteral("وحدة المنتج ")) + isolatedRowCode(code)
           + (shown.isEmpty() ? QString() : QStringLiteral(" (") + shown + QLatin1Char(')')) + rowNumber(unit.number);
}

// The key is kept as a view, not a copy, so its characters must outlive the list; string literals
// do.
void setOverride(Overrides &overrides, std::string_view key, Json value)
{
    for (auto &[k, v] : overrides)
        if (k == key) {
            v = std::move(value);
            return;
        }
    overrides.emplace_back(key, std::move(value));
}

std::string writtenText(const Overrides &overrides, const Json &row, std::string_view key)
{
    // An override decides even when it is not a text: a member overridden with null is written as
    // null, so the answer is empty and the row's own text is not consulted.
    for (const auto &[k, v] : overrides)
        if (k == key)
            return v.is_string() ? v.get<std::string>() : std::string();
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The row is held by reference and must outlive this object.
CleanTexts::CleanTexts(const Json &row) : m_row(row)
{
    for (const char *key : kTextMembers) {
        const auto it = row.find(key);
        if (it == row.end() || !it->is_string())
            continue;
        const std::string &text = it->get_ref<const std::string &>();
        std::string kept = PlainText::clean(text);
        // Only a text whose size changed gets an entry. One control character in "Sugar" makes 6
        // bytes that clean to 5, so it is kept here; an unchanged text is left for value() to read
        // from the row.
        if (kept.size() != text.size())
            m_cleaned.emplace_back(key, Json(std::move(kept)));
    }
}

Json CleanTexts::value(std::string_view key) const
{
    for (const auto &[k, v] : m_cleaned)
        if (k == key)
            return v;
    const auto it = m_row.find(key);
    // A member that is not a text comes back as the file holds it, so callers still have to test
    // its type.
    return it == m_row.end() ? Json() : *it;
}

void CleanTexts::addTo(Overrides &overrides) const
{
    for (const auto &[k, v] : m_cleaned)
        setOverride(overrides, k, v);
}

void keepImage(Overrides &overrides, const Json &row, const QString &supportDir)
{
    const auto it = row.find("image");
    // With no picture named there is nothing to replace, and the row's own member stands.
    if (it == row.end() || it->is_null())
        return;
    QString kept;
    if (it->is_string()) {
        const QString path = QString::fromStdString(it->get<std::string>());
        const QFileInfo info(path);
        // An empty supportDir must be ruled out here: the prefix below would become a bare "/",
        // which every absolute Unix path starts with.
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && info.isFile() && !supportDir.isEmpty()) {
            const QString canonical = info.canonicalFilePath();
            // The canonical path has links and ".." resolved, so the test is on where the file
            // really lies. The added slash keeps a sibling out: with "/data/app", the file
            // "/data/app-old/x.png" does not match.
            if (canonical.startsWith(supportDir + QLatin1Char('/')))
                kept = canonical;
        }
    }
    // This appends without looking for an earlier entry, so the list must not hold an "image" yet;
    // writtenText would find the earlier one first.
    overrides.emplace_back("image", kept.isEmpty() ? Json(nullptr) : Json(kept.toStdString()));
}

void checkStored(Database &db, const char *table, const std::string &id)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement and must be
    // one of the program's own names, never text from the file.
    Statement st = db.prepare(std::string("SELECT * FROM ") + table + " WHERE id = ?");
    st.bind(1, std::string_view(id));
    if (!st.step())
        throw DatabaseError(std::string("the row of ") + table + " cannot be read back");
    const Json row = st.row();
    const auto finite = [](const char *member, std::initializer_list<double> values) {
        for (double v : values)
            if (!std::isfinite(v))
                throw FieldFormatError(member, FieldFormatError::Problem::NotFinite);
    };
    // Units and categories are read just for what their readers throw. Any name other than the
    // three tested is read as an item unit.
    const std::string_view name(table);
    if (name == "units") {
        Unit::fromMap(row);
    } else if (name == "categories") {
        Category::fromMap(row);
    } else if (name == "items") {
        const Item item = Item::fromMap(row);
        // Finiteness is tested before the ranges, because NaN is neither below 0 nor above 100 and
        // would pass them. An item without a price counts as 0, and rates of exactly 0 and 100 are
        // accepted.
        finite("taxPerc", {item.taxPerc});
        finite("price", {item.price.value_or(0)});
        if (item.taxPerc < 0 || item.taxPerc > 100)
            throw RecordFormatError(S::t("Tax rate must be between 0 and 100", "يجب أن تكون نسبة الضريبة بين 0 و100")
                                        .toStdString());
        notBelowZero({item.price.value_or(0)});
        withinLimit({item.price.value_or(0)});
    } else {
        const ItemUnit unit = ItemUnit::fromMap(row);
        // The factor is checked before the prices, so a row with both wrong is reported for its
        // "qty".
        if (!ItemHelper::validFactor(unit.qty))
            throw FieldFormatError("qty", FieldFormatError::Problem::NotFactor);
        finite("price", {unit.price, unit.minSellPrice, unit.purchasePrice});
        notBelowZero({unit.price, unit.minSellPrice, unit.purchasePrice});
        withinLimit({unit.qty, unit.price, unit.minSellPrice, unit.purchasePrice});
    }
}

PrimaryOfFile primaryOfFile(const Json &row, const std::unordered_map<std::string, std::string> &topLevelOwner,
                            const std::unordered_set<std::string> &itemsWithTopLevel)
{
    PrimaryOfFile p;
    const auto unit = row.find("unit");
    const bool isText = unit != row.end() && unit->is_string();
    // The view points into the row's text; without a text "unit" it is empty, and isText tells
    // that case from a "unit" that is an empty text.
    const std::string_view named = isText ? std::string_view(unit->get_ref<const std::string &>()) : std::string_view();
    const auto nested = row.find("units");
    if (nested != row.end() && nested->is_array())
        for (const Json &variation : *nested) {
            // listOf checks the top level of a list, not the variations nested in an item, so
            // malformed ones are passed over here and do not count as the item's own.
            if (!variation.is_object())
                continue;
            const auto id = variation.find("id");
            if (id == variation.end() || !id->is_string())
                continue;
            p.hasOwn = true;
            // Without the isText test, a variation with an empty id would match an item that names
            // no primary at all.
            p.own = p.own || (isText && id->get_ref<const std::string &>() == named);
        }
    if (!topLevelOwner.empty()) {
        const std::string &item = fileRowId(row);
        // The separate list is consulted only when no nested variation matched, and its unit must
        // belong to this item. With "u7" owned by "i1", item "i1" naming "u7" gets own and
        // topLevel, while item "i2" naming it gets neither.
        if (isText && !p.own) {
            const auto owner = topLevelOwner.find(std::string(named));
            p.own = p.topLevel = owner != topLevelOwner.end() && owner->second == item;
        }
        p.hasOwn = p.hasOwn || itemsWithTopLevel.contains(item);
    }
    // A missing or null "unit" is not listed. An empty text is listed only if the item has
    // variations to take one from; a text such as "u9" that matches none is listed either way.
    p.listed = isText && !p.own && (!named.empty() || p.hasOwn);
    return p;
}

QString notOwnPrimaryText(bool hasOwn)
{
    return hasOwn ? S::t("its primary unit is not one of its own unit variations: the first of them is taken",
                         "وحدته الأساسية ليست من وحداته: أُخذت أولى وحداته")
                  : S::t("its primary unit is not one of its own unit variations, and it has none: it is kept "
                         "without a primary unit",
                         "وحدته الأساسية ليست من وحداته ولا وحدات له: حُفظ دون وحدة أساسية");
}

QString noUnitWrittenText(bool replacing)
{
    return replacing ? S::t("none of its unit variations could be written, and an item without one can be neither "
                            "sold nor scanned: the stored item was left as it was",
                            "تعذر حفظ كل وحداته، والمنتج بلا وحدة لا يُباع ولا يُمسح: بقي المنتج المحفوظ كما كان")
                     : S::t("none of its unit variations could be written, and an item without one can be neither "
                            "sold nor scanned: it was not imported",
                            "تعذر حفظ كل وحداته، والمنتج بلا وحدة لا يُباع ولا يُمسح: لم يُستورد");
}

QString primaryRefusedText(bool replacing)
{
    return replacing ? S::t("its primary unit could not be written: the stored item was left as it was",
                            "تعذر حفظ وحدته الأساسية: بقي المنتج المحفوظ كما كان")
                     : S::t("its primary unit could not be written, and its stock would be counted in another unit: "
                            "it was not imported",
                            "تعذر حفظ وحدته الأساسية، وكان مخزونه سيُحسب بوحدة أخرى: لم يُستورد");
}

bool isRoundingRow(const Json &row, const CleanTexts &texts)
{
    // The reserved id decides by itself, before the type is looked at, so an add-on that carries
    // it counts as the rounding row too.
    if (RoundingLine::isRounding(QString::fromStdString(fileRowId(row))))
        return true;
    // A product or service under either of its names, trimmed and case-folded; an add-on
    // is no line of a document.
    const auto type = row.find("type");
    if (type != row.end() && type->is_string() && type->get_ref<const std::string &>() == "add")
        return false;
    const auto reserved = [](const Json &name) {
        return name.is_string() && RoundingLine::isReservedName(QString::fromStdString(name.get_ref<const std::string &>()));
    };
    // The names are compared as they will be stored, so a control character inside one does not
    // keep it from matching the reserved name.
    return reserved(texts.value("name")) || reserved(texts.value("nameEn"));
}

QString reservedRowText()
{
    return S::t("it is the rounding service, which is reserved for the roundings of documents: it was not imported, "
                "and the stored one stays as it is",
                "إنه خدمة التقريب المحجوزة لتقريب المستندات: لم يُستورد، وبقيت الخدمة المحفوظة كما هي");
}

QString droppedBarcodeText(const QString &code)
{
    // The code is filled into both wordings before one is chosen; the Arabic one wraps it in a
    // left-to-right isolate, as isolatedRowCode does.
    return S::t(QStringLiteral("imported without its barcode %1, which another unit already answers").arg(code),
                QStringLiteral("استورد دون الباركود %1 لأن وحدة أخرى تحمله").arg(QChar(0x2066) + code + QChar(0x2069)));
}

} // namespace CatalogRows
