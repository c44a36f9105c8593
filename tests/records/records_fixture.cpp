/*
 * Builds the store that the record tests run on and turns its sync queue into plain strings that
 * tests can compare. Everything lives in one database file inside a temporary directory, which the
 * constructor may first provision with a device row.
 */
#include "records_fixture.h"

Json sampleDeviceRow()
{
    return Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"}, {"shopName", "متجر"},
                {"currentSell", "000000000"}, {"currentBuy", "000000000"}, {"currentBond", "000000000"},
                {"taxPerc", 15.0}, {"contacts", ""}, {"closeEvery", 3},
                {"lastClosing", "2024-01-01T00:00:00.000"}, {"createdAt", "2024-01-01T00:00:00.000"},
                {"syncStatus", 1}, {"lastModified", "2024-01-01T00:00:00.000"}};
}

RecordsStore::RecordsStore(bool withDevice)
{
    // The device row is written before the service opens the file, so the service finds it from
    // the start. The local handle goes out of scope at the end of this block, ahead of that second
    // open.
    if (withDevice) {
        auto db = openMigratedStore(dir.file("sarvo.db"));
        db->insert("device", sampleDeviceRow());
    }
    svc = DatabaseService::open(nullptr, dir.file("sarvo.db"));
}

std::vector<std::string> RecordsStore::queue()
{
    std::vector<std::string> out;
    for (const auto &row : db().query("SELECT tableName, operation FROM sync_queue ORDER BY id"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>());
    return out;
}

std::vector<std::string> RecordsStore::queueWithIds()
{
    std::vector<std::string> out;
    for (const auto &row : db().query("SELECT tableName, operation, recordId FROM sync_queue ORDER BY id"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>() + " "
                      + row["recordId"].get<std::string>());
    return out;
}
