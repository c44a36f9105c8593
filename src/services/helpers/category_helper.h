#pragma once

#include "models/category.h"
#include "services/helpers/filter.h"
#include "services/helpers/record_refusal.h"

#include <optional>
#include <vector>

class Database;
class Atomically;
class DatabaseListener;

// The repository of table `categories`, with the two special categories of
// add-ons ("adds") and services ("services") found or created on demand.
class CategoryHelper
{
public:
    CategoryHelper(Database &db, DatabaseListener &listener, const Atomically &atomically)
        : m_db(db), m_listener(listener), m_atomically(atomically)
    {
    }

    std::optional<Category> findCategory(const QString &id) const;
    bool categoryExists(const QString &name) const;
    // Refusals print a validation line and give their RecordRefusal (0 for delete): a new
    // category's name another holds (NameTaken).
    Saved<Category> createCategory(const Category &category);
    Saved<Category> updateCategory(const Category &category);
    int deleteCategory(const Category &category);
    Category getAddsCategory();
    Category getServiceCategory();
    // The same when it is stored, never made (a list that only shows it writes nothing).
    std::optional<Category> storedAddsCategory() const;
    std::optional<Category> storedServiceCategory() const;

private:
    std::optional<Category> stored(const QString &type) const;
    Category special(const QString &type, const QString &name, const QString &nameEn);

    Database &m_db;
    DatabaseListener &m_listener;
    const Atomically &m_atomically;
};
