/*
 * Keeps entries in a vector for order and a hash of positions for lookup; set() is the one writer
 * of both, and add() and the constructor go through it.
 */
#include "models/balance_map.h"

BalanceMap::BalanceMap(std::initializer_list<Entry> entries)
{
    for (const Entry &e : entries)
        set(e.first, e.second);
}

double BalanceMap::value(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.cend() ? 0.0 : m_entries[size_t(*it)].second;
}

void BalanceMap::set(const QString &key, double amount)
{
    const auto it = m_index.constFind(key);
    if (it != m_index.cend()) {
        m_entries[size_t(*it)].second = amount;
        return;
    }
    // Takes the size before appending, which is the new entry's position.
    m_index.insert(key, qsizetype(m_entries.size()));
    m_entries.emplace_back(key, amount);
}

void BalanceMap::add(const QString &key, double amount)
{
    set(key, value(key) + amount);
}
