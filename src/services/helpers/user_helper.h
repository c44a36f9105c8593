#pragma once

#include "models/user.h"
#include "services/helpers/filter.h"

#include <optional>
#include <vector>

class Database;
class AlertStack;
class Atomically;
class DatabaseListener;
class ShopState;

// The repository of table `users`. Every password is stored through
// PasswordHash::forStorage, so the table never holds a new clear one. Each write and
// its queue row form one transaction. While a user is signed in, writes follow its
// rights: only an administrator changes (or deletes) an administrator, and a user
// grants or takes away only the keys it holds itself; a refused write changes
// nothing, prints "Validation Error - users[<id>]: <why>" and shows <why> as an alert.
class UserHelper
{
public:
    UserHelper(Database &db, DatabaseListener &listener, const ShopState &state, AlertStack &alerts,
               const Atomically &atomically)
        : m_db(db), m_listener(listener), m_state(state), m_alerts(alerts), m_atomically(atomically)
    {
    }

    std::optional<User> findUser(const QString &id) const;
    // True when a row has exactly this user name (letter case counts).
    bool userExists(const QString &username) const;

    // Refuses a user name already taken ("Username already exists"): none.
    std::optional<User> createUser(const User &user);
    // A user name another row holds fails with DatabaseError.
    std::optional<User> updateUser(const User &user);
    // Rows deleted; a deletion is queued for the server.
    int deleteUser(const User &user);

    // Whether the actor may grant or take away the key.
    static bool mayChangeKey(const User &actor, const QString &key);
    // Why the actor may not turn `before` into `after` (none: a new user; no `after`:
    // a deletion), in the active language; empty when it may.
    static QString refusal(const User &actor, const std::optional<User> &before, const std::optional<User> &after);

    // The sign-in check: the user with that user name when the typed password
    // matches its stored one, else none. An older clear password that matches is
    // replaced by its hash on the way.
    std::optional<User> authenticate(const QString &username, const QString &password);

private:
    std::optional<User> readBack(const Json &row) const;
    std::optional<User> storeUpdate(const User &user);
    // Applies refusal() for the signed-in user; true (after reporting it) when refused.
    bool refused(const std::optional<User> &before, const std::optional<User> &after, const QString &id);

    Database &m_db;
    DatabaseListener &m_listener;
    const ShopState &m_state;
    AlertStack &m_alerts;
    const Atomically &m_atomically;
};
