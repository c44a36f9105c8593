#pragma once

#include "models/user.h"
#include "services/helpers/filter.h"
#include "services/helpers/record_refusal.h"

#include <optional>
#include <vector>

class Database;
class Atomically;
class DatabaseListener;
class ShopState;

// The repository of table `users`. Every password is stored through
// PasswordHash::forStorage, so the table never holds a new clear one. Each write and
// its queue row form one transaction. While a user is signed in, writes follow its
// rights, read from its stored row: only an administrator changes (or deletes) an
// administrator, and a user grants or takes away only the keys it holds itself. A refused
// write changes nothing, prints "Validation Error - users[<id>]: <why>" and gives its
// RecordRefusal (NotPermitted, in the interface language), a deletion too.
class UserHelper
{
public:
    UserHelper(Database &db, DatabaseListener &listener, const ShopState &state, const Atomically &atomically)
        : m_db(db), m_listener(listener), m_state(state), m_atomically(atomically)
    {
    }

    std::optional<User> findUser(const QString &id) const;
    // True when a row has exactly this user name (letter case counts).
    bool userExists(const QString &username) const;

    // Refuses a user name already taken ("Username already exists", NameTaken).
    Saved<User> createUser(const User &user);
    // A user name another row holds fails with DatabaseError.
    Saved<User> updateUser(const User &user);
    // The rows deleted (0: no row had its id), or the refusal that kept the row; a deletion
    // is queued for the server.
    Saved<int> deleteUser(const User &user);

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
    // Applies refusal() for the signed-in user (printed), or none.
    std::optional<RecordRefusal> refused(const std::optional<User> &before, const std::optional<User> &after,
                                         const QString &id) const;

    Database &m_db;
    DatabaseListener &m_listener;
    const ShopState &m_state;
    const Atomically &m_atomically;
};
