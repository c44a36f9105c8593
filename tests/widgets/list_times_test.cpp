// The times of the lists read, in Arabic, as the title bar's clock writes them ("02:05 م"),
// in every list with times (sales, purchases, vouchers, shifts, saved quotations); in
// English each list keeps its own clock. Through the whole program's window.
#include "main_window_fixture.h"

#include "app/main_window.h"
#include "l10n/language.h"
#include "screens/router.h"
#include "screenshots.h"
#include "widgets/list_row_parts.h"

#include <QLabel>

namespace {

class ListTimesTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QDateTime at(QDate(2026, 3, 15), QTime(14, 5));
        insertOneOfEachList(at);
        startProgram(QString::fromLatin1(GetParam()));
        signIn(kAdmin, kAdminPassword);
    }

    bool arabic() const { return QLatin1String(GetParam()) == QLatin1String("ar"); }

    // The time label of the first row of the list behind the home screen's card.
    QString firstRowTime(const QString &card, const QString &route)
    {
        openFromHome(card, route);
        QLabel *time = nullptr;
        EXPECT_TRUE(eventually([&] { return (time = top()->findChild<QLabel *>(QStringLiteral("timeText"))) != nullptr; }))
            << route.toStdString();
        const QString text = time ? time->text() : QString();
        saveScreenshot(&window(), QStringLiteral("list_times%1_%2").arg(QString(route).replace(QLatin1Char('/'), QLatin1Char('_')),
                                                                        QLatin1String(GetParam())),
                       300, screenshotFolder(), kScreenSizes);
        backToHome();
        return text;
    }
};

} // namespace

TEST_P(ListTimesTest, ListTimesReadAsTheTitleBarsClock)
{
    // The title bar's clock: the time's marker is the language's.
    auto *clock = window().findChild<QLabel *>(QStringLiteral("clockLabel"));
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->text().endsWith(arabic() ? QStringLiteral("م") : QStringLiteral("M"))
                || clock->text().endsWith(arabic() ? QStringLiteral("ص") : QStringLiteral("M")))
        << clock->text().toStdString();

    const struct
    {
        const char *card, *route;
        QString english, arabic;
    } lists[] = {
        {"sales", "/sales", QStringLiteral("2026-03-15 02:05 PM"), QStringLiteral("2026-03-15 02:05 م")},
        {"purchases", "/purchases", QStringLiteral("2026-03-15 14:05"), QStringLiteral("2026-03-15 02:05 م")},
        {"bonds", "/bonds", QStringLiteral("2026-03-15   02:05 PM"), QStringLiteral("2026-03-15   02:05 م")},
    };
    for (const auto &list : lists) {
        EXPECT_EQ(firstRowTime(QString::fromLatin1(list.card), QString::fromLatin1(list.route)),
                  arabic() ? list.arabic : list.english)
            << list.route;
    }
}

// The row's time of any list, in a table: the list's own clock in English, the title
// bar's in Arabic, before and after noon.
TEST(ListRowTimes, EnglishByTheListArabicByTheTitleBar)
{
    const struct
    {
        const char *language;
        QTime time;
        ListRowParts::EnglishClock clock;
        const char *expected;
    } cases[] = {
        {"en", QTime(14, 5), ListRowParts::EnglishClock::TwelveHour, "2026-03-15 02:05 PM"},
        {"en", QTime(14, 5), ListRowParts::EnglishClock::TwentyFourHour, "2026-03-15 14:05"},
        {"en", QTime(9, 30), ListRowParts::EnglishClock::TwentyFourHour, "2026-03-15 09:30"},
        {"ar", QTime(14, 5), ListRowParts::EnglishClock::TwelveHour, "2026-03-15 02:05 م"},
        {"ar", QTime(14, 5), ListRowParts::EnglishClock::TwentyFourHour, "2026-03-15 02:05 م"},
        {"ar", QTime(9, 30), ListRowParts::EnglishClock::TwentyFourHour, "2026-03-15 09:30 ص"},
        {"ar", QTime(0, 15), ListRowParts::EnglishClock::TwelveHour, "2026-03-15 12:15 ص"},
    };
    for (const auto &c : cases) {
        Language::setCurrent(QString::fromLatin1(c.language));
        EXPECT_EQ(ListRowParts::dateTimeText(QDateTime(QDate(2026, 3, 15), c.time), c.clock), QString::fromUtf8(c.expected))
            << c.language << " " << c.expected;
    }
    Language::setCurrent(QStringLiteral("en"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ListTimesTest, ::testing::Values("en", "ar"));
