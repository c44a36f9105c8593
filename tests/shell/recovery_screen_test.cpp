// The recovery screen: the eleven steps, a failed table offered again, the seeding
// only after a complete download, and the resumption of an interrupted recovery.
#include "provisioning_fixture.h"
#include "screenshots.h"

#include "screens/shell/recovery_screen.h"
#include "services/sync/sync_service.h"

#include <QLabel>
#include <QPushButton>

using RecoveryScreenTest = ProvisioningTest;

namespace {

// An account record with the fields its reader wants; tests erase one field to get a record that
// is refused.
Json account(const char *id, const char *no)
{
    return Json{{"_id", id},           {"name", "الصندوق"},  {"accountNo", no},   {"type", "asset"},
                {"subType", "cash"},   {"isGeneral", false}, {"isPrimary", false}, {"balance", 0},
                {"creditLimit", 0},    {"parentNo", "110"}};
}

// A sale without lines, paid in full in cash: cash 10 equals total 10.
Json sale(const char *id)
{
    return Json{{"_id", id},      {"invoiceNo", "000000001"}, {"user", "u1"},     {"userName", "Admin"},
                {"type", "cash"}, {"cash", 10},               {"ePayment", 0},    {"tax", 0},
                {"discount", 0},  {"total", 10},              {"createdAt", "2024-02-01T10:00:00.000"},
                {"items", Json::array()}};
}

} // namespace

TEST_F(RecoveryScreenTest, WithoutAServerTheFirstTableFailsAndNothingIsSeeded)
{
    open(QUrl());
    receiveDevice();
    m_router->clearAndOpen(QStringLiteral("/recovery"));
    auto *screen = top<DeviceRecoveryScreen>();
    ASSERT_NE(screen, nullptr);
    // Steps count from 0 in download order: users 0, items 1, categories 2, units 3, accounts 4,
    // financial periods 5, sessions 6, sales 7, purchases 8, bonds 9, stock movements 10.
    ASSERT_TRUE(waitUntil([&] { return screen->failedStep() == 0; }));
    auto *failure = screen->findChild<QLabel *>(QStringLiteral("recoveryFailureText"));
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("Users could not be downloaded"))) << failure->text().toStdString();
    EXPECT_TRUE(screen->findChild<QPushButton *>(QStringLiteral("retryButton"))->isVisible());

    // Retrying fails again; still nothing seeded, still pending, still here.
    screen->findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return screen->failedStep() == 0; }));
    EXPECT_EQ(rows("accounts"), 0);
    EXPECT_EQ(rows("users"), 0);
    EXPECT_TRUE(sync().recoveryPending());
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/recovery"));

    setLanguage(QStringLiteral("ar"));
    // The failure stays on the screen while the language changes, and the same label is worded
    // anew.
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("تعذّر تنزيل المستخدمين")));
    EXPECT_EQ(screen->findChild<QPushButton *>(QStringLiteral("retryButton"))->text(), QStringLiteral("إعادة المحاولة"));
}

TEST_F(RecoveryScreenTest, AStoreWithAPendingRecoveryStartsOnTheRecoveryScreen)
{
    open(QUrl());
    receiveDevice();
    m_router->start(QString());
    ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/recovery"); }, 15000));
    // The recovery route stands alone, with no reconnect screen beneath it, unlike the road of a
    // fresh store.
    EXPECT_EQ(m_router->routeStack(), QStringList{QStringLiteral("/recovery")});
}

using RecoveryServerTest = ProvisioningServerTest;

TEST_F(RecoveryServerTest, AFailedAccountsTableNeverSeedsAFreshChart)
{
    // The accounts reply holds an element its reader refuses.
    Json bad = account("a2", "1102");
    // The first account of the reply is complete and only the second is broken, so zero rows later
    // means that the good one was dropped with it.
    bad.erase("accountNo");
    m_server.post(QStringLiteral("/__control/seed"), Json{{"accounts", Json::array({account("a1", "1101"), bad})}});
    open(m_server.url());
    receiveDevice();
    m_router->clearAndOpen(QStringLiteral("/recovery"));
    auto *screen = top<DeviceRecoveryScreen>();
    ASSERT_TRUE(waitUntil([&] { return screen->failedStep() == 4; }, 30000));
    // Equal to the failed index, because the steps 0 to 3 before it are done.
    EXPECT_EQ(screen->completedSteps(), 4);
    // Leaves time for a wrongly started seeding or a move to the login screen to show itself
    // before the checks.
    QTest::qWait(300);
    EXPECT_EQ(rows("accounts"), 0); // the table is all or nothing
    EXPECT_EQ(rows("users"), 0);    // and no administrator was seeded
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/recovery"));
    EXPECT_TRUE(sync().recoveryPending());

    // Takes the place of the refused list in the double, so the retry gets a reply that can be
    // read.
    m_server.post(QStringLiteral("/__control/seed"), Json{{"accounts", Json::array({account("a1", "1101")})}});
    screen->retry();
    ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/login"); }, 30000));
    // One account came down, so the shop is not a new installation: no chart is added to it, and
    // the users table stays empty because no administrator is made either.
    EXPECT_EQ(rows("accounts"), 1);
    EXPECT_EQ(rows("users"), 0);
    EXPECT_FALSE(sync().recoveryPending());
}

TEST_F(RecoveryServerTest, CompletedStepsListFiveAndCountTheRest)
{
    Json bad = sale("sa2");
    bad.erase("total");
    m_server.post(QStringLiteral("/__control/seed"), Json{{"sales", Json::array({sale("sa1"), bad})}});
    open(m_server.url());
    receiveDevice();
    m_router->clearAndOpen(QStringLiteral("/recovery"));
    auto *screen = top<DeviceRecoveryScreen>();
    ASSERT_TRUE(waitUntil([&] { return screen->failedStep() == 7; }, 30000));
    EXPECT_EQ(screen->completedSteps(), 7);
    // The step in hand counts too: 8 of 11 is 0.727, cut to 72. The 7 completed steps alone would
    // give 63.
    EXPECT_EQ(int(screen->progress() * 100), 72);

    const QStringList english{QStringLiteral("Users"), QStringLiteral("Products"), QStringLiteral("Categories"),
                              QStringLiteral("Units"), QStringLiteral("Accounts")};
    auto *more = screen->findChild<QLabel *>(QStringLiteral("moreSteps"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("completedStep%1").arg(i))->text(), english[i]);
    EXPECT_TRUE(more->isVisible());
    // Seven steps are done and five are listed by name, which leaves 2.
    EXPECT_EQ(more->text(), QStringLiteral("and 2 more..."));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("recoveryStep"))->text(), QStringLiteral("Sales"));

    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(more->text(), QStringLiteral("و 2 أخرى..."));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("completedStep0"))->text(), QStringLiteral("المستخدمين"));
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("completedHeading"))->text(), QStringLiteral("الخطوات المكتملة"));

    m_server.post(QStringLiteral("/__control/seed"), Json{{"sales", Json::array({sale("sa1")})}});
    screen->findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
    // The message is put together only when the wait fails. In that case the screen is still open
    // and its labels can be read; after a move to the login screen they might not be.
    ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/login"); }, 30000))
        << screen->failedStep() << " "
        << screen->findChild<QLabel *>(QStringLiteral("recoveryFailureText"))->text().toStdString();
    // The same sale was also in the refused reply, yet it is stored once.
    EXPECT_EQ(rows("sales"), 1);
    EXPECT_GT(rows("accounts"), 1); // no account came down: the new installation was seeded
}

// A table that finds no room in the temporary folder fails its step with a full disk,
// said in the language shown, and can be tried again.
TEST_F(RecoveryServerTest, AFullDiskIsSaidSoInBothLanguages)
{
    // As compact JSON a unit takes at least 33 bytes, so 2000 of them come to 66,000 or more,
    // about twice the 32,768 bytes set below. The three tables before it are empty and fit.
    Json units = Json::array();
    for (int i = 0; i < 2000; ++i)
        units.push_back({{"_id", "un" + std::to_string(i)}, {"name", "وحدة " + std::to_string(i)}});
    m_server.post(QStringLiteral("/__control/seed"), Json{{"units", units}});
    open(m_server.url());
    SyncLimits limits;
    limits.tempFolderFreeBytes = 32 * 1024;
    // The sync service exists only once the store is open, and the limit has to be in place before
    // the recovery screen starts the download.
    sync().setLimits(limits);
    receiveDevice();
    m_router->clearAndOpen(QStringLiteral("/recovery"));
    auto *screen = top<DeviceRecoveryScreen>();
    ASSERT_TRUE(waitUntil([&] { return screen->failedStep() == 3; }, 30000));
    auto *failure = screen->findChild<QLabel *>(QStringLiteral("recoveryFailureText"));
    EXPECT_TRUE(failure->isVisible());
    // Made of the table's name and the reason, both in the language shown.
    EXPECT_EQ(failure->text(), QStringLiteral("Units could not be downloaded: The disk is full: free some space on it, "
                                              "then retry."));
    saveScreenshot(m_window.get(), QStringLiteral("recovery-disk-full-en"), 600, screenshotFolder(), kScreenSizes);
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(failure->text(), QStringLiteral("تعذّر تنزيل الوحدات: القرص ممتلئ: أفرغ بعض المساحة عليه، ثم أعد المحاولة."));
    saveScreenshot(m_window.get(), QStringLiteral("recovery-disk-full-ar"), 600, screenshotFolder(), kScreenSizes);
    setLanguage(QStringLiteral("en"));

    // Default limits give the retry its room back; with the small one it would stop at the units
    // again.
    sync().setLimits(SyncLimits());
    screen->findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return m_router->currentRoute() == QStringLiteral("/login"); }, 30000));
    // Exactly the units sent: the refused attempt left no duplicates, and no default unit was
    // added to them.
    EXPECT_EQ(rows("units"), 2000);
}
