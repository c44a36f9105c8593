/*
 * Stores users, decides who may change them and checks sign-ins. Create, update and delete first
 * pass through refused(), which loads the signed-in user's stored row and lets refusal() compare
 * the user before and after the change. Writes then run inside m_atomically together with the
 * listener call, so both succeed or fail as one. Sign-in shares the update's write step but not
 * its rights check.
 */
#include "services/helpers/user_helper.h"

#include "l10n/s.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/helpers/record_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/shop_state.h"
#include "utils/console.h"
#include "utils/date_time.h"
#include "utils/password_hash.h"

namespace {
// The password from toMap() is overwritten before stamping, so create and update both write the
// storage form.
Json storedRow(const User &user)
{
    Json row = user.toMap();
    row["password"] = ss(PasswordHash::forStorage(user.password));
    return stampedRow(std::move(row));
}

// The keys one list holds and the other does not (an empty key grants nothing).
QStringList keysMissingFrom(const QStringList &keys, const QStringList &other)
{
    // Keys {a, a, "", b} against {b} give {a}: blanks and repeats are dropped.
    QStringList out;
    for (const QString &key : keys)
        if (!key.isEmpty() && !other.contains(key) && !out.contains(key))
            out << key;
    return out;
}
} // namespace

bool UserHelper::mayChangeKey(const User &actor, const QString &key)
{
    return actor.isAdministrator() || actor.hasPermission(key);
}

QString UserHelper::refusal(const User &actor, const std::optional<User> &before, const std::optional<User> &after)
{
    if (actor.isAdministrator())
        return QString();
    // Both sides are tested: `before` stops changes to an existing administrator, `after` stops
    // turning somebody into one.
    if ((before && before->isAdministrator()) || (after && after->isAdministrator()))
        return S::t("Only an administrator can change an administrator", "لا يعدّل حساب المسؤول إلا مسؤول");
    // Deleting an ordinary user needs no particular key at this point.
    if (!after)
        return QString();
    const QStringList held = before ? before->roles : QStringList();
    // Both directions count, since taking a key away needs the same right as granting it. From {a,
    // b} to {b, c} the changed keys are c and a, and the actor must hold both; b is untouched and
    // not asked for.
    const QStringList changed = keysMissingFrom(after->roles, held) + keysMissingFrom(held, after->roles);
    for (const QString &key : changed)
        if (!mayChangeKey(actor, key))
            return S::t("You can only grant permissions you hold yourself", "لا يمكنك منح صلاحيات لا تملكها");
    return QString();
}

std::optional<RecordRefusal> UserHelper::refused(const std::optional<User> &before, const std::optional<User> &after,
                                                 const QString &id) const
{
    // Without a signed-in user the program writes for itself (the seeded administrator).
    const auto &signedIn = m_state.user();
    if (!signedIn)
        return std::nullopt;
    // A copy, so the stored row can replace it; if that row is not found, the signed-in user's own
    // data is used.
    User actor = *signedIn;
    // The actor's keys as stored now, not as they were at sign-in.
    if (actor.id)
        if (auto stored = findUser(*actor.id))
            actor = *stored;
    const QString why = refusal(actor, before, after);
    if (why.isEmpty())
        return std::nullopt;
    DatabaseListener::notifyValidationError(QStringLiteral("users"), id, why);
    return RecordRefusal{RecordRefusal::Reason::NotPermitted, why};
}

std::optional<User> UserHelper::findUser(const QString &id) const
{
    return UserRows(m_db).byId(id);
}

bool UserHelper::userExists(const QString &username) const
{
    return m_db.queryOne("SELECT 1 FROM users WHERE username = ? LIMIT 1", Json::array({ss(username)})).has_value();
}

std::optional<User> UserHelper::readBack(const Json &row) const
{
    return findUser(qs(row["id"].get<std::string>()));
}

Saved<User> UserHelper::createUser(const User &user)
{
    if (userExists(user.username)) {
        DatabaseListener::notifyValidationError(QStringLiteral("users"), user.id.value_or(QStringLiteral("new")),
                                                QStringLiteral("Username already exists"));
        return RecordRefusal{RecordRefusal::Reason::NameTaken,
                             S::t("Username already exists", "اسم المستخدم موجود مسبقاً")};
    }
    if (auto refusal = refused(std::nullopt, user, user.id.value_or(QStringLiteral("new"))))
        return *refusal;
    // The row and its queue row are stored together or not at all.
    std::optional<User> stored;
    // `stored` is declared outside the block so that it outlives it. The listener is called
    // inside: moved out, its queue row would no longer share the transaction.
    m_atomically([&] {
        const Json row = storedRow(user);
        m_db.insert("users", row);
        stored = readBack(row);
        if (stored)
            DatabaseListener::fire(m_listener.onUserCreated, *stored);
    });
    return stored;
}

Saved<User> UserHelper::updateUser(const User &user)
{
    // The earlier state is read from the table, not taken from the caller. Without an id there is
    // none, and every role then counts as newly granted.
    if (auto refusal = refused(user.id ? findUser(*user.id) : std::nullopt, user, user.id.value_or(QString())))
        return *refusal;
    return storeUpdate(user);
}

// Checks no rights itself: updateUser does so beforehand, and authenticate skips it on purpose.
std::optional<User> UserHelper::storeUpdate(const User &user)
{
    std::optional<User> stored;
    m_atomically([&] {
        const Json row = storedRow(user);
        m_db.update("users", row, "id=?", Json::array({row["id"]}));
        stored = readBack(row);
        if (stored)
            DatabaseListener::fire(m_listener.onUserUpdated, *stored);
    });
    return stored;
}

Saved<int> UserHelper::deleteUser(const User &user)
{
    const QString id = user.id.value_or(QString());
    // Rights are judged on the stored row, whatever roles the passed user carries.
    if (auto refusal = refused(findUser(id), std::nullopt, id))
        return *refusal;
    // A deletion stored without its queue row would come back with the next recovery.
    int deleted = 0;
    m_atomically([&] {
        // Has to run before the DELETE, after which no row is left to mark.
        m_db.execute("UPDATE users SET syncStatus = -1, lastModified = ? WHERE id=?",
                     Json::array({ss(DateTimes::toIso(DateTimes::now())), ss(id)}));
        deleted = m_db.execute("DELETE FROM users WHERE id = ?", Json::array({ss(id)}));
        // When no row had the id, no event is fired and the result is 0, not a refusal.
        if (deleted > 0)
            DatabaseListener::fire(m_listener.onUserDeleted, id);
    });
    return deleted;
}

std::optional<User> UserHelper::authenticate(const QString &username, const QString &password)
{
    // Turned away before the query, so an empty password never reaches the comparison.
    if (password.isEmpty())
        return std::nullopt;
    const auto row = m_db.queryOne("SELECT * FROM users WHERE username = ? LIMIT 1", Json::array({ss(username)}));
    if (!row)
        return std::nullopt;
    User user = User::fromMap(*row);
    if (!PasswordHash::verify(password, user.password))
        return std::nullopt;
    // An already hashed row needs no write, so an ordinary sign-in ends here.
    if (PasswordHash::isHashed(user.password))
        return user;
    // An older row still holding the clear text: keep its hash from now on (the
    // user's own row, whoever is signed in on this device).
    user.password = PasswordHash::hash(password);
    // If the row cannot be read back, the sign-in still succeeds with the user already verified.
    if (auto upgraded = storeUpdate(user))
        return upgraded;
    return user;
}
