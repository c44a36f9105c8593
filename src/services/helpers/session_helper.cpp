/*
 * Reads and writes cashier shifts, and tells the listener about each one written. Creating and
 * updating share one write step, which stamps the row, stores it and reads it back by its id. What
 * callers and the listener receive is therefore the stored row, not the object passed in. Only
 * creation checks its input, and a refusal is reported as a validation error and returned as none.
 */
#include "services/helpers/session_helper.h"

#include "services/database.h"
#include "services/helpers/record_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/user_helper.h"
#include "services/listeners/database_listener.h"
#include "services/row_readers.h"
#include "utils/date_time.h"

#include <QStringList>

namespace {
std::optional<Session> one(Database &db, const std::string &sql, const Json &args)
{
    if (auto row = db.queryOne(sql, args))
        return Session::fromMap(*row);
    return std::nullopt;
}
} // namespace

std::optional<Session> SessionHelper::findSession(const QString &id) const
{
    return one(m_db, "SELECT * FROM sessions WHERE id=?", Json::array({ss(id)}));
}

std::optional<Session> SessionHelper::openedSessions() const
{
    return one(m_db, "SELECT * FROM sessions WHERE finished IS NULL LIMIT 1", Json::array());
}

// The stamped row must carry its id as text, for it selects the row to update and the one to read
// back. An update whose id matches no row yields none, so updateSession fires nothing.
std::optional<Session> SessionHelper::write(const Session &session, bool insert)
{
    const Json row = stampedRow(session.toMap());
    if (insert)
        m_db.insert("sessions", row);
    else
        m_db.update("sessions", row, "id=?", Json::array({row["id"]}));
    return findSession(qs(row["id"].get<std::string>()));
}

std::optional<Session> SessionHelper::createSession(const Session &session)
{
    const QString recordId = session.id.value_or(QStringLiteral("new"));
    // Gathered rather than returned one by one, so a shift lacking both user and user name is
    // reported once with both messages.
    QStringList errors;
    if (session.user.isEmpty())
        errors << QStringLiteral("User ID is required");
    if (session.userName.isEmpty())
        errors << QStringLiteral("User name is required");
    if (!m_users.findUser(session.user))
        errors << QStringLiteral("User not found");
    if (!errors.isEmpty()) {
        DatabaseListener::notifyValidationError(QStringLiteral("sessions"), recordId, errors.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    std::optional<Session> stored;
    // The open-shift check, the insert and its queue row are one transaction, so
    // two openings for one user cannot both pass.
    m_db.transaction([&] {
        if (SessionRows(m_db).openOf(session.user)) {
            DatabaseListener::notifyValidationError(QStringLiteral("sessions"), recordId,
                                                    QStringLiteral("User already has an active session"));
            // Leaves only the lambda: `stored` is still empty, so createSession returns none.
            return;
        }
        stored = write(session, true);
        // Fired inside the transaction, so that what the listener writes belongs to the same unit
        // as the shift.
        if (stored)
            DatabaseListener::fire(m_listener.onSessionCreated, *stored);
    });
    return stored;
}

std::optional<Session> SessionHelper::updateSession(const Session &session)
{
    auto stored = write(session, false);
    if (stored)
        DatabaseListener::fire(m_listener.onSessionUpdated, *stored);
    return stored;
}
