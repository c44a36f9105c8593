#pragma once

#include "models/session.h"
#include "services/helpers/filter.h"

#include <optional>
#include <vector>

class Database;
class DatabaseListener;
class UserHelper;

// The repository of table `sessions` (cashier shifts). A shift is open while its
// `finished` is empty, and a user holds at most one open shift.
class SessionHelper
{
public:
    SessionHelper(Database &db, DatabaseListener &listener, UserHelper &users)
        : m_db(db), m_listener(listener), m_users(users)
    {
    }

    std::optional<Session> findSession(const QString &id) const;
    // The first shift without a finish time, of whichever user, or none.
    std::optional<Session> openedSessions() const;
    // (A user's open shift: SessionRows::openOf.)

    // Refuses a shift without a known user, or for a user with an open shift: none.
    std::optional<Session> createSession(const Session &session);
    // No checks; a shift written with `finished` set is closed.
    std::optional<Session> updateSession(const Session &session);

private:
    std::optional<Session> write(const Session &session, bool insert);

    Database &m_db;
    DatabaseListener &m_listener;
    UserHelper &m_users;
};
