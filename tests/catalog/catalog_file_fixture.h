#pragma once

#include "catalog_fixture.h"
#include "services/import_service.h"

#include <QString>
#include <string>

// A catalog store with a device record and a signed-in administrator, its queue
// emptied.
struct CatalogFileStore : CatalogStore
{
    explicit CatalogFileStore(bool withDevice = true);
    ImportResult import(ConflictResolution resolution, const QString &path);
    // One column of every row of a table, by rowid.
    std::vector<Json> column(const char *table, const char *name);
};

// The file text of metadata and tables with its checksum appended.
std::string signedCatalog(const Json &tables);
// Writes text to a file of the folder and gives its path.
QString writeFile(const QString &dir, const QString &name, const std::string &text);

// A small catalog: units m1 "حبة"/"Piece" and m2 "كرتون"/"Carton", category c1,
// goods "Water" (units iu1 of m1, iu2 of m2, primary iu1, stock 25) and "Tea"
// (iu3 of m1), and the service "Delivery" without units.
Json smallTables();
// `count` items like the second item of `tables` (one unit variation each), "صنف <n>" /
// "Item <n>" (n from 0), whose tax rate of 150 % the import refuses.
Json refusedItems(const Json &tables, int count);
