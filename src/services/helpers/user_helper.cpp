#include "services/helpers/user_helper.h"

#include "services/database_service.h"
#include "utils/date_time.h"
#include "utils/password_hash.h"

#include <cstdio>

namespace {
Json storedRow(const User &user)
{
    Json row = user.toMap();
    row["password"] = ss(PasswordHash::forStorage(user.password));
    row["syncStatus"] = 0;
    row["lastModified"] = ss(DateTimes::toIso(DateTimes::now()));
    return row;
}
} // namespace

std::optional<User> UserHelper::findUser(const QString &id) const
{
    if (auto row = m_db.queryOne("SELECT * FROM users WHERE id=?", Json::array({ss(id)})))
        return User::fromMap(*row);
    return std::nullopt;
}

std::vector<User> UserHelper::findUsers(const Filter &filter, const ListOptions &options) const
{
    try {
        std::vector<User> out;
        for (const auto &row : m_db.query(Query::select("users", filter, options), filter.args))
            out.push_back(User::fromMap(row));
        return out;
    } catch (const std::exception &e) {
        std::fprintf(stdout, "Error finding users: %s\n", e.what());
        std::fflush(stdout);
        return {};
    }
}

int UserHelper::countUsers(const Filter &filter) const
{
    return static_cast<int>(m_db.scalar(Query::count("users", filter), filter.args).get<qint64>());
}

bool UserHelper::userExists(const QString &username) const
{
    return m_db.queryOne("SELECT 1 FROM users WHERE username = ? LIMIT 1", Json::array({ss(username)})).has_value();
}

std::optional<User> UserHelper::readBack(const Json &row) const
{
    return findUser(qs(row["id"].get<std::string>()));
}

std::optional<User> UserHelper::createUser(const User &user)
{
    if (userExists(user.username)) {
        DatabaseListener::notifyValidationError(QStringLiteral("users"), user.id.value_or(QStringLiteral("new")),
                                                QStringLiteral("Username already exists"));
        return std::nullopt;
    }
    const Json row = storedRow(user);
    m_db.insert("users", row);
    auto stored = readBack(row);
    if (stored)
        DatabaseListener::fire(m_service.listener().onUserCreated, *stored);
    return stored;
}

std::optional<User> UserHelper::updateUser(const User &user)
{
    const Json row = storedRow(user);
    m_db.update("users", row, "id=?", Json::array({row["id"]}));
    auto stored = readBack(row);
    if (stored)
        DatabaseListener::fire(m_service.listener().onUserUpdated, *stored);
    return stored;
}

int UserHelper::deleteUser(const User &user)
{
    const QString id = user.id.value_or(QString());
    m_db.execute("UPDATE users SET syncStatus = -1, lastModified = ? WHERE id=?",
                 Json::array({ss(DateTimes::toIso(DateTimes::now())), ss(id)}));
    const int deleted = m_db.execute("DELETE FROM users WHERE id = ?", Json::array({ss(id)}));
    if (deleted > 0)
        DatabaseListener::fire(m_service.listener().onUserDeleted, id);
    return deleted;
}

std::optional<User> UserHelper::authenticate(const QString &username, const QString &password)
{
    if (password.isEmpty())
        return std::nullopt;
    const auto row = m_db.queryOne("SELECT * FROM users WHERE username = ? LIMIT 1", Json::array({ss(username)}));
    if (!row)
        return std::nullopt;
    User user = User::fromMap(*row);
    if (!PasswordHash::verify(password, user.password))
        return std::nullopt;
    if (PasswordHash::isHashed(user.password))
        return user;
    // An older row still holding the clear text: keep its hash from now on.
    user.password = PasswordHash::hash(password);
    if (auto upgraded = updateUser(user))
        return upgraded;
    return user;
}
