/*
 * Covers the life of a shift: which ones createSession refuses and with what message, the limit of
 * one open shift per user, finding open shifts, paging the list, and the shift opened by signing
 * in. A shift is accepted only for a stored user, so tests that create one add their users first;
 * the paging test inserts its rows directly and needs none. Results are read from the returned
 * value, the captured console text, the sessions table and the sync queue.
 */
#include "records_fixture.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/user_helper.h"

namespace {
// Returns the id the store assigned. Each call also leaves one "users CREATE" entry in the queue,
// which the later queue checks have to count.
QString addUser(RecordsStore &s, const QString &name)
{
    User u;
    u.name = name;
    u.username = name.toLower();
    u.password = QStringLiteral("p");
    u.roles = {QStringLiteral("sell")};
    return *s.svc->userHelper().createUser(u)->id;
}

// The shift has no end time, so it counts as open. An empty id is left unset instead of being
// stored as "", which is why refusals name it "new".
Session shift(const QString &userId, const QString &userName, const QString &id = QString())
{
    Session session;
    if (!id.isEmpty())
        session.id = id;
    session.user = userId;
    session.userName = userName;
    session.started = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
    return session;
}
} // namespace

TEST(SessionHelper, RefusalsCollectEveryMessage)
{
    RecordsStore s;
    const QString ann = addUser(s, QStringLiteral("Ann"));
    struct Case { QString user; QString name; std::string console; };
    // All failed checks are reported in one message, in a fixed order. An empty user id fails
    // twice, as missing and as not found.
    const std::vector<Case> cases = {
        {QString(), QString(),
         "Validation Error - sessions[new]: User ID is required, User name is required, User not found\n"},
        {QString(), QStringLiteral("Ann"), "Validation Error - sessions[new]: User ID is required, User not found\n"},
        {ann, QString(), "Validation Error - sessions[new]: User name is required\n"},
        {QStringLiteral("ghost"), QStringLiteral("Ghost"), "Validation Error - sessions[new]: User not found\n"},
    };
    for (const auto &c : cases) {
        std::optional<Session> result;
        const std::string out = consoleOf([&] { result = s.svc->sessionHelper().createSession(shift(c.user, c.name)); });
        EXPECT_FALSE(result);
        EXPECT_EQ(out, c.console);
    }
    EXPECT_EQ(s.svc->rows().sessions().count(), 0);
    // The one entry comes from adding Ann; refused shifts queue nothing.
    EXPECT_EQ(s.queue(), std::vector<std::string>{"users CREATE"});
}

TEST(SessionHelper, OneOpenShiftPerUser)
{
    RecordsStore s;
    SessionHelper &sessions = s.svc->sessionHelper();
    const QString ann = addUser(s, QStringLiteral("Ann"));
    const QString bob = addUser(s, QStringLiteral("Bob"));

    auto first = sessions.createSession(shift(ann, QStringLiteral("Ann")));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isOpen());
    EXPECT_EQ(first->syncStatus, 0);

    std::optional<Session> second;
    // The explicit id appears in the message in place of "new".
    const std::string out = consoleOf([&] { second = sessions.createSession(shift(ann, QStringLiteral("Ann"), QStringLiteral("s2"))); });
    EXPECT_FALSE(second);
    EXPECT_EQ(out, "Validation Error - sessions[s2]: User already has an active session\n");
    EXPECT_EQ(s.svc->rows().sessions().openOf(ann)->id, first->id);

    // Another user's open shift does not stand in the way.
    ASSERT_TRUE(sessions.createSession(shift(bob, QStringLiteral("Bob"))));

    Session closed = *first;
    closed.finished = QDateTime(QDate(2024, 5, 1), QTime(17, 0));
    const auto stored = sessions.updateSession(closed);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->finished, closed.finished);
    EXPECT_FALSE(s.svc->rows().sessions().openOf(ann));

    // Writing an open copy afterwards keeps the stored end time.
    Session reopened = *first;
    // The copy was taken before closing and has no end time. The update succeeds, but the stored
    // 17:00 stays, so Ann's shift remains closed and she can start another one.
    ASSERT_TRUE(sessions.updateSession(reopened));
    EXPECT_EQ(sessions.findSession(*first->id)->finished, closed.finished);

    const auto next = sessions.createSession(shift(ann, QStringLiteral("Ann")));
    ASSERT_TRUE(next);
    const std::string a = ss(*first->id);
    const std::string n = ss(*next->id);
    const auto queued = s.queueWithIds();
    // The two updates of the first shift wait as one (a push sends it as it stands).
    ASSERT_EQ(queued.size(), 6u);
    EXPECT_EQ(queued[2], "sessions CREATE " + a);
    // Bob's shift id was not kept, so only the 16 characters before it are compared.
    EXPECT_EQ(queued[3].substr(0, 16), "sessions CREATE ");
    EXPECT_EQ(queued[4], "sessions UPDATE " + a);
    EXPECT_EQ(queued[5], "sessions CREATE " + n);
}

TEST(SessionHelper, OpenedSessionsFindsAnyUsersOpenShift)
{
    RecordsStore s;
    SessionHelper &sessions = s.svc->sessionHelper();
    // With no shift stored the result is empty.
    EXPECT_FALSE(sessions.openedSessions());
    const QString bob = addUser(s, QStringLiteral("Bob"));
    ASSERT_TRUE(sessions.createSession(shift(bob, QStringLiteral("Bob"), QStringLiteral("b1"))));
    const auto open = sessions.openedSessions();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, QStringLiteral("b1"));
    EXPECT_EQ(open->user, bob);
}

TEST(SessionHelper, PagesOfTwelveNewestIdFirst)
{
    RecordsStore s;
    const SessionRows sessions = s.svc->rows().sessions();
    // 30 closed shifts with ids s01..s30; the even ones belong to "Ann".
    for (int i = 1; i <= 30; ++i) {
        // The padding to two digits makes text order equal number order; without it "s9" would
        // sort above "s30". All rows start at the same time, so only the id can decide the order.
        Session row = shift(QStringLiteral("u"), i % 2 ? QStringLiteral("Bob") : QStringLiteral("Ann"),
                            QStringLiteral("s%1").arg(i, 2, 10, QLatin1Char('0')));
        row.finished = row.started.addSecs(3600);
        s.db().insert("sessions", row.toMap());
    }
    // The shifts list's pages: 12 a page, newest first.
    auto page = [&](const Filter &filter, int offset) {
        ListOptions options;
        options.limit = 12;
        options.offset = offset;
        options.order = ListOrder::NewestFirst;
        QStringList out;
        for (const Session &x : sessions.find(filter, options))
            out << *x.id;
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // Offset 12 skips s30 to s19.
    EXPECT_EQ(page({}, 12), "s18 s17 s16 s15 s14 s13 s12 s11 s10 s09 s08 s07");
    // Only 30 - 24 = 6 rows are left, so the last page is short.
    EXPECT_EQ(page({}, 24), "s06 s05 s04 s03 s02 s01");
    const Filter ann("userName LIKE ?", Json::array({"%An%"}));
    EXPECT_EQ(page(ann, 0), "s30 s28 s26 s24 s22 s20 s18 s16 s14 s12 s10 s08");
    // The count covers all 15 matches, not just the 12 on the page.
    EXPECT_EQ(sessions.count(ann), 15);
    EXPECT_EQ(sessions.count(), 30);
}

TEST(SessionHelper, SigningInOpensAShiftOnlyWhenNoneIsOpen)
{
    RecordsStore s;
    const QString ann = addUser(s, QStringLiteral("Ann"));
    const QString bob = addUser(s, QStringLiteral("Bob"));
    s.svc->setUser(s.svc->userHelper().findUser(ann));
    ASSERT_TRUE(s.svc->session());
    EXPECT_EQ(s.svc->session()->user, ann);
    EXPECT_EQ(s.svc->session()->userName, QStringLiteral("Ann"));

    s.svc->setUser(s.svc->userHelper().findUser(bob));
    // Bob signs in while Ann's shift is open: hers stays the current session and no second one is
    // stored.
    EXPECT_EQ(s.svc->session()->user, ann);
    EXPECT_EQ(s.svc->rows().sessions().count(), 1);
}
