/*
 * Checks how stock nearing its expiry date is classified, announced and shown. The plain tests
 * feed fixed dates and stock figures to the static rules, so their results do not depend on the
 * clock. The fixture tests insert items and purchase lines into a real store, let the monitor scan
 * them, and compare the returned alerts with what reached the alerts handler and the notification
 * backend. Those rows are dated from the current time, and a scan yields alerts only after
 * monitoring has been started with a context object. The last tests drive the dialogs and the home
 * screen through the event loop.
 */
#include "users_fixture.h"

#include "l10n/language.h"
#include "models/expiry_alert.h"
#include "screens/purchases/expiry_inventory_alert.h"
#include "screens/shell/home_screen.h"
#include "screens/users/expiry_alerts_dialog.h"
#include "screens/users/user_screens.h"
#include "services/database.h"
#include "services/expiry_alert_service.h"
#include "services/expiry_alert_utils.h"
#include "services/notification_service.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <climits>
#include <map>

namespace {

const qint64 kHour = 3600;
const qint64 kDay = 24 * kHour;

// Keeps each shown notification as "id|body" instead of displaying it, so tests can compare both
// in one string. Title and payload are dropped here; the rule tests check those on the
// notification value itself.
class RecordingBackend : public NotificationBackend
{
public:
    QStringList shown;
    bool initialize() override { return true; }
    void show(int id, const QString &, const QString &body, const QString &) override
    {
        shown << QStringLiteral("%1|%2").arg(id).arg(body);
    }
};

// Wires a monitor to the fixture's store and to a recording backend. The alert list of each scan
// that calls the handler is appended to m_dialogs, so its size counts the calls and back() is the
// latest list.
class ExpiryTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // The monitor below is built on *m_service, so the store is opened first.
        open();
        auto backend = std::make_unique<RecordingBackend>();
        // The raw pointer has to be taken before the move, which leaves the local unique_ptr null.
        // The notification service owns the backend from then on, so m_backend is valid only until
        // m_notifications is reset.
        m_backend = backend.get();
        m_notifications = std::make_unique<NotificationService>(std::move(backend));
        m_notifications->initialize();
        m_monitor = std::make_unique<ExpiryAlertService>(*m_service, m_notifications.get());
        m_monitor->setAlertsHandler([this](const std::vector<ExpiryAlert> &alerts) { m_dialogs.push_back(alerts); });
    }
    void TearDown() override
    {
        // Teardown runs against the order of construction: the monitor was given a pointer to the
        // notification service and a reference to the store service, so it goes before both.
        m_monitor.reset();
        m_notifications.reset();
        UsersTest::TearDown();
    }

    // Inserts an item together with its one unit, whose id is the item id plus "-u" and whose
    // factor is 1. The name equals the id, which is why the expected notification texts below
    // contain ids such as "old". The returned item has no entries in its units list.
    Item addItem(const QString &id, double stock, bool reminder)
    {
        Item item;
        item.id = id;
        item.name = id;
        item.type = QStringLiteral("item");
        item.unit = id + QStringLiteral("-u");
        item.qty = stock;
        item.expiryReminderEnabled = reminder;
        m_service->database().insert("items", item.toMap());
        ItemUnit unit;
        unit.id = item.unit;
        unit.item = id;
        unit.name = QStringLiteral("Box");
        unit.qty = 1;
        m_service->database().insert("item_units", unit.toMap());
        return item;
    }
    // Adds a purchase line that expires the given number of seconds from the real current time. A
    // scan runs slightly later and whole days are truncated, so callers wanting exactly 20 days
    // pass 20 days plus an hour; a bare 20 days would already count as 19. Without a unit argument
    // the line uses the unit made by addItem.
    void addLine(const QString &item, qint64 secondsToExpiry, const QString &unit = QString())
    {
        BuyItem line;
        line.item = item;
        line.name = item;
        line.unit = unit.isEmpty() ? item + QStringLiteral("-u") : unit;
        line.qty = 5;
        line.expiryDate = QDateTime::currentDateTime().addSecs(secondsToExpiry);
        m_service->database().insert("purchases_items", line.toMap(QStringLiteral("buy-1")));
    }

    RecordingBackend *m_backend = nullptr;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<ExpiryAlertService> m_monitor;
    std::vector<std::vector<ExpiryAlert>> m_dialogs;
    // Takes the place of a screen as the context for startMonitoring. It outlives the monitor,
    // which TearDown resets before the fixture's members are destroyed.
    QObject m_context;
};

} // namespace

// Truncation toward zero makes day 0 cover almost two days: 23 hours past expiry and 23 hours
// before it both give 0. A line counts as -1 only after a full day, as with -25 hours, and one
// second short of 7 days gives 6.
TEST(ExpiryRules, DaysAreWholeAndTruncatedTowardZero)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    const std::pair<qint64, int> cases[] = {
        {-10 * kHour, 0}, {-23 * kHour, 0}, {-25 * kHour, -1}, {-3 * kDay, -3}, {30 * kHour, 1},
        {7 * kDay, 7},    {7 * kDay + 100, 7}, {7 * kDay - 1, 6}, {0, 0},
    };
    for (const auto &[seconds, days] : cases)
        EXPECT_EQ(ExpiryAlertService::daysUntil(now.addSecs(seconds), now), days) << seconds;
}

TEST(ExpiryRules, KindsByDaysAndStock)
{
    struct Case
    {
        int days;
        double stock;
        std::optional<ExpiryAlertType> type;
    };
    const Case cases[] = {
        {-3, 0, ExpiryAlertType::Expired},   {-1, 50, ExpiryAlertType::Expired}, {0, 0, ExpiryAlertType::Critical},
        {3, 0, ExpiryAlertType::Critical},   {4, 0, ExpiryAlertType::Warning},   {7, 0, ExpiryAlertType::Warning},
        {8, 11, ExpiryAlertType::Notice},    {20, 10.5, ExpiryAlertType::Notice}, {30, 11, ExpiryAlertType::Notice},
        {20, 10, std::nullopt},              {8, 0, std::nullopt},               {31, 1000, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpiryAlert::classify(c.days, c.stock), c.type) << c.days << " days, stock " << c.stock;
    EXPECT_EQ(ExpiryAlert::label(ExpiryAlertType::Critical), QStringLiteral("CRITICAL"));
}

// Only days 7, 3 and 1 schedule a notification, each under the item's base id plus that day count,
// so the three can exist side by side. Negative days notify at once under the bare base id, and
// the remaining cases, including day 0, give none.
TEST(ExpiryRules, NotificationsByDays)
{
    Language::setCurrent(QStringLiteral("en"));
    Item milk;
    milk.id = QStringLiteral("milk-1");
    milk.name = QStringLiteral("حليب");
    milk.nameEn = QStringLiteral("Milk");
    BuyItem line;
    // From 26 February 9:30 to 5 March 10:00 is 7 days and 30 minutes. The day count is passed
    // separately, so the same line serves every case, and the text takes its date from the line
    // and its count from the argument.
    const QDateTime now(QDate(2026, 2, 26), QTime(9, 30));
    line.expiryDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    const int base = ExpiryAlertService::notificationId(QStringLiteral("milk-1"));
    // The id is pinned to a literal because a hash seeded per process would change it between
    // runs, and a later run could then no longer address a notification by the same id.
    EXPECT_EQ(base, 653689412) << "the same in every run";
    // The largest offset added to the base is 7, and the sum must still fit an int. The cast makes
    // the addition 64-bit, so the check itself cannot overflow.
    EXPECT_LE(qint64(base) + 7, qint64(INT_MAX));

    struct Case
    {
        int days;
        ExpiryNotification::Kind kind;
        int id;
    };
    const Case cases[] = {
        {7, ExpiryNotification::Kind::Scheduled, base + 7}, {3, ExpiryNotification::Kind::Scheduled, base + 3},
        {1, ExpiryNotification::Kind::Scheduled, base + 1}, {5, ExpiryNotification::Kind::None, 0},
        {0, ExpiryNotification::Kind::None, 0},             {2, ExpiryNotification::Kind::None, 0},
        {-3, ExpiryNotification::Kind::Instant, base},      {-1, ExpiryNotification::Kind::Instant, base},
    };
    for (const Case &c : cases) {
        const ExpiryNotification n = ExpiryAlertService::notificationFor(milk, line, c.days, now);
        EXPECT_EQ(n.kind, c.kind) << c.days;
        if (n.kind == ExpiryNotification::Kind::None)
            continue;
        EXPECT_EQ(n.id, c.id);
        EXPECT_EQ(n.title, QStringLiteral("Inventory Expiry Alert"));
        EXPECT_EQ(n.payload.value(QStringLiteral("type")), QStringLiteral("expiry"));
        EXPECT_EQ(n.payload.value(QStringLiteral("itemId")), QStringLiteral("milk-1"));
        if (n.kind == ExpiryNotification::Kind::Scheduled) {
            // The time is counted from now and not from the expiry date: 9:30 plus 8 hours is
            // 17:30 the same day for days 7, 3 and 1 alike.
            EXPECT_EQ(n.when, now.addSecs(8 * 3600));
            EXPECT_EQ(n.payload.value(QStringLiteral("daysUntilExpiry")), QString::number(c.days));
        } else {
            EXPECT_EQ(n.payload.value(QStringLiteral("expired")), QStringLiteral("true"));
        }
    }
    EXPECT_EQ(ExpiryAlertService::notificationFor(milk, line, 7, now).body,
              QStringLiteral("Milk Expires on 5/3/2026 (7 days remaining)"));
    EXPECT_EQ(ExpiryAlertService::notificationFor(milk, line, -3, now).body, QStringLiteral("Milk Expired (3 days ago)"));
    Language::setCurrent(QStringLiteral("ar"));
    EXPECT_EQ(ExpiryAlertService::notificationFor(milk, line, 3, now).body,
              QStringLiteral("حليب ينتهي في 5/3/2026 (3 أيام متبقية)"));
    // The language is global, so it is put back to English for the tests that run later in the
    // same process.
    Language::setCurrent(QStringLiteral("en"));
}

// The added amount is quantity times unit factor. With 100 in stock and 45 days left it must
// exceed the stock: 100 stays silent, 101 warns, and 10 boxes of 12 make 120 and warn. With 20
// days left it must exceed half the stock, so 51 warns and 50 does not. An empty stock lets even
// 0.5 warn at 60 days, while 61 days is too far off for any of these rules, and a disabled
// reminder silences the check.
TEST(ExpiryRules, PurchaseTimeWarning)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    struct Case
    {
        double stock;
        int days;
        double quantity;
        double factor;
        bool reminder;
        bool warns;
    };
    const Case cases[] = {
        {0, 60, 0.5, 1, true, true},   {0, 61, 100, 1, true, false}, {100, 45, 100, 1, true, false},
        {100, 45, 101, 1, true, true}, {100, 45, 10, 12, true, true}, {4, 5, 1, 1, true, false},
        {4, 5, 2.5, 1, true, true},    {100, 20, 51, 1, true, true},  {100, 20, 50, 1, true, false},
        {0, 10, 500, 1, false, false},
    };
    for (const Case &c : cases) {
        Item item;
        item.qty = c.stock;
        item.expiryReminderEnabled = c.reminder;
        ItemUnit unit;
        unit.qty = c.factor;
        // A whole number of days plus a margin, so that truncation gives c.days.
        const QDateTime expiry = now.addSecs(c.days * kDay + kHour);
        EXPECT_EQ(ExpiryAlertUtils::shouldShowExpiryInventoryAlert(item, unit, expiry, c.quantity, now), c.warns)
            << "stock " << c.stock << ", " << c.days << " days, " << c.quantity << " x " << c.factor;
    }
}

TEST_F(ExpiryTest, AScanListsTheLinesThatNeedAttention)
{
    addItem(QStringLiteral("off"), 100, false);
    addLine(QStringLiteral("off"), -3 * kDay);
    addItem(QStringLiteral("low"), 10, true);
    addLine(QStringLiteral("low"), 20 * kDay + kHour);        // notice needs a stock above 10
    addItem(QStringLiteral("high"), 10.5, true);
    addLine(QStringLiteral("high"), 20 * kDay + kHour);       // notice
    addLine(QStringLiteral("high"), -10 * kHour);             // 0 days: critical, no notification
    addItem(QStringLiteral("old"), 1, true);
    addLine(QStringLiteral("old"), -3 * kDay - kHour);        // expired 3 days ago: instant
    addItem(QStringLiteral("week"), 1, true);
    addLine(QStringLiteral("week"), 7 * kDay + kHour);        // warning, scheduled under id + 7
    addLine(QStringLiteral("week"), 5 * kDay + kHour);        // warning, no notification
    addLine(QStringLiteral("week"), 2 * kDay, QStringLiteral("gone")); // unit variation missing: left out

    // Before monitoring starts there is no context, and a scan returns an empty list although
    // matching rows exist.
    EXPECT_TRUE(m_monitor->checkExpiringItems().empty()) << "no screen to show on";
    // Starting does not scan synchronously. The counts further down rely on this: the explicit
    // call that follows is the first scan, so the expired line has been notified exactly once.
    m_monitor->startMonitoring(&m_context);
    const std::vector<ExpiryAlert> alerts = m_monitor->checkExpiringItems();
    std::map<QString, std::vector<std::pair<int, ExpiryAlertType>>> byItem;
    for (const ExpiryAlert &a : alerts)
        byItem[a.item.id.value_or(QString())].push_back({a.days, a.type});
    EXPECT_EQ(byItem.count(QStringLiteral("off")), 0u);
    EXPECT_EQ(byItem.count(QStringLiteral("low")), 0u);
    using P = std::vector<std::pair<int, ExpiryAlertType>>;
    // The two lines of an item may come back in either order, so they are sorted by day count
    // before comparing.
    auto sorted = [](P p) {
        std::sort(p.begin(), p.end());
        return p;
    };
    EXPECT_EQ(sorted(byItem[QStringLiteral("high")]), (P{{0, ExpiryAlertType::Critical}, {20, ExpiryAlertType::Notice}}));
    EXPECT_EQ(byItem[QStringLiteral("old")], (P{{-3, ExpiryAlertType::Expired}}));
    EXPECT_EQ(sorted(byItem[QStringLiteral("week")]), (P{{5, ExpiryAlertType::Warning}, {7, ExpiryAlertType::Warning}}));
    // Two lines from "high", one from "old" and two from "week" make five. The disabled item, the
    // low stock and the line with the missing unit add nothing.
    EXPECT_EQ(alerts.size(), 5u);
    ASSERT_FALSE(m_dialogs.empty());
    EXPECT_EQ(m_dialogs.back().size(), 5u);

    // An instant notification uses the base id with no day offset.
    EXPECT_TRUE(m_backend->shown.contains(
        QStringLiteral("%1|old Expired (3 days ago)").arg(ExpiryAlertService::notificationId(QStringLiteral("old")))));
    EXPECT_EQ(m_backend->shown.size(), 1) << m_backend->shown.join(QStringLiteral("; ")).toStdString();
    // Only the 7 day line of "week" is scheduled; the lines at 0, 5 and 20 days are listed as
    // alerts without a notification.
    EXPECT_EQ(m_notifications->scheduledCount(), 1);

    // A re-scan notifies the expired line again and replaces the scheduled one.
    m_monitor->checkExpiringItems();
    EXPECT_EQ(m_backend->shown.size(), 2);
    EXPECT_EQ(m_notifications->scheduledCount(), 1);
}

TEST_F(ExpiryTest, StartingTwiceRunsOneTimerAndOneFirstScan)
{
    addItem(QStringLiteral("old"), 1, true);
    addLine(QStringLiteral("old"), -2 * kDay - kHour);
    m_monitor->startMonitoring(&m_context);
    m_monitor->startMonitoring(&m_context);
    EXPECT_TRUE(eventually([this] { return m_monitor->scanCount() >= 1; }));
    // The extra wait gives a wrongly queued second scan time to run. Without it the count could be
    // read as 1 before that scan happened.
    QTest::qWait(50);
    EXPECT_EQ(m_monitor->scanCount(), 1);
    EXPECT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_monitor->findChildren<QTimer *>(QStringLiteral("expiryScanTimer")).size(), 1);

    m_monitor->stopMonitoring();
    EXPECT_FALSE(m_monitor->isRunning());
    // Stopping an already stopped monitor must do no harm. The next start then runs a first scan
    // of its own, and scanCount carries on from 1 to 2 because stopping does not reset it.
    m_monitor->stopMonitoring();
    m_monitor->startMonitoring(&m_context);
    EXPECT_TRUE(eventually([this] { return m_monitor->scanCount() == 2; }));
    EXPECT_EQ(m_dialogs.size(), 2u);
}

// A null notification service is allowed: the scan still returns the expired line and passes it to
// the handler.
TEST_F(ExpiryTest, WithoutNotificationsTheAlertIsStillListed)
{
    ExpiryAlertService monitor(*m_service, nullptr);
    int shown = 0;
    monitor.setAlertsHandler([&](const std::vector<ExpiryAlert> &alerts) { shown += int(alerts.size()); });
    addItem(QStringLiteral("old"), 1, true);
    addLine(QStringLiteral("old"), -2 * kDay - kHour);
    monitor.startMonitoring(&m_context);
    EXPECT_EQ(monitor.checkExpiringItems().size(), 1u);
    // A lower bound is enough, as the handler adds up the alerts of every scan that reports to it.
    EXPECT_GE(shown, 1);
}

TEST_F(ExpiryTest, DialogLineTexts)
{
    ExpiryAlert alert;
    alert.item = addItem(QStringLiteral("Milk"), 12, true);
    // The unit's display name is found through the item's units list, so the entry needs the same
    // id as item.unit. addItem leaves that list empty.
    alert.item.units.push_back({});
    alert.item.units.back().id = alert.item.unit;
    alert.item.units.back().name = QStringLiteral("علبة");
    alert.item.units.back().nameEn = QStringLiteral("Box");
    alert.line.expiryDate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    // The day count is set by hand, and the text follows it without consulting the clock. Negative
    // values read as days ago; 0 still reads as days remaining.
    alert.days = -2;
    EXPECT_EQ(ExpiryAlertsDialog::expiryText(alert), QStringLiteral("Expires on: 5/3/2026 (2 days ago)"));
    EXPECT_EQ(ExpiryAlertsDialog::stockText(alert), QStringLiteral("Stock: 12.0 Box"));
    alert.days = 0;
    EXPECT_EQ(ExpiryAlertsDialog::expiryText(alert), QStringLiteral("Expires on: 5/3/2026 (0 days remaining)"));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(ExpiryAlertsDialog::stockText(alert), QStringLiteral("الكمية: 12.0 علبة"));
}

// The callback receives true to go on with the purchase and false to drop it. When no warning is
// due it is called before validateBuyItemExpiry returns; otherwise the answer waits for a button
// in the alert.
TEST_F(ExpiryTest, PurchaseTimeCheckAsksOnlyWhenAWarningIsDue)
{
    Item item;
    item.qty = 4;
    item.expiryReminderEnabled = true;
    ItemUnit unit;
    unit.name = QStringLiteral("علبة");
    unit.nameEn = QStringLiteral("Box");
    unit.qty = 6;
    BuyItem line;
    line.name = QStringLiteral("Yoghurt");
    line.qty = 2;

    std::vector<bool> answers;
    const auto record = [&](bool yes) { answers.push_back(yes); };
    ExpiryInventoryAlert::validateBuyItemExpiry(m_window.get(), line, QDateTime::currentDateTime().addDays(90), item,
                                                unit, record);
    ASSERT_EQ(answers, std::vector<bool>{true}) << "far from expiry: no question";

    // Two units of factor 6 add 12, well above half the stock of 4, so 5 days before expiry the
    // alert appears. Its rows show the same sum: 4 plus 12 gives 16.
    ExpiryInventoryAlert::validateBuyItemExpiry(m_window.get(), line,
                                                QDateTime::currentDateTime().addSecs(5 * kDay + kHour), item, unit, record);
    ExpiryInventoryAlert *alert = nullptr;
    ASSERT_TRUE(eventually([&] { return (alert = m_window->findChild<ExpiryInventoryAlert *>()) != nullptr; }));
    EXPECT_EQ(alert->amountRows(), (QStringList{"Purchase Quantity: 2.0 علبة", "Inventory Impact: +12.0 Box",
                                                "Current Stock: 4.0 Box", "New Total: 16.0 Box"}));
    EXPECT_EQ(alert->findChild<QLabel *>(QStringLiteral("noteText"))->text(),
              QStringLiteral("This purchase will add significant inventory to an item expiring very soon!"));
    // Opening the alert must not answer by itself; the count is still the one from the first call.
    EXPECT_EQ(answers.size(), 1u);
    alert->findChild<QPushButton *>(QStringLiteral("continueButton"))->click();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    // The answered alert has to be gone before the next one opens, or findChild could return the
    // old one.
    flushDeletes();

    ExpiryInventoryAlert::validateBuyItemExpiry(m_window.get(), line,
                                                QDateTime::currentDateTime().addSecs(20 * kDay + kHour), item, unit, record);
    ASSERT_TRUE(eventually([&] { return (alert = m_window->findChild<ExpiryInventoryAlert *>()) != nullptr; }));
    alert->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
}

// Ties the monitor's life to the home screen: it starts once the event loop runs after attaching,
// uses the screen as its context, and stops when the screen is deleted.
TEST_F(ExpiryTest, TheHomeScreenRunsTheMonitorWhileItIsShown)
{
    User admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    m_app->setUser(admin);
    addItem(QStringLiteral("old"), 1, true);
    addLine(QStringLiteral("old"), -2 * kDay - kHour);
    m_router->clearAndOpen(QStringLiteral("/home"));
    auto *home = qobject_cast<HomeScreen *>(m_router->top());
    ASSERT_NE(home, nullptr);
    attachExpiryMonitor(*home, *m_app, *m_monitor);
    EXPECT_FALSE(m_monitor->isRunning()) << "starts after the first frame";
    ASSERT_TRUE(eventually([this] { return m_monitor->isRunning() && m_monitor->scanCount() == 1; }));
    EXPECT_EQ(m_monitor->context(), home);
    ExpiryAlertsDialog *dialog = nullptr;
    ASSERT_TRUE(eventually([&] { return (dialog = openOverlayDialog<ExpiryAlertsDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("expiryCount"))->text(),
              QStringLiteral("1 item(s) requiring attention"));
    dialog->findChild<QPushButton *>(QStringLiteral("dismissButton"))->click();
    // Dismissing the dialog leaves the route alone, so the home screen is still on top.
    EXPECT_EQ(m_router->top(), home);

    delete home;
    EXPECT_FALSE(m_monitor->isRunning());
}
