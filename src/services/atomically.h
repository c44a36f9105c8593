#pragma once

#include <functional>

class Database;

// One transaction of the store whose failure leaves no trace in the in-memory caches:
// on any failure nothing is stored, the caches are reloaded from the store and the
// error is rethrown.
class Atomically
{
public:
    Atomically(Database &db, std::function<void()> reloadCaches)
        : m_db(db), m_reloadCaches(std::move(reloadCaches))
    {
    }

    void operator()(const std::function<void()> &fn) const;

private:
    Database &m_db;
    std::function<void()> m_reloadCaches;
};
