/*
 * Declares the store's whole schema as plain values, without touching a database. Small helpers
 * build columns and indexes, one method for each table puts them together, and getAllTables()
 * gathers the results for the code that writes SQL or looks up a table's columns and unique keys.
 * A change here therefore alters the created tables and also the triggers built from the keys.
 * Columns that refer to other tables are ordinary values without a foreign key, so SQLite does not
 * check them.
 */
#include "services/models/table_definitions.h"

#include "services/database.h"

namespace {
using T = ColumnType;

// Gives "id TEXT PRIMARY KEY NOT NULL". The NOT NULL matters because SQLite otherwise accepts NULL
// in a primary key that is not INTEGER. Such a table still has a rowid of its own beside the id.
DatabaseColumn idText() { return {"id", T::text, true, true}; }
// The braces fill DatabaseColumn by position: name, type, notNull, primaryKey, autoIncrement,
// defaultValue. Reordering those fields would change the meaning of these helpers, mostly without
// a compile error, since three of them are bools.
DatabaseColumn col(const char *name, T type) { return {name, type}; }
// With no default, an insert that omits the column fails. To extend a table that existing files
// already have, use withDefault(), as SQLite will not add a NOT NULL column without a default.
DatabaseColumn notNull(const char *name, T type) { return {name, type, true}; }
// Integers are passed as qint64 and reals as double to pick the variant's alternative: qint64(0)
// on a real column is written DEFAULT 0, and 0.0 is written DEFAULT 0.0. Both are stored as a real
// there. The last argument adds NOT NULL.
DatabaseColumn withDefault(const char *name, T type, DatabaseColumn::Default d, bool nn = false)
{
    return {name, type, nn, false, false, std::move(d)};
}
DatabaseColumn text(const char *name) { return col(name, T::text); }
DatabaseColumn real(const char *name) { return col(name, T::real); }

// Appends to the end of the list, so a table's own columns come first. Both columns may be NULL
// and have a default, so they can also be added to a table that already holds rows.
void addSyncColumns(std::vector<DatabaseColumn> &columns)
{
    columns.push_back(withDefault("syncStatus", T::integer, qint64(0)));
    columns.push_back(withDefault("lastModified", T::datetime, std::string("CURRENT_TIMESTAMP")));
}

// The condition stays empty, so these are whole indexes; a partial one is built as a DatabaseIndex
// directly. Index names are shared by the whole SQLite database, which is why each carries its
// table's name.
DatabaseIndex index(const std::string &table, const std::string &name, std::vector<std::string> columns,
                    bool unique = false)
{
    return {name, table, std::move(columns), unique};
}

// For "sales" this is idx_sales_sync. With syncStatus first, the rows of one status lie together,
// ordered by lastModified. Use it only on a table given addSyncColumns(), or creating the index
// fails for want of the columns.
DatabaseIndex syncIndex(const std::string &table)
{
    return index(table, "idx_" + table + "_sync", {"syncStatus", "lastModified"});
}
} // namespace

// Builds every table anew on each call, so a caller that needs the list repeatedly does better to
// keep it. A new table must be added here: otherwise ReplacedRows finds neither its columns nor
// its keys. The order is free, as no table declares a foreign key.
std::vector<DatabaseTable> TableDefinitions::getAllTables()
{
    return {createUsersTable(),         createCategoriesTable(),     createItemsTable(),
            createItemUnitsTable(),     createUnitsTable(),          createAccountsTable(),
            createSessionsTable(),      createSalesTable(),          createSalesItemsTable(),
            createPurchasesTable(),     createPurchasesItemsTable(), createBondsTable(),
            createDeviceTable(),        createStockMovementsTable(), createFinancialPeriodsTable(),
            createSyncQueueTable(),     createSyncMetadataTable(),   createPosPrinterTable(),
            createPricePreviewsTable(), createPricePreviewItemsTable()};
}

// The username is a second unique key beside the id, so an INSERT OR REPLACE with a taken username
// deletes the other user's row. The column may be NULL, and NULLs do not conflict with each other.
DatabaseTable TableDefinitions::createUsersTable()
{
    // The last braces are the empty index list, which is filled below once the columns are
    // complete.
    DatabaseTable t{"users", {idText(), text("name"), text("username"), text("roles"), text("password")}, {}};
    addSyncColumns(t.columns);
    t.indexes = {index("users", "idx_users_username", {"username"}, true), syncIndex("users")};
    return t;
}

// The type index is not unique, so many categories can share a type.
DatabaseTable TableDefinitions::createCategoriesTable()
{
    DatabaseTable t{"categories", {idText(), text("name"), text("nameEn"), text("type"), text("image")}, {}};
    addSyncColumns(t.columns);
    t.indexes = {index("categories", "idx_categories_type", {"type"}), syncIndex("categories")};
    return t;
}

// Only the id and the unit are required; an item inserted without a unit is refused, as that
// column has no default.
DatabaseTable TableDefinitions::createItemsTable()
{
    DatabaseTable t{"items",
                    {idText(), text("name"), text("nameEn"), real("taxPerc"), real("price"), text("type"),
                     notNull("unit", T::text), text("image"), text("category"), text("categoryName"), real("qty"),
                     col("lowStockThreshold", T::integer), col("qtyReminderEnabled", T::integer),
                     col("expiryReminderEnabled", T::integer), col("reorderIndex", T::integer)},
                    {}};
    addSyncColumns(t.columns);
    // The index on type and id holds the text id itself, which the one on type alone does not:
    // that one leads only to the rowid. The ids of one type can thus be read in order without
    // visiting the rows.
    t.indexes = {index("items", "idx_items_category", {"category"}), index("items", "idx_items_type", {"type"}),
                 index("items", "idx_items_type_id", {"type", "id"}), index("items", "idx_items_name", {"name"}), syncIndex("items")};
    return t;
}

// An item can have several rows here, found through the item index. The serialNo index is not
// unique, so a lookup by serialNo must expect more than one row.
DatabaseTable TableDefinitions::createItemUnitsTable()
{
    DatabaseTable t{"item_units",
                    {idText(), text("item"), text("unitId"), text("name"), text("nameEn"), text("serialNo"),
                     real("price"), real("minSellPrice"), real("qty"), real("purchasePrice")},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("item_units", "idx_item_units_item", {"item"}),
                 index("item_units", "idx_item_units_unitId", {"unitId"}),
                 index("item_units", "idx_item_units_serialNo", {"serialNo"}), syncIndex("item_units")};
    return t;
}

// Lookups by id need no declared index, since SQLite makes one for a text primary key.
DatabaseTable TableDefinitions::createUnitsTable()
{
    DatabaseTable t{"units", {idText(), text("name"), text("nameEn")}, {}};
    addSyncColumns(t.columns);
    t.indexes = {syncIndex("units")};
    return t;
}

// The accountNo is unique but may be NULL, so any number of accounts can go without one. The
// parentNo index finds the accounts that share a parentNo. The isGeneral and isPrimary columns are
// integers, as SQLite has no boolean type.
DatabaseTable TableDefinitions::createAccountsTable()
{
    DatabaseTable t{"accounts",
                    {idText(), text("name"), text("accountNo"), col("isGeneral", T::integer),
                     col("isPrimary", T::integer), text("type"), text("subType"), text("phone"), real("balance"),
                     real("creditLimit"), text("relatedTo"), text("taxNo"), text("parentNo"), text("address")},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("accounts", "idx_accounts_accountNo", {"accountNo"}, true),
                 index("accounts", "idx_accounts_type", {"type"}),
                 index("accounts", "idx_accounts_parentNo", {"parentNo"}), syncIndex("accounts")};
    return t;
}

// Both times may be NULL, so a row can be written before its finish is known. SQLite keeps a date
// and time given as text in a DATETIME column as text, so ordering by started is right only if all
// rows use one sortable format.
DatabaseTable TableDefinitions::createSessionsTable()
{
    DatabaseTable t{"sessions",
                    {idText(), text("user"), text("userName"), col("started", T::datetime),
                     col("finished", T::datetime)},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("sessions", "idx_sessions_user", {"user"}),
                 index("sessions", "idx_sessions_started", {"started"}), syncIndex("sessions")};
    return t;
}

// The invoiceNo is unique while the invoiceId is only indexed. Replacing by a taken invoiceNo
// removes the earlier sale even if its id differs, because SQLite resolves conflicts on every
// unique key.
DatabaseTable TableDefinitions::createSalesTable()
{
    DatabaseTable t{"sales",
                    {idText(), text("invoiceId"), text("invoiceNo"), text("customer"), text("customerName"),
                     text("customerTaxNo"), text("user"), text("userName"), text("type"), real("cash"),
                     real("ePayment"), real("tax"), real("discount"), real("total"), real("paid"), text("address"),
                     col("createdAt", T::datetime)},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("sales", "idx_sales_invoiceNo", {"invoiceNo"}, true),
                 index("sales", "idx_sales_customer", {"customer"}), index("sales", "idx_sales_user", {"user"}),
                 index("sales", "idx_sales_createdAt", {"createdAt"}),
                 index("sales", "idx_sales_invoiceId", {"invoiceId"}), syncIndex("sales")};
    return t;
}

// The lines of one invoice share its invoiceId, so that index must not be unique. Names and units
// are held in the line itself, which can be read without joining the items. The category is NOT
// NULL but has a default, so an insert may omit it.
DatabaseTable TableDefinitions::createSalesItemsTable()
{
    DatabaseTable t{"sales_items",
                    {idText(), text("item"), withDefault("category", T::text, std::string(""), true), text("unit"),
                     text("unitName"), text("unitNameEn"), text("name"), text("nameEn"), real("qty"), real("price"),
                     real("tax"), withDefault("discount", T::real, qint64(0)), text("invoiceId"),
                     withDefault("extras", T::text, std::string(""))},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("sales_items", "idx_sales_items_invoiceId", {"invoiceId"}),
                 index("sales_items", "idx_sales_items_item", {"item"}), syncIndex("sales_items")};
    return t;
}

// Unlike in sales, the invoiceNo index is not unique: two purchases may carry the same number, and
// the id is the only key a write can conflict on.
DatabaseTable TableDefinitions::createPurchasesTable()
{
    DatabaseTable t{"purchases",
                    {idText(), text("invoiceId"), text("supplier"), text("supplierName"), text("supplierTaxNo"),
                     text("user"), text("userName"), text("invoiceNo"), text("type"), real("cash"), real("ePayment"),
                     real("tax"), real("discount"), real("total"), col("createdAt", T::datetime)},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("purchases", "idx_purchases_supplier", {"supplier"}),
                 index("purchases", "idx_purchases_user", {"user"}),
                 index("purchases", "idx_purchases_createdAt", {"createdAt"}),
                 index("purchases", "idx_purchases_invoiceId", {"invoiceId"}),
                 // The purchase counter looks its next number up before handing it out.
                 index("purchases", "idx_purchases_invoiceNo", {"invoiceNo"}), syncIndex("purchases")};
    return t;
}

DatabaseTable TableDefinitions::createPurchasesItemsTable()
{
    DatabaseTable t{"purchases_items",
                    {idText(), text("item"), text("unit"), text("unitName"), text("unitNameEn"), text("name"),
                     text("nameEn"), real("qty"), real("price"), real("tax"), text("invoiceId")},
                    {}};
    addSyncColumns(t.columns);
    // Placed after the sync columns, where ALTER TABLE ADD COLUMN would also put it in a file that
    // lacks only this column, so both have the same column order.
    t.columns.push_back(col("expiryDate", T::datetime));
    t.indexes = {index("purchases_items", "idx_purchases_items_invoiceId", {"invoiceId"}),
                 index("purchases_items", "idx_purchases_items_item", {"item"}), syncIndex("purchases_items")};
    return t;
}

// Apart from the note and the sync columns, everything is NOT NULL, and only serialNo among those
// has a default. As that default is one fixed value under a unique index, each voucher has to
// bring its own serialNo.
DatabaseTable TableDefinitions::createBondsTable()
{
    DatabaseTable t{"bonds",
                    {idText(), withDefault("serialNo", T::text, std::string(""), true), notNull("fromAccount", T::text),
                     notNull("fromName", T::text), notNull("toAccount", T::text), notNull("toName", T::text),
                     notNull("user", T::text), notNull("userName", T::text), notNull("type", T::text),
                     notNull("price", T::real), text("note"), notNull("createdAt", T::datetime)},
                    {}};
    addSyncColumns(t.columns);
    // The balance indexes put the account first to seek on, then createdAt to cut out the period,
    // then price to be summed. SQLite uses the partial index only for a query whose own condition
    // implies the index's, so such a query should build it from amountWithinSql() too. If that
    // text changes, the index needs a new name: migration compares names alone and would keep the
    // old condition.
    t.indexes = {index("bonds", "idx_bonds_serialNo", {"serialNo"}, true),
                 index("bonds", "idx_bonds_fromAccount", {"fromAccount"}),
                 index("bonds", "idx_bonds_toAccount", {"toAccount"}), index("bonds", "idx_bonds_user", {"user"}),
                 index("bonds", "idx_bonds_createdAt", {"createdAt"}),
                 // The voucher list's search reads these columns of every voucher: from
                 // this narrow index rather than from the whole rows.
                 index("bonds", "idx_bonds_search", {"id", "serialNo", "fromName", "toName", "userName"}),
                 syncIndex("bonds"),
                 // The balances sum each account's vouchers of a period per side from
                 // these covering indexes, without reading the vouchers' rows.
                 index("bonds", "idx_bonds_toAccount_balance", {"toAccount", "createdAt", "price"}),
                 index("bonds", "idx_bonds_fromAccount_balance", {"fromAccount", "createdAt", "price"}),
                 // The vouchers whose amount is beyond the program's bound (none, as a rule:
                 // a plain SQLite client may write one), which every sum leaves out: found
                 // at once to be named in a warning.
                 DatabaseIndex{"idx_bonds_beyond_bound", "bonds", {"id"}, false, "NOT (" + amountWithinSql("price") + ")"}};
    return t;
}

// The last three columns are NOT NULL with constant defaults, so they can be added to a table that
// already has a row, which then takes the defaults: closeEvery becomes 3. The other required
// columns have none and must be given on insert.
DatabaseTable TableDefinitions::createDeviceTable()
{
    DatabaseTable t{"device",
                    {idText(), notNull("uuid", T::text), notNull("companyName", T::text), notNull("shopName", T::text),
                     text("shopNameEn"), text("regNo"), text("taxNo"), notNull("currentSell", T::text),
                     notNull("currentBuy", T::text), notNull("currentBond", T::text), notNull("taxPerc", T::real),
                     text("address"), text("addressEn"), text("note"), text("logo"), text("contacts"),
                     withDefault("closeEvery", T::integer, qint64(3), true),
                     withDefault("lastClosing", T::datetime, std::string("2025-05-12 00:00:00"), true),
                     withDefault("createdAt", T::datetime, std::string("2025-05-12 00:00:00"), true)},
                    {}};
    addSyncColumns(t.columns);
    // The sync columns are present but have no index here, so a search by syncStatus scans the
    // table.
    t.indexes = {index("device", "idx_device_uuid", {"uuid"}, true)};
    return t;
}

// A movement must name its unit, type, quantity, user and time; the price, reference and notes may
// be missing, so sums and displays have to allow for NULL there. The itemUnit index is not unique,
// as one unit can have many movements.
DatabaseTable TableDefinitions::createStockMovementsTable()
{
    DatabaseTable t{"stock_movements",
                    {idText(), notNull("itemUnit", T::text), notNull("type", T::text), notNull("quantity", T::real),
                     real("priceAtTransaction"), text("reference"), text("notes"), notNull("user", T::text),
                     notNull("createdAt", T::datetime)},
                    {}};
    addSyncColumns(t.columns);
    t.indexes = {index("stock_movements", "idx_stock_movements_itemUnit", {"itemUnit"}),
                 index("stock_movements", "idx_stock_movements_type", {"type"}),
                 index("stock_movements", "idx_stock_movements_createdAt", {"createdAt"}),
                 syncIndex("stock_movements")};
    return t;
}

// The totals are NOT NULL and start at 0.0, so a period can be inserted before they are known and
// summed without handling NULL. The closing columns, closedBy and closedAt, may stay NULL.
DatabaseTable TableDefinitions::createFinancialPeriodsTable()
{
    DatabaseTable t{"financial_periods",
                    {idText(), notNull("periodName", T::text), notNull("startDate", T::datetime),
                     notNull("endDate", T::datetime), withDefault("status", T::text, std::string("open"), true),
                     text("openingBalances"), text("closingBalances"),
                     withDefault("totalRevenue", T::real, 0.0, true), withDefault("totalExpenses", T::real, 0.0, true),
                     withDefault("netIncome", T::real, 0.0, true), withDefault("totalAssets", T::real, 0.0, true),
                     withDefault("totalLiabilities", T::real, 0.0, true),
                     withDefault("totalEquity", T::real, 0.0, true), text("closedBy"), col("closedAt", T::datetime),
                     text("notes"), text("adjustmentEntries"), withDefault("isYearEnd", T::integer, qint64(0), true),
                     notNull("createdAt", T::datetime)},
                    {}};
    addSyncColumns(t.columns);
    const std::string n = "financial_periods";
    // The unique pair refuses only a period with both dates equal to another's; overlapping
    // periods such as days 1 to 31 and 15 to 45 are accepted. It is the one unique key of two
    // columns in this schema, so ReplacedRows compares both dates together.
    t.indexes = {index(n, "idx_financial_periods_dates", {"startDate", "endDate"}),
                 index(n, "idx_financial_periods_status", {"status"}),
                 index(n, "idx_financial_periods_year_end", {"isYearEnd"}),
                 index(n, "idx_financial_periods_unique", {"startDate", "endDate"}, true)};
    return t;
}

// The id is written out instead of using idText(): the flags give "id INTEGER PRIMARY KEY
// AUTOINCREMENT". It is the rowid itself, is assigned when an insert omits it, and is not reused
// after a delete, so ascending ids keep the order of insertion. No unique key covers tableName and
// recordId, so one record can be queued several times.
DatabaseTable TableDefinitions::createSyncQueueTable()
{
    DatabaseTable t{"sync_queue",
                    {{"id", T::integer, false, true, true}, notNull("tableName", T::text),
                     notNull("recordId", T::text), notNull("operation", T::text), text("syncData"),
                     withDefault("retryCount", T::integer, qint64(0)),
                     withDefault("createdAt", T::datetime, std::string("CURRENT_TIMESTAMP")),
                     col("lastAttempt", T::datetime)},
                    {}};
    t.indexes = {index("sync_queue", "idx_sync_queue_table", {"tableName"}),
                 index("sync_queue", "idx_sync_queue_retry", {"retryCount"}),
                 index("sync_queue", "idx_sync_queue_created", {"createdAt"})};
    return t;
}

// The tableName is the primary key, so there is at most one row for each table name, and its
// automatic index serves the lookups. The lastSync column has no default and must be given with
// the first insert, while the two counters start at 0.
DatabaseTable TableDefinitions::createSyncMetadataTable()
{
    return {"sync_metadata",
            {{"tableName", T::text, true, true}, notNull("lastSync", T::datetime), text("lastError"),
             withDefault("errorCount", T::integer, qint64(0)), col("lastSuccessfulSync", T::datetime),
             withDefault("totalRecordsSynced", T::integer, qint64(0))},
            {}};
}

// The isPrimary index is not unique, so the schema lets several printers carry the flag. There are
// no sync columns, hence no syncIndex() either.
DatabaseTable TableDefinitions::createPosPrinterTable()
{
    DatabaseTable t{"pos_printers",
                    {idText(), notNull("name", T::text), notNull("address", T::text), notNull("type", T::text),
                     withDefault("isPrimary", T::integer, qint64(0), true),
                     withDefault("categories", T::text, std::string(""), true)},
                    {}};
    t.indexes = {index("pos_printers", "idx_pos_printers_name", {"name"}),
                 index("pos_printers", "idx_pos_printers_type", {"type"}),
                 index("pos_printers", "idx_pos_printers_primary", {"isPrimary"})};
    return t;
}

// The previewNo is required as well as unique, so unlike a sale's invoiceNo it cannot be left
// NULL. The amounts default to 0 and the customer may be missing, but the user must be given.
DatabaseTable TableDefinitions::createPricePreviewsTable()
{
    DatabaseTable t{"price_previews",
                    {idText(), notNull("previewNo", T::text), text("customer"), text("customerName"),
                     text("customerTaxNo"), notNull("user", T::text), notNull("userName", T::text),
                     withDefault("tax", T::real, qint64(0), true), withDefault("discount", T::real, qint64(0), true),
                     withDefault("total", T::real, qint64(0), true), text("notes"), notNull("createdAt", T::datetime)},
                    {}};
    const std::string n = "price_previews";
    t.indexes = {index(n, "idx_price_previews_previewNo", {"previewNo"}, true),
                 index(n, "idx_price_previews_customer", {"customer"}), index(n, "idx_price_previews_user", {"user"}),
                 index(n, "idx_price_previews_createdAt", {"createdAt"})};
    return t;
}

// Deleting a preview leaves its lines in place, as nothing cascades; they are found through the
// previewId index. Quantity and price must be given, while tax, taxPerc and discount fall back to
// 0.
DatabaseTable TableDefinitions::createPricePreviewItemsTable()
{
    DatabaseTable t{"price_preview_items",
                    {idText(), notNull("previewId", T::text), notNull("item", T::text), notNull("name", T::text),
                     notNull("unit", T::text), notNull("unitName", T::text), notNull("qty", T::real),
                     notNull("price", T::real), withDefault("tax", T::real, qint64(0), true),
                     withDefault("taxPerc", T::real, qint64(0), true),
                     withDefault("discount", T::real, qint64(0), true)},
                    {}};
    t.indexes = {index("price_preview_items", "idx_price_preview_items_previewId", {"previewId"}),
                 index("price_preview_items", "idx_price_preview_items_item", {"item"})};
    return t;
}
