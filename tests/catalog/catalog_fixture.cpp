#include "catalog_fixture.h"

CatalogStore::CatalogStore()
{
    svc = DatabaseService::open(nullptr, dir.file("sarvo.db"));
    DatabaseListener &l = svc->listener();
    auto original = l.onStockChanged;
    l.onStockChanged = [this, original](const Item &item, double quantity) {
        stockChanges.emplace_back(item.id.value_or(QString()), quantity);
        if (original)
            original(item, quantity);
    };
}

std::vector<std::string> CatalogStore::queue()
{
    std::vector<std::string> out;
    for (const auto &row : db().query("SELECT tableName, operation, recordId FROM sync_queue ORDER BY id"))
        out.push_back(row["tableName"].get<std::string>() + " " + row["operation"].get<std::string>() + " "
                      + row["recordId"].get<std::string>());
    return out;
}

void CatalogStore::clearQueue()
{
    db().execute("DELETE FROM sync_queue");
}

qint64 CatalogStore::rows(const char *table)
{
    return db().scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
}

Item goods(const QString &name, const QString &id)
{
    Item item;
    if (!id.isEmpty())
        item.id = id;
    item.name = name;
    item.type = QStringLiteral("item");
    item.taxPerc = 15;
    return item;
}

ItemUnit variation(const QString &itemId, const QString &serialNo, double factor, const QString &id)
{
    ItemUnit unit;
    if (!id.isEmpty())
        unit.id = id;
    unit.item = itemId;
    unit.unitId = QStringLiteral("u-") + serialNo;
    unit.name = QStringLiteral("وحدة");
    unit.nameEn = QStringLiteral("Unit");
    unit.serialNo = serialNo;
    unit.qty = factor;
    unit.price = 10;
    unit.purchasePrice = 6;
    return unit;
}
