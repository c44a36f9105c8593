/*
 * Points the global support folder at a temporary directory while a guard object lives, and opens
 * a database that outlives its model and belongs to the caller.
 */
#include "test_support.h"

#include "services/models/table_definitions.h"
#include "utils/app_paths.h"

TempSupportDir::TempSupportDir()
{
    AppPaths::setSupportDir(m_dir.path());
}

TempSupportDir::~TempSupportDir()
{
    AppPaths::setSupportDir(QString());
}

std::unique_ptr<Database> openMigratedStore(const QString &path)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    return model.takeDatabase();
}
