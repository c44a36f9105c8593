#pragma once

#include "models/unit.h"
#include "services/helpers/filter.h"
#include "services/helpers/record_refusal.h"

#include <optional>
#include <vector>

class Database;
class DatabaseListener;

// The repository of table `units` (units of measure). Units are never deleted.
class UnitHelper
{
public:
    UnitHelper(Database &db, DatabaseListener &listener)
        : m_db(db), m_listener(listener)
    {
    }

    std::optional<Unit> findUnit(const QString &id) const;
    bool unitExists(const QString &name) const;
    bool unitExistsByEnglishName(const QString &nameEn) const;
    std::optional<Unit> findUnitByName(const QString &text) const;
    // Refusals print a validation line and give their RecordRefusal: a name another unit holds
    // (NameTaken), an English name another unit holds (EnglishNameTaken).
    Saved<Unit> createUnit(const Unit &unit);
    Saved<Unit> updateUnit(const Unit &unit);

private:
    Database &m_db;
    DatabaseListener &m_listener;
};
