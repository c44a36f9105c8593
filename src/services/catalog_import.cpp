#include "services/catalog_import.h"

#include "models/item_unit.h"
#include "services/database.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_rows.h"
#include "services/helpers/text_search.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <optional>

namespace {

std::string newRecordId()
{
    return BsonId::generate().toStdString();
}

// "Now" as the store writes it, taken afresh for each row.
std::string importTime()
{
    return DateTimes::toIsoUtf8(DateTimes::now());
}

// An item refused whole for what became of its unit variations: none could be written (no
// one could sell or scan it), or its primary one was refused (its stock would be counted
// in another unit). It carries the variations' own refusals.
struct ItemRefused : std::runtime_error
{
    ItemRefused(const QString &reason, QStringList refusals)
        : std::runtime_error(reason.toStdString()), units(std::move(refusals))
    {
    }
    QStringList units;
};

// The objects of an item row's "units", in file order.
std::vector<const Json *> fileVariationsOf(const Json &row)
{
    std::vector<const Json *> offered;
    const auto nested = row.find("units");
    if (nested != row.end() && nested->is_array())
        for (const Json &unit : *nested)
            if (unit.is_object())
                offered.push_back(&unit);
    return offered;
}

bool variationHasId(const Json &unit, const std::string &id)
{
    const auto it = unit.find("id");
    return it != unit.end() && it->is_string() && it->get_ref<const std::string &>() == id;
}

} // namespace

CatalogImport::CatalogImport(Database &db, const ImportQueue &queue, ConflictResolution resolution,
                             const QString &supportDir, ImportProgress *progress)
    : m_db(db), m_writer(db), m_queue(queue), m_resolution(resolution), m_supportDir(supportDir), m_progress(progress)
{
}

ImportResult CatalogImport::run(const Json &tables)
{
    const Json &categories = *CatalogRows::listOf(tables, "categories", false);
    const Json &items = *CatalogRows::listOf(tables, "items", false);
    const Json &units = *CatalogRows::listOf(tables, "units", false);
    const Json *itemUnits = CatalogRows::listOf(tables, "item_units", true);

    for (const Json &row : categories)
        m_categoryMap[CatalogRows::fileRowId(row)] = newRecordId();
    for (const Json &row : items) {
        m_itemMap[CatalogRows::fileRowId(row)] = newRecordId();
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
            m_itemUnitMap.try_emplace(CatalogRows::fileRowId(row), newRecordId());
            const auto item = row.find("item");
            if (item != row.end() && item->is_string())
            {
                m_topLevelOwner[CatalogRows::fileRowId(row)] = item->get<std::string>();
                m_topLevelRows[CatalogRows::fileRowId(row)] = &row;
                m_itemsWithTopLevel.insert(item->get<std::string>());
            }
        }
    for (const Json &row : units)
        m_unitMap[CatalogRows::fileRowId(row)] = newRecordId();
    if (m_progress) {
        m_progress->total = qint64(units.size() + categories.size() + items.size()
                                   + (itemUnits ? itemUnits->size() : 0));
        m_progress->step = ImportStep::importing;
    }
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
        qint64 number = 0;
        for (const Json &row : units) {
            importUnit(row, ++number);
            handled();
        }
        number = 0;
        for (const Json &row : categories) {
            importCategory(row, ++number);
            handled();
        }
        number = 0;
        for (const Json &row : items) {
            importItem(row, ++number);
            handled();
        }
        if (itemUnits) {
            number = 0;
            for (const Json &row : *itemUnits) {
                importTopLevelItemUnit(row, ++number);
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

void CatalogImport::stamp(Overrides &overrides, const std::string &id)
{
    overrides.emplace_back("id", id);
    overrides.emplace_back("syncStatus", 0);
    overrides.emplace_back("lastModified", importTime());
}

void CatalogImport::remap(Overrides &overrides, const Json &row, const char *key, const IdMap &map)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        return;
    const auto to = map.find(it->get_ref<const std::string &>());
    if (to != map.end())
        overrides.emplace_back(key, to->second);
}

void CatalogImport::importNamedRow(const CatalogRows::FileRow &fileRow, const CleanTexts &texts, const char *table,
                                   const char *condition, const Json &args, IdMap &map, qint64 &imported,
                                   QString (*rowName)(const CatalogRows::FileRow &))
{
    const Json &row = fileRow.row;
    const std::string &fileId = CatalogRows::fileRowId(row);
    const std::string fresh = map[fileId];
    bool inserted = false;
    try {
        m_writer.inSavepoint(1, [&] {
            if (const auto duplicate = m_writer.oldestLive(table, condition, args)) {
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
                    overrides.emplace_back("lastModified", importTime());
                    CatalogRows::keepImage(overrides, row, m_supportDir);
                    texts.addTo(overrides);
                    m_writer.updateRow(table, row, overrides, *duplicate, {});
                    CatalogRows::checkStored(m_db, table, *duplicate);
                    queue(table, *duplicate, "UPDATE");
                    inserted = true;
                    return;
                }
            }
            Overrides overrides;
            stamp(overrides, fresh);
            CatalogRows::keepImage(overrides, row, m_supportDir);
            texts.addTo(overrides);
            m_writer.insertRow(table, row, overrides);
            CatalogRows::checkStored(m_db, table, fresh);
            queue(table, fresh, "CREATE");
            inserted = true;
        });
    } catch (const std::exception &e) {
        m_writer.stopIfTransactionEnded(e);
        m_errors.append(CatalogRows::listed(rowName(fileRow), e));
        return;
    }
    if (inserted)
        ++imported;
}

void CatalogImport::importUnit(const Json &row, qint64 number)
{
    const CleanTexts texts(row);
    const Json args = Json::array({texts.value("name"), texts.value("nameEn")});
    importNamedRow({row, number}, texts, "units", "name = ? OR nameEn = ?", args, m_unitMap, m_units,
                   &CatalogRows::unitRowName);
}

void CatalogImport::importCategory(const Json &row, qint64 number)
{
    const CleanTexts texts(row);
    const Json args = Json::array({texts.value("name"), row.value("type", Json())});
    importNamedRow({row, number}, texts, "categories", "name = ? AND type = ?", args, m_categoryMap, m_categories,
                   &CatalogRows::categoryRowName);
}

void CatalogImport::importItem(const Json &row, qint64 number)
{
    const std::string fresh = m_itemMap[CatalogRows::fileRowId(row)];
    const CleanTexts texts(row);
    const CatalogRows::FileRow item{row, number};
    if (CatalogRows::isRoundingRow(row, texts)) {
        m_errors.append(CatalogRows::listed(CatalogRows::itemRowName(item), CatalogRows::reservedRowText()));
        return;
    }
    std::string written; // the id of the item row inserted or replaced
    qint64 nestedImported = 0;
    QStringList nestedErrors;
    try {
        const Json args = Json::array({texts.value("name"), row.value("type", Json())});
        const auto duplicate = m_writer.oldestLive("items", "name = ? AND +type = ?", args);
        if (duplicate && m_resolution == ConflictResolution::skip) {
            ++m_skipped;
            return;
        }
        if (duplicate && m_resolution == ConflictResolution::replace) {
            m_writer.inSavepoint(1, [&] {
                replaceItem(item, texts, *duplicate, nestedImported, nestedErrors);
                written = *duplicate;
            });
        } else {
            insertItem(item, texts, fresh, nestedImported, nestedErrors);
            written = fresh;
        }
    } catch (const ImportBroken &) {
        throw;
    } catch (const ItemRefused &e) {
        m_errors.append(e.units);
        m_errors.append(CatalogRows::listed(CatalogRows::itemRowName(item), e));
        return;
    } catch (const std::exception &e) {
        m_writer.stopIfTransactionEnded(e);
        m_errors.append(CatalogRows::listed(CatalogRows::itemRowName(item), e));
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
void CatalogImport::insertItem(const CatalogRows::FileRow &item, const CleanTexts &texts, const std::string &fresh,
                               qint64 &nestedImported, QStringList &nestedErrors)
{
    const Json &row = item.row;
    const CatalogRows::PrimaryOfFile primary = CatalogRows::primaryOfFile(row, m_topLevelOwner, m_itemsWithTopLevel);
    Overrides overrides;
    stamp(overrides, fresh);
    overrides.emplace_back("qty", 0.0);
    remap(overrides, row, "category", m_categoryMap);
    if (primary.own)
        remap(overrides, row, "unit", m_itemUnitMap);
    else if (primary.listed)
        overrides.emplace_back("unit", "");
    CatalogRows::keepImage(overrides, row, m_supportDir);
    texts.addTo(overrides);
    m_writer.insertRow("items", row, overrides, "units"); // refused whole, or written
    try {
        CatalogRows::checkStored(m_db, "items", fresh);
        if (primary.listed)
            nestedErrors.append(
                CatalogRows::listed(CatalogRows::itemRowName(item), CatalogRows::notOwnPrimaryText(primary.hasOwn)));
        const std::string stored = CatalogRows::writtenText(overrides, row, "unit");
        const std::string namedPrimary = CatalogRows::writtenText({}, row, "unit");
        // A primary among the file's separate variations is written with the item's own.
        std::vector<const Json *> units = fileVariationsOf(row);
        if (primary.topLevel)
            units.push_back(m_topLevelRows.at(namedPrimary));
        bool primaryWritten = false;
        bool firstRefused = false;
        std::string first; // the first variation written
        qint64 offered = 0;
        QStringList refused;
        for (const Json *unit : units) {
            ++offered;
            const QString label = CatalogRows::itemUnitRowName(item, *unit, int(offered));
            try {
                const std::string written = insertItemUnit(*unit, fresh, label, nestedErrors);
                ++nestedImported;
                if (first.empty())
                    first = written;
                primaryWritten = primaryWritten || written == stored;
            } catch (const ImportBroken &) {
                throw;
            } catch (const std::exception &e) {
                m_writer.stopIfTransactionEnded(e);
                refused.append(CatalogRows::listed(label, e));
                nestedErrors.append(refused.constLast());
                firstRefused = firstRefused || offered == 1;
            }
        }
        // The file's other top-level variations of the item come later: they may still give it one.
        if (offered > 0 && nestedImported == 0 && !m_itemsWithTopLevel.contains(CatalogRows::fileRowId(row)))
            throw ItemRefused(CatalogRows::noUnitWrittenText(false), refused);
        // The primary is the variation the file names, else the first it offers: another
        // in its place would count the item's stock in its own size.
        if (primary.own ? !primaryWritten : firstRefused)
            throw ItemRefused(CatalogRows::primaryRefusedText(false), refused);
        if (!primaryWritten && first != stored)
            m_db.execute("UPDATE items SET unit = ? WHERE id = ?", Json::array({first, fresh}));
        queue("items", fresh, "CREATE");
    } catch (const std::exception &e) {
        m_writer.stopIfTransactionEnded(e); // nothing left to delete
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
void CatalogImport::replaceItem(const CatalogRows::FileRow &item, const CleanTexts &texts, const std::string &storedId,
                                qint64 &nestedImported, QStringList &nestedErrors)
{
    const Json &row = item.row;
    m_itemMap[CatalogRows::fileRowId(row)] = storedId;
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
                                           + ItemRows::kOfferedUnit + " ORDER BY rowid",
                                       Json::array({storedId})))
        if (unit["id"].is_string())
            stored.push_back({unit["id"].get<std::string>(), unit["serialNo"], unit["unitId"],
                              unit["qty"].is_number() ? unit["qty"].get<double>() : 1.0});
    const CatalogRows::PrimaryOfFile primary = CatalogRows::primaryOfFile(row, m_topLevelOwner, m_itemsWithTopLevel);
    const std::string namedPrimary = CatalogRows::writtenText({}, row, "unit");
    // A primary among the file's separate variations is written with the item's own.
    std::vector<const Json *> units = fileVariationsOf(row);
    if (primary.topLevel)
        units.push_back(m_topLevelRows.at(namedPrimary));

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

    const std::string primaryBefore = m_writer.textOfColumn("items", "unit", storedId);
    Overrides overrides;
    overrides.emplace_back("syncStatus", 0);
    overrides.emplace_back("lastModified", importTime());
    remap(overrides, row, "category", m_categoryMap);
    CatalogRows::keepImage(overrides, row, m_supportDir);
    texts.addTo(overrides);
    if (primary.own) {
        remap(overrides, row, "unit", m_itemUnitMap);
        m_writer.updateRow("items", row, overrides, storedId, {"units", "qty"});
    } else {
        // A primary that is none of the item's own variations is not taken: the stored
        // one stays while it is still one of them.
        m_writer.updateRow("items", row, overrides, storedId, {"units", "qty", "unit"});
    }
    CatalogRows::checkStored(m_db, "items", storedId);
    if (primary.listed)
        nestedErrors.append(
            CatalogRows::listed(CatalogRows::itemRowName(item), CatalogRows::notOwnPrimaryText(primary.hasOwn)));

    // The stored variations the file lacks go first: their barcodes are then free.
    for (const StoredUnit &unit : stored)
        if (!unit.taken)
            removeVariation(storedId, unit.id);

    const QSet<QString> named = ItemHelper::unitsNamedByDocuments(m_db, QString::fromStdString(storedId));
    QStringList refused;
    bool primaryRefused = false;
    for (size_t u = 0; u < units.size(); ++u) {
        const QString label = CatalogRows::itemUnitRowName(item, *units[u], int(u + 1));
        try {
            m_writer.inSavepoint(2, [&] {
                if (matched[u].empty()) {
                    insertItemUnit(*units[u], storedId, label, nestedErrors);
                    return;
                }
                Overrides unitOverrides;
                unitOverrides.emplace_back("item", storedId);
                unitOverrides.emplace_back("syncStatus", 0);
                unitOverrides.emplace_back("lastModified", importTime());
                remap(unitOverrides, *units[u], "unitId", m_unitMap);
                const CleanTexts unitTexts(*units[u]);
                unitTexts.addTo(unitOverrides);
                QStringList notes;
                // The stored variation keeps its own barcode: the scanner still finds it.
                dropTakenBarcode(unitOverrides, unitTexts.value("serialNo"), matched[u], label, notes,
                                 matchedSerial[u]);
                m_writer.updateRow("item_units", *units[u], unitOverrides, matched[u], {});
                CatalogRows::checkStored(m_db, "item_units", matched[u]);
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
            m_writer.stopIfTransactionEnded(e);
            refused.append(CatalogRows::listed(label, e));
            nestedErrors.append(refused.constLast());
            // The primary is the variation the file names, else the first it offers.
            primaryRefused = primaryRefused || (primary.own ? variationHasId(*units[u], namedPrimary) : u == 0);
        }
    }
    // The file offers variations and the item would be left with none (those it had are
    // gone, the file's refused), or without the primary it names: the stored item stays
    // as it was (the caller's savepoint).
    if (!units.empty() && !m_itemsWithTopLevel.contains(CatalogRows::fileRowId(row))) {
        Statement st = m_db.prepare("SELECT 1 FROM item_units WHERE item = ? AND " + ItemRows::kOfferedUnit
                                    + " LIMIT 1");
        st.bind(1, std::string_view(storedId));
        if (!st.step())
            throw ItemRefused(CatalogRows::noUnitWrittenText(true), refused);
    }
    if (primaryRefused)
        throw ItemRefused(CatalogRows::primaryRefusedText(true), refused);

    keepPrimaryAmongOwn(storedId, primaryBefore);

    // The primary unit counts 1 whatever its row holds: another primary may not change
    // the factor of a variation that documents name.
    const std::string primaryAfter = m_writer.textOfColumn("items", "unit", storedId);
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
            nestedErrors.append(CatalogRows::listed(CatalogRows::itemRowName(item), ItemHelper::fixedPrimaryText()));
        }
    }
    queue("items", storedId, "UPDATE");
}

void CatalogImport::keepPrimaryAmongOwn(const std::string &itemId, const std::string &preferred)
{
    static const std::string ownSql =
        "SELECT 1 FROM item_units WHERE id = ? AND item = ? AND " + ItemRows::kOfferedUnit;
    static const std::string firstSql =
        "SELECT id FROM item_units WHERE item = ? AND " + ItemRows::kOfferedUnit + " ORDER BY rowid LIMIT 1";
    const auto own = [&](const std::string &unit) {
        if (unit.empty())
            return false;
        Statement st = m_db.prepare(ownSql);
        st.bind(1, std::string_view(unit)).bind(2, std::string_view(itemId));
        return st.step();
    };
    const std::string current = m_writer.textOfColumn("items", "unit", itemId);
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

std::string CatalogImport::insertItemUnit(const Json &unit, const std::string &itemId, const QString &label,
                                      QStringList &notes)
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
    m_writer.insertRow("item_units", unit, overrides);
    const std::string &written = overrides.front().second.get_ref<const std::string &>();
    try {
        CatalogRows::checkStored(m_db, "item_units", written);
    } catch (...) {
        if (m_writer.transactionEnded())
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

void CatalogImport::importTopLevelItemUnit(const Json &row, qint64 number)
{
    const std::string &fresh = m_itemUnitMap[CatalogRows::fileRowId(row)];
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
    const QString label = CatalogRows::looseItemUnitRowName({row, number});
    try {
        m_writer.inSavepoint(1, [&] {
            const Json args = Json::array({texts.value("serialNo")});
            if (const auto duplicate = m_writer.oldestLive("item_units", "serialNo = ?", args)) {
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
        m_writer.stopIfTransactionEnded(e);
        m_errors.append(CatalogRows::listed(label, e));
        return;
    }
    m_errors.append(notes);
    if (inserted) {
        ++m_itemUnitCount;
        m_primaryAfterTopLevel.insert(owner->second);
    }
}

void CatalogImport::dropTakenBarcode(Overrides &overrides, const Json &serial, const std::string &ownId,
                                 const QString &label, QStringList &notes, const Json &kept)
{
    if (!serial.is_string() || serial.get_ref<const std::string &>().empty())
        return;
    Statement st = m_db.prepare("SELECT 1 FROM item_units WHERE serialNo = ? AND id != ? AND "
                                + ItemRows::kOfferedUnit + " LIMIT 1");
    st.bind(1, serial).bind(2, std::string_view(ownId));
    if (!st.step())
        return;
    CatalogRows::setOverride(overrides, "serialNo", kept.is_string() ? kept : Json(""));
    const QString code = QString::fromStdString(serial.get<std::string>());
    notes.append(CatalogRows::listed(label, CatalogRows::droppedBarcodeText(code)));
}

void CatalogImport::removeVariation(const std::string &itemId, const std::string &unitId)
{
    if (ItemHelper::unitNamedByDocuments(m_db, QString::fromStdString(itemId), QString::fromStdString(unitId)))
        m_db.execute("UPDATE item_units SET syncStatus = ?, serialNo = '', lastModified = ? WHERE id = ?",
                     Json::array({ItemHelper::kHidden, importTime(), unitId}));
    else
        m_db.execute("DELETE FROM item_units WHERE id = ?", Json::array({unitId}));
}
