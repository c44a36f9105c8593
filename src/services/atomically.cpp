#include "services/atomically.h"

#include "services/database.h"
#include "services/save_failure.h"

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

bool Atomically::storedOrRefusalShown(const TextPair &title, const std::function<void()> &fn) const
{
    try {
        (*this)(fn);
    } catch (const StoreUnwritable &refusal) {
        if (!m_showRefusal)
            throw;
        m_showRefusal(title.shown(), SaveFailure::text(refusal));
        return false;
    }
    return true;
}
