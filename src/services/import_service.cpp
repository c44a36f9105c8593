#include "services/import_service.h"

#include "l10n/s.h"
#include "models/category.h"
#include "models/fields.h"
#include "models/item.h"
#include "models/item_unit.h"
#include "models/unit.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/text_search.h"
#include "services/import_run.h"
#include "services/sync/sync_service.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "utils/canonical_json.h"
#include "utils/date_time.h"
#include "utils/plain_text.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <unordered_map>
#include <set>
#include <unordered_set>

namespace {

const char *const kNotJson = "Invalid file format: not a valid JSON file";

// A failure the import cannot go on after: a refused row's writes that could not be
// taken back, or a transaction SQLite ended by itself. The whole import fails (its
// transaction is rolled back), since the store would otherwise keep part of it.
struct ImportBroken : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void catalogTypeError(const std::string &what)
{
    throw std::runtime_error("type error: " + what);
}

// The list under `key`, each element an object with a text "id"; none when absent
// and optional.
const Json *catalogRows(const Json &tables, const char *key, bool optional)
{
    const auto it = tables.find(key);
    if (it == tables.end()) {
        if (optional)
            return nullptr;
        catalogTypeError(std::string("\"tables\" has no \"") + key + "\"");
    }
    if (!it->is_array())
        catalogTypeError(std::string("\"") + key + "\" is not a list");
    for (const Json &row : *it) {
        if (!row.is_object())
            catalogTypeError(std::string("a row of \"") + key + "\" is not an object");
        const auto id = row.find("id");
        if (id == row.end() || !id->is_string())
            catalogTypeError(std::string("a row of \"") + key + "\" has no text \"id\"");
    }
    return &*it;
}

std::string shownText(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

const std::string &fileRowId(const Json &row)
{
    return row["id"].get_ref<const std::string &>();
}

// SHA-256 of the text and a closing brace, as 64 lower-case hexadecimal digits.
std::string catalogDigest(std::string_view textBeforeBrace)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(textBeforeBrace.data(), static_cast<qsizetype>(textBeforeBrace.size())));
    hash.addData(QByteArrayView("}", 1));
    return hash.result().toHex().toStdString();
}

// A row of the result's list: the row's name and why. In Arabic the line opens right to
// left (a right-to-left mark) and the name, English words and the row's own name, is
// isolated, so that the Arabic reasons read in order.
QString listed(const std::string &row, const QString &reason)
{
    const QString name = QString::fromStdString(row);
    return S::t(name, QChar(0x200F) + (QChar(0x2066) + name + QChar(0x2069))) + QStringLiteral(": ") + reason;
}

QString listed(const std::string &row, const char *reason)
{
    return listed(row, QString::fromUtf8(reason));
}

std::string newRecordId()
{
    return BsonId::generate().toStdString();
}

// Values that take the place of a row's members, or join them when it lacks them.
using Overrides = std::vector<std::pair<std::string_view, Json>>;

// Puts the value in place of the member's override, or adds it.
void setOverride(Overrides &overrides, std::string_view key, Json value)
{
    for (auto &[k, v] : overrides)
        if (k == key) {
            v = std::move(value);
            return;
        }
    overrides.emplace_back(key, std::move(value));
}

// The members of a catalog row that a user reads or searches by: names and barcodes.
constexpr std::array<const char *, 4> kTextMembers = {"name", "nameEn", "categoryName", "serialNo"};

// A row's texts as they are stored: without control characters (a file's "Sugar\x1b[2J"
// showed boxes and broke its line, and no search found it).
class CleanTexts
{
public:
    explicit CleanTexts(const Json &row) : m_row(row)
    {
        for (const char *key : kTextMembers) {
            const auto it = row.find(key);
            if (it == row.end() || !it->is_string())
                continue;
            const std::string &text = it->get_ref<const std::string &>();
            std::string kept = PlainText::clean(text);
            if (kept.size() != text.size())
                m_cleaned.emplace_back(key, Json(std::move(kept)));
        }
    }

    // The member as it is stored; null when the row lacks it.
    Json value(std::string_view key) const
    {
        for (const auto &[k, v] : m_cleaned)
            if (k == key)
                return v;
        const auto it = m_row.find(key);
        return it == m_row.end() ? Json() : *it;
    }

    // The cleaned members take the place of the row's.
    void addTo(Overrides &overrides) const
    {
        for (const auto &[k, v] : m_cleaned)
            setOverride(overrides, k, v);
    }

private:
    const Json &m_row;
    std::vector<std::pair<std::string_view, Json>> m_cleaned;
};

// Keeps SQLite's temporary files in memory and its page cache large while it lives.
// Each row's savepoint journals the pages it changes; once that journal has spilled to
// a file SQLite never shortens it within the transaction, and a large import then
// writes it over and over. With the usual small cache, the one transaction of a large
// catalog spills its pages and reads them back for every row.
class MemoryTempStore
{
public:
    static constexpr qint64 kCacheKiB = 131072;

    explicit MemoryTempStore(Database &db) : m_db(db)
    {
        if (m_db.inTransaction())
            return; // the settings cannot change inside a transaction
        m_previous = m_db.scalar("PRAGMA temp_store").get<qint64>();
        m_previousCache = m_db.scalar("PRAGMA cache_size").get<qint64>();
        m_db.exec("PRAGMA temp_store = MEMORY");
        m_db.exec("PRAGMA cache_size = -" + std::to_string(kCacheKiB));
    }
    ~MemoryTempStore()
    {
        try {
            if (m_previous >= 0) {
                m_db.exec("PRAGMA temp_store = " + std::to_string(m_previous));
                m_db.exec("PRAGMA cache_size = " + std::to_string(m_previousCache));
            }
        } catch (const std::exception &) {
            // Only where temporary files live and how many pages stay cached; the
            // import's outcome stands.
        }
    }
    MemoryTempStore(const MemoryTempStore &) = delete;
    MemoryTempStore &operator=(const MemoryTempStore &) = delete;

private:
    Database &m_db;
    qint64 m_previous = -1;
    qint64 m_previousCache = 0;
};

// One import: the id maps, the counts and the statements of one call.
class CatalogImport
{
public:
    CatalogImport(Database &db, const ImportService::Queue &queue, const ItemHelper &items,
                  ConflictResolution resolution, const QString &supportDir, ImportService::Progress *progress)
        : m_db(db), m_queue(queue), m_itemHelper(items), m_resolution(resolution), m_supportDir(supportDir),
          m_progress(progress)
    {
    }

    ImportResult run(const Json &tables)
    {
        const Json &categories = *catalogRows(tables, "categories", false);
        const Json &items = *catalogRows(tables, "items", false);
        const Json &units = *catalogRows(tables, "units", false);
        const Json *itemUnits = catalogRows(tables, "item_units", true);

        for (const Json &row : categories)
            m_categoryMap[fileRowId(row)] = newRecordId();
        for (const Json &row : items) {
            m_itemMap[fileRowId(row)] = newRecordId();
            const auto nested = row.find("units");
            if (nested == row.end() || !nested->is_array())
                continue;
            for (const Json &unit : *nested) {
                if (!unit.is_object())
                    continue;
                const auto id = unit.find("id");
                if (id != unit.end() && id->is_string())
                    m_itemUnitMap[id->get<std::string>()] = newRecordId();
            }
        }
        if (itemUnits)
            for (const Json &row : *itemUnits) {
                m_itemUnitMap.try_emplace(fileRowId(row), newRecordId());
                const auto item = row.find("item");
                if (item != row.end() && item->is_string())
                {
                    m_topLevelOwner[fileRowId(row)] = item->get<std::string>();
                    m_itemsWithTopLevel.insert(item->get<std::string>());
                }
            }
        for (const Json &row : units)
            m_unitMap[fileRowId(row)] = newRecordId();
        if (m_progress)
            m_progress->total = qint64(units.size() + categories.size() + items.size()
                                       + (itemUnits ? itemUnits->size() : 0));
        const auto handled = [this] {
            if (m_progress)
                m_progress->done.fetch_add(1, std::memory_order_relaxed);
        };

        // A large import leaves the items' search index aside and makes it afresh once the
        // rows are in: row by row, each row's index entry is merged into the index on its own.
        const bool bulk = items.size() >= kBulkItems
                          && qint64(items.size()) * 4 >= m_db.scalar("SELECT COUNT(*) FROM items").get<qint64>();
        std::optional<TextSearch::BulkWrite> itemsIndex;
        m_db.transaction([&] {
            if (bulk)
                itemsIndex.emplace(m_db, "items");
            for (const Json &row : units) {
                importUnit(row);
                handled();
            }
            for (const Json &row : categories) {
                importCategory(row);
                handled();
            }
            for (const Json &row : items) {
                importItem(row);
                handled();
            }
            if (itemUnits) {
                for (const Json &row : *itemUnits) {
                    importTopLevelItemUnit(row);
                    handled();
                }
                for (const std::string &item : m_primaryAfterTopLevel)
                    keepPrimaryAmongOwn(item, std::string());
            }
        });
        if (itemsIndex)
            itemsIndex->finish();
        return ImportResult::success(m_categories, m_items, m_itemUnitCount, m_units, m_skipped, m_errors);
    }

private:
    using IdMap = std::unordered_map<std::string, std::string>;

    // The fewest items of a file that make the search index afresh after the import,
    // when they are also at least a quarter of the items stored.
    static constexpr size_t kBulkItems = 1000;

    static std::string now() { return DateTimes::toIsoUtf8(DateTimes::now()); }

    const std::unordered_set<std::string> &columnsOf(const std::string &table)
    {
        auto [it, added] = m_columns.try_emplace(table);
        if (added)
            for (const Json &column : m_db.query("PRAGMA table_info(\"" + table + "\")"))
                it->second.insert(column["name"].get<std::string>());
        return it->second;
    }

    static void appendQuoted(std::string &out, std::string_view name)
    {
        out += '"';
        for (char c : name) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }

    // Inserts the row's members (but `leaveOut`) as the table's columns, every value
    // bound; a member that is not a column fails the row.
    void insertRow(const std::string &table, const Json &row, const Overrides &overrides,
                   std::string_view leaveOut = {})
    {
        const auto &columns = columnsOf(table);
        std::string sql = "INSERT INTO ";
        sql.reserve(512);
        appendQuoted(sql, table);
        sql += " (";
        m_bound.clear();
        std::vector<bool> used(overrides.size());
        const auto add = [&](std::string_view key, const Json &value) {
            if (!m_bound.empty())
                sql += ',';
            appendQuoted(sql, key);
            m_bound.push_back(&value);
        };
        for (auto it = row.begin(); it != row.end(); ++it) {
            const std::string &key = it.key();
            if (!leaveOut.empty() && key == leaveOut)
                continue;
            if (!columns.contains(key))
                throw DatabaseError("table " + table + " has no column named " + key);
            const Json *value = &it.value();
            for (size_t i = 0; i < overrides.size(); ++i)
                if (overrides[i].first == key) {
                    value = &overrides[i].second;
                    used[i] = true;
                    break;
                }
            add(key, *value);
        }
        for (size_t i = 0; i < overrides.size(); ++i)
            if (!used[i])
                add(overrides[i].first, overrides[i].second);
        sql += ") VALUES (";
        for (size_t i = 0; i < m_bound.size(); ++i)
            sql += i ? ",?" : "?";
        sql += ')';
        Statement st = m_db.prepare(sql);
        int index = 1;
        for (const Json *value : m_bound)
            st.bind(index++, *value);
        st.run();
    }

    // Writes the row's members (but `id` and `leaveOut`) and the overrides over the
    // stored row with that id; a member that is not a column fails the row.
    void updateRow(const std::string &table, const Json &row, const Overrides &overrides, const std::string &id,
                   std::initializer_list<std::string_view> leaveOut)
    {
        const auto &columns = columnsOf(table);
        std::string sql = "UPDATE ";
        appendQuoted(sql, table);
        sql += " SET ";
        m_bound.clear();
        const auto add = [&](std::string_view key, const Json &value) {
            if (!m_bound.empty())
                sql += ',';
            appendQuoted(sql, key);
            sql += "=?";
            m_bound.push_back(&value);
        };
        const auto overridden = [&](std::string_view key) {
            return std::any_of(overrides.begin(), overrides.end(), [&](const auto &o) { return o.first == key; });
        };
        for (auto it = row.begin(); it != row.end(); ++it) {
            const std::string &key = it.key();
            if (key == "id" || std::find(leaveOut.begin(), leaveOut.end(), key) != leaveOut.end() || overridden(key))
                continue;
            if (!columns.contains(key))
                throw DatabaseError("table " + table + " has no column named " + key);
            add(key, it.value());
        }
        for (const auto &[key, value] : overrides)
            add(key, value);
        const Json idValue = id;
        sql += " WHERE id = ?";
        m_bound.push_back(&idValue);
        Statement st = m_db.prepare(sql);
        int index = 1;
        for (const Json *value : m_bound)
            st.bind(index++, *value);
        st.run();
    }

    // The stored row read by its record's own reader, as every later read takes it: a
    // value the reader refuses, a number that is not finite or a unit's conversion factor
    // that is not above 0 fails the row (its savepoint takes it back).
    void checkStored(const char *table, const std::string &id)
    {
        Statement st = m_db.prepare(std::string("SELECT * FROM ") + table + " WHERE id = ?");
        st.bind(1, std::string_view(id));
        if (!st.step())
            throw DatabaseError(std::string("the row of ") + table + " cannot be read back");
        const Json row = st.row();
        const auto finite = [](const char *member, std::initializer_list<double> values) {
            for (double v : values)
                if (!std::isfinite(v))
                    throw RecordFormatError(std::string("field \"") + member + "\": not a finite number");
        };
        const std::string_view name(table);
        if (name == "units") {
            Unit::fromMap(row);
        } else if (name == "categories") {
            Category::fromMap(row);
        } else if (name == "items") {
            const Item item = Item::fromMap(row);
            finite("taxPerc", {item.taxPerc});
            finite("price", {item.price.value_or(0)});
            if (item.taxPerc < 0 || item.taxPerc > 100)
                throw RecordFormatError(S::t("Tax rate must be between 0 and 100", "يجب أن تكون نسبة الضريبة بين 0 و100")
                                            .toStdString());
            notBelowZero({item.price.value_or(0)});
            withinLimit({item.price.value_or(0)});
        } else {
            const ItemUnit unit = ItemUnit::fromMap(row);
            if (!ItemHelper::validFactor(unit.qty))
                throw RecordFormatError("field \"qty\": " + ItemHelper::kFactorRefusal.toStdString());
            finite("price", {unit.price, unit.minSellPrice, unit.purchasePrice});
            notBelowZero({unit.price, unit.minSellPrice, unit.purchasePrice});
            withinLimit({unit.qty, unit.price, unit.minSellPrice, unit.purchasePrice});
        }
    }

    static void notBelowZero(std::initializer_list<double> prices)
    {
        if (std::any_of(prices.begin(), prices.end(), [](double price) { return price < 0; }))
            throw RecordFormatError(S::t("Prices cannot be below 0", "لا يمكن أن تقل الأسعار عن 0").toStdString());
    }

    // Amounts and quantities the helpers refuse are refused here with their text.
    static void withinLimit(const std::vector<double> &values)
    {
        const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(values));
        if (!refusal.isEmpty())
            throw RecordFormatError(refusal.toStdString());
    }

    // A barcode answers one unit variation: a variation about to take one that another
    // offered variation holds is written without it (a stored variation keeps the barcode
    // it had, `kept`), and the row is listed with its reason. `label` names the row in the
    // list ("ItemUnit in <item>").
    void dropTakenBarcode(Overrides &overrides, const Json &serial, const std::string &ownId, const std::string &label,
                          QStringList &notes, const Json &kept = Json(""))
    {
        if (!serial.is_string() || serial.get_ref<const std::string &>().empty())
            return;
        Statement st = m_db.prepare("SELECT 1 FROM item_units WHERE serialNo = ? AND id != ? AND "
                                    + ItemHelper::kOfferedUnit + " LIMIT 1");
        st.bind(1, serial).bind(2, std::string_view(ownId));
        if (!st.step())
            return;
        setOverride(overrides, "serialNo", kept.is_string() ? kept : Json(""));
        const QString code = QString::fromStdString(serial.get<std::string>());
        notes.append(listed(label, S::t(QStringLiteral("imported without its barcode %1, which another unit already answers")
                                            .arg(code),
                                        QStringLiteral("استورد دون الباركود %1 لأن وحدة أخرى تحمله")
                                            .arg(QChar(0x2066) + code + QChar(0x2069)))));
    }

    // Removes a stored variation from the catalog: deleted, or kept hidden (no barcode)
    // when a document names it, so that its factor stays for them.
    void removeVariation(const std::string &itemId, const std::string &unitId)
    {
        if (m_itemHelper.unitNamedByDocuments(QString::fromStdString(itemId), QString::fromStdString(unitId)))
            m_db.execute("UPDATE item_units SET syncStatus = ?, serialNo = '', lastModified = ? WHERE id = ?",
                         Json::array({ItemHelper::kHidden, now(), unitId}));
        else
            m_db.execute("DELETE FROM item_units WHERE id = ?", Json::array({unitId}));
    }

    // Runs fn inside a savepoint of its own (level 1 for a row, 2 for a unit inside
    // it), whose statements are prepared once: a failure takes back only fn's writes
    // and is rethrown.
    template <typename Fn> void inSavepoint(int level, Fn &&fn)
    {
        const std::string &name = level == 1 ? m_rowSavepoint : m_unitSavepoint;
        m_db.prepare("SAVEPOINT " + name).run();
        try {
            fn();
        } catch (...) {
            try {
                m_db.prepare("ROLLBACK TO " + name).run();
                m_db.prepare("RELEASE " + name).run();
            } catch (const std::exception &) {
                // The rollback's own failure leaves the outer transaction to end it.
            }
            throw;
        }
        m_db.prepare("RELEASE " + name).run();
    }

    // A row's failure that ended the import's transaction (SQLite rolls it back by itself
    // on a full disk, an I/O error or no memory) stops the import with its reason.
    void stopIfTransactionEnded(const std::exception &e) const
    {
        if (sqlite3_get_autocommit(m_db.handle()))
            throw ImportBroken(std::string("the import stopped: ") + e.what());
    }

    // The oldest live row (by id) that the condition selects, or none. MIN keeps the
    // planner on the condition's index instead of walking the primary key in order; the
    // items' condition writes "+type" so the (type, id) index is never walked in its place.
    std::optional<std::string> oldestLive(const std::string &table, const char *condition, const Json &args)
    {
        const std::string sql = "SELECT MIN(id) FROM " + table + " WHERE (" + condition
                                + ") AND COALESCE(syncStatus, 0) != -1";
        Statement st = m_db.prepare(sql);
        st.bindAll(args);
        if (!st.step() || st.isNull(0))
            return std::nullopt;
        return st.stdText(0);
    }

    // The row's fresh id, its sync state and time of change.
    static void stamp(Overrides &overrides, const std::string &id)
    {
        overrides.emplace_back("id", id);
        overrides.emplace_back("syncStatus", 0);
        overrides.emplace_back("lastModified", now());
    }

    // The member's id in the map's terms, when it is a text the map holds.
    static void remap(Overrides &overrides, const Json &row, const char *key, const IdMap &map)
    {
        const auto it = row.find(key);
        if (it == row.end() || !it->is_string())
            return;
        const auto to = map.find(it->get_ref<const std::string &>());
        if (to != map.end())
            overrides.emplace_back(key, to->second);
    }

    // A picture is kept only as a regular file inside this installation's
    // application-support folder: the file comes from another installation.
    void checkImage(Overrides &overrides, const Json &row) const
    {
        const auto it = row.find("image");
        if (it == row.end() || it->is_null())
            return;
        QString kept;
        if (it->is_string()) {
            const QString path = QString::fromStdString(it->get<std::string>());
            const QFileInfo info(path);
            if (!path.isEmpty() && QDir::isAbsolutePath(path) && info.isFile() && !m_supportDir.isEmpty()) {
                const QString canonical = info.canonicalFilePath();
                if (canonical.startsWith(m_supportDir + QLatin1Char('/')))
                    kept = canonical;
            }
        }
        overrides.emplace_back("image", kept.isEmpty() ? Json(nullptr) : Json(kept.toStdString()));
    }

    void queue(const char *table, const std::string &id, const char *operation) { m_queue(table, id, operation); }

    // A unit or a category: a duplicate is reused (skip), marked deleted (replace) or
    // kept beside the new row (keepBoth).
    void importNamedRow(const Json &row, const CleanTexts &texts, const char *table, const char *condition,
                        const Json &args, IdMap &map, qint64 &imported, const char *label)
    {
        const std::string &fileId = fileRowId(row);
        const std::string fresh = map[fileId];
        bool inserted = false;
        try {
            inSavepoint(1, [&] {
                if (const auto duplicate = oldestLive(table, condition, args)) {
                    if (m_resolution == ConflictResolution::skip) {
                        ++m_skipped;
                        map[fileId] = *duplicate;
                        return;
                    }
                    if (m_resolution == ConflictResolution::replace) {
                        // The stored row takes the file's members and keeps its id: every
                        // record that names it still does, and no second copy is listed.
                        map[fileId] = *duplicate;
                        Overrides overrides;
                        overrides.emplace_back("syncStatus", 0);
                        overrides.emplace_back("lastModified", now());
                        checkImage(overrides, row);
                        texts.addTo(overrides);
                        updateRow(table, row, overrides, *duplicate, {});
                        checkStored(table, *duplicate);
                        queue(table, *duplicate, "UPDATE");
                        inserted = true;
                        return;
                    }
                }
                Overrides overrides;
                stamp(overrides, fresh);
                checkImage(overrides, row);
                texts.addTo(overrides);
                insertRow(table, row, overrides);
                checkStored(table, fresh);
                queue(table, fresh, "CREATE");
                inserted = true;
            });
        } catch (const std::exception &e) {
            stopIfTransactionEnded(e);
            m_errors.append(listed(std::string(label) + " " + shownText(texts.value("name")), e.what()));
            return;
        }
        if (inserted)
            ++imported;
    }

    void importUnit(const Json &row)
    {
        const CleanTexts texts(row);
        const Json args = Json::array({texts.value("name"), texts.value("nameEn")});
        importNamedRow(row, texts, "units", "name = ? OR nameEn = ?", args, m_unitMap, m_units, "Unit");
    }

    void importCategory(const Json &row)
    {
        const CleanTexts texts(row);
        const Json args = Json::array({texts.value("name"), row.value("type", Json())});
        importNamedRow(row, texts, "categories", "name = ? AND type = ?", args, m_categoryMap, m_categories,
                       "Category");
    }

    void importItem(const Json &row)
    {
        const std::string fresh = m_itemMap[fileRowId(row)];
        const CleanTexts texts(row);
        const std::string name = shownText(texts.value("name"));
        std::string written; // the id of the item row inserted or replaced
        qint64 nestedImported = 0;
        QStringList nestedErrors;
        try {
            const Json args = Json::array({texts.value("name"), row.value("type", Json())});
            const auto duplicate = oldestLive("items", "name = ? AND +type = ?", args);
            if (duplicate && m_resolution == ConflictResolution::skip) {
                ++m_skipped;
                return;
            }
            if (duplicate && m_resolution == ConflictResolution::replace) {
                inSavepoint(1, [&] {
                    replaceItem(row, texts, *duplicate, name, nestedImported, nestedErrors);
                    written = *duplicate;
                });
            } else {
                insertItem(row, texts, fresh, name, nestedImported, nestedErrors);
                written = fresh;
            }
        } catch (const ImportBroken &) {
            throw;
        } catch (const std::exception &e) {
            stopIfTransactionEnded(e);
            m_errors.append(listed("Item " + name, e.what()));
            return;
        }
        if (written.empty())
            return;
        ++m_items;
        m_itemUnitCount += nestedImported;
        m_errors.append(nestedErrors);
        m_importedItems.insert(written);
    }

    // A new item with its unit variations. It takes no savepoint, which would copy aside
    // every page its rows touch (a sixth of a large import's work): a failure deletes the
    // rows it wrote instead, and when even that fails the import fails whole.
    void insertItem(const Json &row, const CleanTexts &texts, const std::string &fresh, const std::string &name,
                    qint64 &nestedImported, QStringList &nestedErrors)
    {
        const PrimaryOfFile primary = primaryOfFile(row);
        Overrides overrides;
        stamp(overrides, fresh);
        overrides.emplace_back("qty", 0.0);
        remap(overrides, row, "category", m_categoryMap);
        if (primary.own)
            remap(overrides, row, "unit", m_itemUnitMap);
        else if (primary.listed)
            overrides.emplace_back("unit", "");
        checkImage(overrides, row);
        texts.addTo(overrides);
        insertRow("items", row, overrides, "units"); // refused whole, or written
        try {
            checkStored("items", fresh);
            if (primary.listed)
                nestedErrors.append(listed("Item " + name, notOwnPrimaryText(primary.hasOwn)));
            const std::string stored = writtenText(overrides, row, "unit");
            bool storedWritten = false;
            std::string first; // the first variation written
            const auto nested = row.find("units");
            if (nested != row.end() && nested->is_array())
                for (const Json &unit : *nested) {
                    if (!unit.is_object())
                        continue;
                    try {
                        const std::string written = insertItemUnit(unit, fresh, "ItemUnit in " + name, nestedErrors);
                        ++nestedImported;
                        if (first.empty())
                            first = written;
                        storedWritten = storedWritten || written == stored;
                    } catch (const ImportBroken &) {
                        throw;
                    } catch (const std::exception &e) {
                        stopIfTransactionEnded(e);
                        nestedErrors.append(listed("ItemUnit in " + name, e.what()));
                    }
                }
            // The primary is one of the item's own variations: the one the file names when it
            // was written, else the first written (a variation that failed is listed already).
            if (primary.topLevel)
                m_primaryAfterTopLevel.insert(fresh);
            else if (!storedWritten && first != stored)
                m_db.execute("UPDATE items SET unit = ? WHERE id = ?", Json::array({first, fresh}));
            queue("items", fresh, "CREATE");
        } catch (const std::exception &e) {
            stopIfTransactionEnded(e); // nothing left to delete
            try {
                m_db.prepare("DELETE FROM item_units WHERE item = ?").bind(1, std::string_view(fresh)).run();
                m_db.prepare("DELETE FROM items WHERE id = ?").bind(1, std::string_view(fresh)).run();
            } catch (const std::exception &e) {
                throw ImportBroken(std::string("a refused row could not be taken back: ") + e.what());
            }
            throw;
        }
    }

    // "Replace Existing" for an item: the stored item keeps its id and its stock on hand,
    // so every document and stock movement keeps naming it, and takes the file's other
    // members. Each of the file's unit variations takes the place of the stored one with
    // its barcode, else of one with its unit of measure (keeping that row's id, which
    // sale and purchase lines name), or is added; stored ones the file does not hold are
    // removed (kept hidden when a document names them). A variation that a document
    // names keeps its factor, and the item its primary unit where another would change
    // such a factor: the refused row is listed with its reason. The change reaches the
    // server as an update of the item.
    void replaceItem(const Json &row, const CleanTexts &texts, const std::string &storedId, const std::string &name,
                     qint64 &nestedImported, QStringList &nestedErrors)
    {
        m_itemMap[fileRowId(row)] = storedId;
        struct StoredUnit
        {
            std::string id;
            Json serialNo;
            Json unitId;
            double factor = 1;
            bool taken = false;
        };
        std::vector<StoredUnit> stored;
        for (const Json &unit : m_db.query("SELECT id, serialNo, unitId, qty FROM item_units WHERE item = ? AND "
                                               + ItemHelper::kOfferedUnit + " ORDER BY rowid",
                                           Json::array({storedId})))
            if (unit["id"].is_string())
                stored.push_back({unit["id"].get<std::string>(), unit["serialNo"], unit["unitId"],
                                  unit["qty"].is_number() ? unit["qty"].get<double>() : 1.0});
        std::vector<const Json *> units;
        const auto nested = row.find("units");
        if (nested != row.end() && nested->is_array())
            for (const Json &unit : *nested)
                if (unit.is_object())
                    units.push_back(&unit);

        // Matched first by barcode, then the rest by unit of measure.
        std::vector<std::string> matched(units.size());
        std::vector<double> matchedFactor(units.size(), 1);
        std::vector<Json> matchedSerial(units.size());
        const auto match = [&](size_t u, const Json &wanted, Json StoredUnit::*member) {
            for (StoredUnit &candidate : stored)
                if (!candidate.taken && candidate.*member == wanted) {
                    candidate.taken = true;
                    matched[u] = candidate.id;
                    matchedFactor[u] = candidate.factor;
                    matchedSerial[u] = candidate.serialNo;
                    return;
                }
        };
        for (size_t u = 0; u < units.size(); ++u) {
            const Json serial = CleanTexts(*units[u]).value("serialNo");
            if (serial.is_string() && !serial.get_ref<const std::string &>().empty())
                match(u, serial, &StoredUnit::serialNo);
        }
        for (size_t u = 0; u < units.size(); ++u) {
            if (!matched[u].empty())
                continue;
            Json unitId = units[u]->value("unitId", Json());
            if (unitId.is_string())
                if (const auto to = m_unitMap.find(unitId.get<std::string>()); to != m_unitMap.end())
                    unitId = to->second;
            if (!unitId.is_null())
                match(u, unitId, &StoredUnit::unitId);
        }
        for (size_t u = 0; u < units.size(); ++u) {
            const auto id = units[u]->find("id");
            if (!matched[u].empty() && id != units[u]->end() && id->is_string())
                m_itemUnitMap[id->get<std::string>()] = matched[u];
        }

        const std::string primaryBefore = textOfColumn("items", "unit", storedId);
        const PrimaryOfFile primary = primaryOfFile(row);
        Overrides overrides;
        overrides.emplace_back("syncStatus", 0);
        overrides.emplace_back("lastModified", now());
        remap(overrides, row, "category", m_categoryMap);
        checkImage(overrides, row);
        texts.addTo(overrides);
        if (primary.own) {
            remap(overrides, row, "unit", m_itemUnitMap);
            updateRow("items", row, overrides, storedId, {"units", "qty"});
        } else {
            // A primary that is none of the item's own variations is not taken: the stored
            // one stays while it is still one of them.
            updateRow("items", row, overrides, storedId, {"units", "qty", "unit"});
        }
        checkStored("items", storedId);
        if (primary.listed)
            nestedErrors.append(listed("Item " + name, notOwnPrimaryText(primary.hasOwn)));

        // The stored variations the file lacks go first: their barcodes are then free.
        for (const StoredUnit &unit : stored)
            if (!unit.taken)
                removeVariation(storedId, unit.id);

        const QSet<QString> named = m_itemHelper.unitsNamedByDocuments(QString::fromStdString(storedId));
        for (size_t u = 0; u < units.size(); ++u) {
            try {
                inSavepoint(2, [&] {
                    if (matched[u].empty()) {
                        insertItemUnit(*units[u], storedId, "ItemUnit in " + name, nestedErrors);
                        return;
                    }
                    Overrides unitOverrides;
                    unitOverrides.emplace_back("item", storedId);
                    unitOverrides.emplace_back("syncStatus", 0);
                    unitOverrides.emplace_back("lastModified", now());
                    remap(unitOverrides, *units[u], "unitId", m_unitMap);
                    const CleanTexts unitTexts(*units[u]);
                    unitTexts.addTo(unitOverrides);
                    QStringList notes;
                    // The stored variation keeps its own barcode: the scanner still finds it.
                    dropTakenBarcode(unitOverrides, unitTexts.value("serialNo"), matched[u], "ItemUnit in " + name,
                                     notes, matchedSerial[u]);
                    updateRow("item_units", *units[u], unitOverrides, matched[u], {});
                    checkStored("item_units", matched[u]);
                    if (named.contains(QString::fromStdString(matched[u]))) {
                        const ItemUnit written = ItemUnit::fromMap(
                            *m_db.queryOne("SELECT * FROM item_units WHERE id = ?", Json::array({matched[u]})));
                        if (written.qty != matchedFactor[u])
                            throw std::runtime_error(
                                ItemHelper::fixedFactorText(written.name, written.nameEn, matchedFactor[u], written.qty)
                                    .toStdString());
                    }
                    nestedErrors.append(notes);
                });
                ++nestedImported;
            } catch (const std::exception &e) {
                stopIfTransactionEnded(e);
                nestedErrors.append(listed("ItemUnit in " + name, e.what()));
            }
        }

        if (primary.topLevel)
            m_primaryAfterTopLevel.insert(storedId);
        else
            keepPrimaryAmongOwn(storedId, primaryBefore);

        // The primary unit counts 1 whatever its row holds: another primary may not change
        // the factor of a variation that documents name.
        const std::string primaryAfter = textOfColumn("items", "unit", storedId);
        if (primaryAfter != primaryBefore) {
            bool changesNamed = false;
            for (const std::string &unit : {primaryBefore, primaryAfter}) {
                if (unit.empty() || !named.contains(QString::fromStdString(unit)))
                    continue;
                const auto factor = m_db.queryOne("SELECT qty FROM item_units WHERE id = ?", Json::array({unit}));
                changesNamed = changesNamed || (factor && (*factor)["qty"] != Json(1.0));
            }
            if (changesNamed) {
                m_db.execute("UPDATE items SET unit = ? WHERE id = ?", Json::array({primaryBefore, storedId}));
                nestedErrors.append(listed("Item " + name, ItemHelper::fixedPrimaryText()));
            }
        }
        queue("items", storedId, "UPDATE");
    }

    // The text in a column of the row with this id; empty when none.
    std::string textOfColumn(const std::string &table, const std::string &column, const std::string &id)
    {
        const auto row = m_db.queryOne("SELECT " + column + " AS v FROM " + table + " WHERE id = ?", Json::array({id}));
        return row && (*row)["v"].is_string() ? (*row)["v"].get<std::string>() : std::string();
    }

    // The text a member is written with: its override, else the row's own; empty when
    // neither is a text.
    static std::string writtenText(const Overrides &overrides, const Json &row, std::string_view key)
    {
        for (const auto &[k, v] : overrides)
            if (k == key)
                return v.is_string() ? v.get<std::string>() : std::string();
        const auto it = row.find(key);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // What a file's item row says of its primary unit variation ("unit").
    struct PrimaryOfFile
    {
        bool own = false;      // it names one of the item's own variations in the file
        bool topLevel = false; // ... one of the top-level "item_units"
        bool hasOwn = false;   // the item has variations in the file
        bool listed = false;   // it names none of them: listed, and one of them is taken
    };

    PrimaryOfFile primaryOfFile(const Json &row) const
    {
        PrimaryOfFile p;
        const auto unit = row.find("unit");
        const bool isText = unit != row.end() && unit->is_string();
        const std::string_view named = isText ? std::string_view(unit->get_ref<const std::string &>()) : std::string_view();
        const auto nested = row.find("units");
        if (nested != row.end() && nested->is_array())
            for (const Json &variation : *nested) {
                if (!variation.is_object())
                    continue;
                const auto id = variation.find("id");
                if (id == variation.end() || !id->is_string())
                    continue;
                p.hasOwn = true;
                p.own = p.own || (isText && id->get_ref<const std::string &>() == named);
            }
        if (!m_topLevelOwner.empty()) {
            const std::string &item = fileRowId(row);
            if (isText && !p.own) {
                const auto owner = m_topLevelOwner.find(std::string(named));
                p.own = p.topLevel = owner != m_topLevelOwner.end() && owner->second == item;
            }
            p.hasOwn = p.hasOwn || m_itemsWithTopLevel.contains(item);
        }
        p.listed = isText && !p.own && (!named.empty() || p.hasOwn);
        return p;
    }

    static QString notOwnPrimaryText(bool hasOwn)
    {
        return hasOwn ? S::t("its primary unit is not one of its own unit variations: the first of them is taken",
                             "وحدته الأساسية ليست من وحداته: أُخذت أولى وحداته")
                      : S::t("its primary unit is not one of its own unit variations, and it has none: it is kept "
                             "without a primary unit",
                             "وحدته الأساسية ليست من وحداته ولا وحدات له: حُفظ دون وحدة أساسية");
    }

    // The item's primary unit is one of its own offered variations: kept when it is one,
    // else `preferred` when that is one, else the first of them, else none.
    void keepPrimaryAmongOwn(const std::string &itemId, const std::string &preferred)
    {
        static const std::string ownSql =
            "SELECT 1 FROM item_units WHERE id = ? AND item = ? AND " + ItemHelper::kOfferedUnit;
        static const std::string firstSql =
            "SELECT id FROM item_units WHERE item = ? AND " + ItemHelper::kOfferedUnit + " ORDER BY rowid LIMIT 1";
        const auto own = [&](const std::string &unit) {
            if (unit.empty())
                return false;
            Statement st = m_db.prepare(ownSql);
            st.bind(1, std::string_view(unit)).bind(2, std::string_view(itemId));
            return st.step();
        };
        const std::string current = textOfColumn("items", "unit", itemId);
        if (own(current))
            return;
        std::string chosen;
        if (preferred != current && own(preferred)) {
            chosen = preferred;
        } else {
            Statement st = m_db.prepare(firstSql);
            st.bind(1, std::string_view(itemId));
            if (st.step() && st.isText(0))
                chosen = st.stdText(0);
        }
        if (chosen != current)
            m_db.execute("UPDATE items SET unit = ? WHERE id = ?", Json::array({chosen, itemId}));
    }

    // A barcode another variation answers is dropped and listed under `label`.
    // Gives the id written.
    std::string insertItemUnit(const Json &unit, const std::string &itemId, const std::string &label, QStringList &notes)
    {
        const auto id = unit.find("id");
        const auto mapped = id != unit.end() && id->is_string() ? m_itemUnitMap.find(id->get<std::string>())
                                                                  : m_itemUnitMap.end();
        Overrides overrides;
        stamp(overrides, mapped != m_itemUnitMap.end() ? mapped->second : newRecordId());
        overrides.emplace_back("item", itemId);
        remap(overrides, unit, "unitId", m_unitMap);
        const CleanTexts texts(unit);
        texts.addTo(overrides);
        QStringList dropped;
        dropTakenBarcode(overrides, texts.value("serialNo"), overrides.front().second.get<std::string>(), label,
                         dropped);
        // Its one write is the row: a refused insert leaves nothing (SQLite takes the
        // statement back), and a row its reader refuses is deleted again. Cheaper than a
        // savepoint of its own, which copies every page the row touches aside.
        insertRow("item_units", unit, overrides);
        const std::string &written = overrides.front().second.get_ref<const std::string &>();
        try {
            checkStored("item_units", written);
        } catch (...) {
            if (sqlite3_get_autocommit(m_db.handle()))
                throw; // the transaction is gone with the row: the caller stops the import
            try {
                m_db.prepare("DELETE FROM item_units WHERE id = ?").bind(1, std::string_view(written)).run();
            } catch (const std::exception &e) {
                throw ImportBroken(std::string("a refused row could not be taken back: ") + e.what());
            }
            throw;
        }
        notes.append(dropped);
        return written;
    }

    void importTopLevelItemUnit(const Json &row)
    {
        const std::string &fresh = m_itemUnitMap[fileRowId(row)];
        {
            Statement st = m_db.prepare("SELECT 1 FROM item_units WHERE id = ?");
            st.bind(1, std::string_view(fresh));
            if (st.step())
                return; // written a moment ago as a nested unit
        }
        // Only a unit of an item imported now is taken: any other would name an item
        // that this store does not hold.
        const auto item = row.find("item");
        if (item == row.end() || !item->is_string())
            return;
        const auto owner = m_itemMap.find(item->get<std::string>());
        if (owner == m_itemMap.end() || !m_importedItems.contains(owner->second))
            return;

        bool inserted = false;
        QStringList notes;
        const CleanTexts texts(row);
        const std::string label = "ItemUnit " + shownText(texts.value("serialNo"));
        try {
            inSavepoint(1, [&] {
                const Json args = Json::array({texts.value("serialNo")});
                if (const auto duplicate = oldestLive("item_units", "serialNo = ?", args)) {
                    if (m_resolution == ConflictResolution::skip) {
                        ++m_skipped;
                        return;
                    }
                    if (m_resolution == ConflictResolution::replace) {
                        const auto stored = m_db.queryOne("SELECT item FROM item_units WHERE id = ?",
                                                          Json::array({*duplicate}));
                        const Json storedItem = stored ? (*stored)["item"] : Json();
                        removeVariation(storedItem.is_string() ? storedItem.get<std::string>() : std::string(),
                                        *duplicate);
                        // Unit variations travel inside their item's server form.
                        if (storedItem.is_string() && !m_importedItems.contains(storedItem.get<std::string>())
                            && m_db.queryOne("SELECT 1 FROM items WHERE id = ?", Json::array({storedItem})))
                            queue("items", storedItem.get<std::string>(), "UPDATE");
                    }
                }
                insertItemUnit(row, owner->second, label, notes);
                inserted = true;
            });
        } catch (const std::exception &e) {
            stopIfTransactionEnded(e);
            m_errors.append(listed(label, e.what()));
            return;
        }
        m_errors.append(notes);
        if (inserted) {
            ++m_itemUnitCount;
            m_primaryAfterTopLevel.insert(owner->second);
        }
    }

    Database &m_db;
    const ImportService::Queue &m_queue;
    const ItemHelper &m_itemHelper;
    ConflictResolution m_resolution;
    QString m_supportDir;
    ImportService::Progress *m_progress;
    IdMap m_unitMap, m_categoryMap, m_itemMap, m_itemUnitMap;
    std::unordered_set<std::string> m_importedItems;
    // Top-level "item_units" by their id in the file: the item they name in the file.
    std::unordered_map<std::string, std::string> m_topLevelOwner;
    std::unordered_set<std::string> m_itemsWithTopLevel;
    // Items whose primary unit is checked once the top-level "item_units" are in.
    std::set<std::string> m_primaryAfterTopLevel;
    std::unordered_map<std::string, std::unordered_set<std::string>> m_columns;
    std::vector<const Json *> m_bound;
    const std::string m_rowSavepoint = "catalog_row";
    const std::string m_unitSavepoint = "catalog_row_unit";
    qint64 m_categories = 0, m_items = 0, m_itemUnitCount = 0, m_units = 0, m_skipped = 0;
    QStringList m_errors;
};

} // namespace

Json ImportService::readQposFile(const QString &path) const
{
    return readFile(path);
}

Json ImportService::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CatalogFileError("File does not exist");
    if (info.size() > kMaxFileBytes)
        throw CatalogFileError("File is too large");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    return verifyText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

Json ImportService::verifyText(std::string_view text)
{
    if (text.size() > static_cast<size_t>(kMaxFileBytes))
        throw CatalogFileError("File is too large");

    // A file as the program writes it ends with its checksum member, and what the
    // digest covers is then the text before that member and a closing brace. A large
    // file's check of its bytes and that digest run beside the parsing; the digest is
    // used when the re-encoded content turns out to be those very bytes.
    constexpr std::string_view kChecksumMember = ",\"checksum\":\"";
    constexpr size_t kSuffix = kChecksumMember.size() + 64 + 2;
    std::string_view writtenBody;
    if (text.size() > kSuffix && text.substr(text.size() - kSuffix, kChecksumMember.size()) == kChecksumMember
        && text.substr(text.size() - 2) == "\"}")
        writtenBody = text.substr(0, text.size() - kSuffix);

    CanonicalJson::TextCheck check = CanonicalJson::TextCheck::Ok;
    std::string writtenDigest;
    const auto checkAndHash = [&] {
        check = CanonicalJson::checkText(text, kMaxDepth);
        if (check == CanonicalJson::TextCheck::Ok && !writtenBody.empty())
            writtenDigest = catalogDigest(writtenBody);
    };
    std::optional<Json> parsed;
    bool canonical = false;
    if (text.size() >= kBesideParsingFrom) {
        std::jthread beside(checkAndHash);
        parsed = CanonicalJson::parse(text, kMaxDepth, &canonical);
    } else {
        check = CanonicalJson::checkText(text, kMaxDepth);
        if (check == CanonicalJson::TextCheck::Ok)
            parsed = CanonicalJson::parse(text, kMaxDepth, &canonical);
    }

    switch (check) {
    case CanonicalJson::TextCheck::NotUtf8:
        throw CatalogFileError("Invalid file encoding: the file is not UTF-8 text");
    case CanonicalJson::TextCheck::TooDeep:
        throw CatalogFileError(kNotJson);
    case CanonicalJson::TextCheck::Ok:
        break;
    }
    if (!parsed)
        throw CatalogFileError(kNotJson);
    Json object = std::move(*parsed);
    parsed.reset();
    if (!object.is_object())
        catalogTypeError("the file does not hold a JSON object");

    const auto checksum = object.find("checksum");
    if (checksum == object.end() || checksum->is_null())
        throw CatalogFileError("Invalid file: missing checksum");
    if (!checksum->is_string())
        catalogTypeError("\"checksum\" is not a text");

    // No other text can equal a digest: refused without hashing anything.
    const std::string &stored = checksum->get_ref<const std::string &>();
    if (stored.size() != 64
        || !std::all_of(stored.begin(), stored.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        throw CatalogFileError("File corrupted: checksum mismatch");

    std::string digest;
    if (canonical && !writtenBody.empty() && std::prev(object.end()) == checksum) {
        // The file is the encoding of its content with the checksum member last: the
        // content without it encodes as the text before that member and a brace.
        digest = writtenDigest.empty() ? catalogDigest(writtenBody) : writtenDigest;
    } else {
        // The object without "checksum", encoded member by member rather than copied.
        std::string body = "{";
        body.reserve(text.size());
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it == checksum)
                continue;
            if (body.size() > 1)
                body += ',';
            CanonicalJson::encodeTo(body, Json(it.key()));
            body += ':';
            CanonicalJson::encodeTo(body, it.value());
        }
        body += '}';
        digest = CanonicalJson::sha256Hex(body);
    }
    if (digest != stored)
        throw CatalogFileError("File corrupted: checksum mismatch");

    if (!object.contains("metadata") || !object.contains("tables"))
        throw CatalogFileError("Invalid file structure");
    return object;
}

ExportMetadata ImportService::getMetadata(const QString &path) const
{
    return metadataOf(readQposFile(path));
}

ExportMetadata ImportService::metadataOf(const Json &file)
{
    const Json &metadata = file["metadata"];
    if (!metadata.is_object())
        catalogTypeError("\"metadata\" is not an object");
    ExportMetadata header = ExportMetadata::fromMap(metadata);
    // Shown on the import's screens.
    header.shopName = PlainText::clean(header.shopName);
    return header;
}

QString ImportService::failureText(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    return dynamic_cast<const CatalogFileError *>(&error) ? QStringLiteral("Exception: ") + text : text;
}

ImportResult ImportService::importCatalog(ConflictResolution resolution, const QString &path)
{
    if (!administratorSignedIn())
        return notAdministrator();
    Json file;
    try {
        file = readQposFile(path);
    } catch (const std::exception &e) {
        return ImportResult::failure(failureText(e));
    }
    return importFile(resolution, file);
}

ImportResult ImportService::importFile(ConflictResolution resolution, const Json &file)
{
    if (!administratorSignedIn())
        return notAdministrator();
    SyncService &sync = m_service.syncService();
    const Queue queue = [&sync](const char *table, const std::string &id, const char *operation) {
        sync.markForSync(QString::fromLatin1(table), QString::fromStdString(id), QString::fromLatin1(operation));
    };
    return importTables(m_service.database(), m_service.itemHelper(), queue, supportDirOfImages(), resolution, file,
                        nullptr);
}

QString ImportService::supportDirOfImages()
{
    return QFileInfo(AppPaths::supportDir()).canonicalFilePath();
}

ImportResult ImportService::importTables(Database &db, const ItemHelper &items, const Queue &queue,
                                         const QString &supportDir, ConflictResolution resolution, const Json &file,
                                         Progress *progress)
{
    try {
        const Json &tables = file.at("tables");
        if (!tables.is_object())
            catalogTypeError("\"tables\" is not an object");
        CatalogImport import(db, queue, items, resolution, supportDir, progress);
        const MemoryTempStore memory(db);
        return import.run(tables);
    } catch (const std::exception &e) {
        return ImportResult::failure(QString::fromUtf8(e.what()));
    }
}

void ImportService::startImport(ConflictResolution resolution, const QString &path, QObject *context,
                                std::function<void(const ImportResult &)> done, std::function<void(double)> progress)
{
    if (!administratorSignedIn()) {
        const ImportResult refused = notAdministrator();
        QTimer::singleShot(0, context, [done = std::move(done), refused] { done(refused); });
        return;
    }
    Database &db = m_service.database();
    const QString store = db.path();
    // A store in memory has no file for a second connection, and inside a transaction of
    // the interface's connection another one could not write: imported here.
    if (store.isEmpty() || store == u":memory:" || store.startsWith(u"file:") || db.inTransaction()) {
        new ImportRun(
            m_service,
            [&service = m_service, resolution, path](Progress &) {
                Json file;
                try {
                    file = readFile(path);
                } catch (const std::exception &e) {
                    return ImportResult::failure(failureText(e));
                }
                return ImportService(service).importFile(resolution, file);
            },
            ImportRun::Here, context, std::move(done), std::move(progress));
        return;
    }
    DatabaseService &service = m_service;
    const QString supportDir = supportDirOfImages();
    new ImportRun(
        m_service,
        [&service, store, supportDir, resolution, path](Progress &running) {
            try {
                // Read, verified and imported on this thread: the file's tree is also
                // let go here, not on the interface thread.
                Json file;
                try {
                    file = readFile(path);
                } catch (const std::exception &e) {
                    return ImportResult::failure(failureText(e));
                }
                const std::unique_ptr<Database> own = Database::open(store);
                // Only its reads of the rows documents name are used: they read `own`.
                const ItemHelper items(*own, service);
                // As markForSync: an UPDATE whose record's row queued by this import is
                // still an UPDATE waiting (not taken back with its row) adds nothing.
                std::unordered_map<std::string, qint64> newest;
                const Queue queue = [&](const char *table, const std::string &id, const char *operation) {
                    const std::string key = std::string(table) + '\x1f' + id;
                    const auto last = newest.find(key);
                    if (last != newest.end() && std::string_view(operation) == "UPDATE") {
                        Statement st = own->prepare("SELECT 1 FROM sync_queue WHERE id = ? AND operation = 'UPDATE'");
                        st.bind(1, last->second);
                        if (st.step())
                            return;
                    }
                    SyncService::appendQueueRow(*own, QString::fromLatin1(table), QString::fromStdString(id),
                                                QString::fromLatin1(operation));
                    newest[key] = own->lastInsertRowId();
                };
                return importTables(*own, items, queue, supportDir, resolution, file, &running);
            } catch (const std::exception &e) {
                return ImportResult::failure(QString::fromUtf8(e.what()));
            }
        },
        ImportRun::OnItsOwnThread, context, std::move(done), std::move(progress));
}

bool ImportService::administratorSignedIn() const
{
    const auto &user = m_service.user();
    return user && user->isAdministrator();
}

ImportResult ImportService::notAdministrator()
{
    return ImportResult::failure(S::t("Only administrators can import data", "المسؤولون فقط يمكنهم استيراد البيانات"));
}
