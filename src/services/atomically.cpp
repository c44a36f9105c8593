#include "services/atomically.h"

#include "services/database.h"

void Atomically::operator()(const std::function<void()> &fn) const
{
    try {
        m_db.transaction(fn);
    } catch (...) {
        // What the caches took from the rolled-back writes is dropped (inside an
        // outer transaction the store reads as it was before this savepoint).
        m_reloadCaches();
        throw;
    }
}
