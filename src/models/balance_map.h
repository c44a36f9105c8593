#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

// Amounts by account key (an account number), in the order the keys were first
// set: the stored JSON text and every walk over the entries keep that order.
class BalanceMap
{
public:
    using Entry = std::pair<QString, double>;

    BalanceMap() = default;
    BalanceMap(std::initializer_list<Entry> entries);

    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool contains(const QString &key) const { return m_index.contains(key); }
    // The amount of a key; 0 for a key that is not present.
    double value(const QString &key) const;
    // Replaces the amount of a present key in place, or appends the key.
    void set(const QString &key, double amount);
    // Adds to a key's amount, a missing key counting as 0.
    void add(const QString &key, double amount);

    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    // Equal when the same keys hold the same amounts in the same order.
    bool operator==(const BalanceMap &other) const { return m_entries == other.m_entries; }

private:
    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // key -> position in m_entries
};
