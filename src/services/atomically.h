#pragma once

#include "l10n/text_pair.h"

#include <QString>
#include <functional>

class Database;

// One transaction of the store whose failure leaves no trace in the in-memory caches:
// on any failure nothing is stored, the caches are reloaded from the store and the
// error is rethrown.
class Atomically
{
public:
    // Shows a store that can no longer be written: the program's own words (`text`)
    // under `title`, as an error on the alert stack, until it is closed.
    using ShowRefusal = std::function<void(const QString &title, const QString &text)>;

    Atomically(Database &db, std::function<void()> reloadCaches, ShowRefusal showRefusal = {})
        : m_db(db), m_reloadCaches(std::move(reloadCaches)), m_showRefusal(std::move(showRefusal))
    {
    }

    void operator()(const std::function<void()> &fn) const;

    // As operator(), for a document whose screen shows one fixed text for any failure of
    // its save: a store that can no longer be written (StoreUnwritable) is shown in the
    // program's own words under `title` and gives false, nothing stored and nothing
    // thrown; true once fn's writes are stored. Any other failure is rethrown.
    bool storedOrRefusalShown(const TextPair &title, const std::function<void()> &fn) const;

private:
    Database &m_db;
    std::function<void()> m_reloadCaches;
    ShowRefusal m_showRefusal;
};
