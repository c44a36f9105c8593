/*
 * Gives the store's schema as data: the one public call hands out a list of table descriptions,
 * each a DatabaseTable value, and the class keeps no state of its own. The list's order matters,
 * since creation and migration follow it.
 */
#pragma once

#include "services/models/database_table.h"

// The twenty tables of the store, in the order of creation and migration.
class TableDefinitions
{
public:
    static std::vector<DatabaseTable> getAllTables();

private:
    // These are private, so a table added here reaches callers only through the list of
    // getAllTables().
    static DatabaseTable createUsersTable();
    static DatabaseTable createCategoriesTable();
    static DatabaseTable createItemsTable();
    static DatabaseTable createItemUnitsTable();
    static DatabaseTable createUnitsTable();
    static DatabaseTable createAccountsTable();
    static DatabaseTable createSessionsTable();
    static DatabaseTable createSalesTable();
    static DatabaseTable createSalesItemsTable();
    static DatabaseTable createPurchasesTable();
    static DatabaseTable createPurchasesItemsTable();
    static DatabaseTable createBondsTable();
    static DatabaseTable createDeviceTable();
    static DatabaseTable createStockMovementsTable();
    static DatabaseTable createFinancialPeriodsTable();
    static DatabaseTable createSyncQueueTable();
    static DatabaseTable createSyncMetadataTable();
    static DatabaseTable createPosPrinterTable();
    static DatabaseTable createPricePreviewsTable();
    static DatabaseTable createPricePreviewItemsTable();
};
