/*
 * Checks the page bar on two levels: first the list of page numbers it derives from a current page
 * and a total, by a table and a sweep of small totals, then the live widget. The widget tests
 * drive the bar through setPages, find its buttons by object name and count the signals that
 * clicks send. The bar reports a wanted page and stays where it is until setPages is called again.
 */
#include "users_fixture.h"

#include "widgets/page_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

std::vector<int> range(int from, int to)
{
    std::vector<int> pages;
    for (int p = from; p <= to; ++p)
        pages.push_back(p);
    return pages;
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PagesCase
{
    int current;
    int total;
    std::vector<int> expected;
};

} // namespace

TEST(PageBarPages, ShowsThePagesAroundTheCurrentOne)
{
    // The expected window is 13 pages, from seven before the current page to five after: 50 gives
    // 43 to 55. At an edge it slides inward instead of shrinking, so 7 gives 1 to 13 and 100 of
    // 100 gives 88 to 100. Page 1 and the last page are added when the window misses them.
    const std::vector<PagesCase> cases = {
        {1, 6, range(1, 6)},
        {6, 6, range(1, 6)},
        {3, 5, range(1, 5)},
        {50, 100, join(join({1}, range(43, 55)), {100})},
        {7, 100, join(range(1, 13), {100})},
        {100, 100, join({1}, range(88, 100))},
        {20, 20, join({1}, range(8, 20))},
        {1, 0, {1}},
        {1, 100, join(range(1, 13), {100})},
        {3, 100, join(range(1, 13), {100})},
        {1, 8, range(1, 8)},
        {94, 100, join({1}, range(87, 100))},
        // A page past the end stays listed.
        {5, 3, range(1, 5)},
    };
    for (const PagesCase &c : cases) {
        const auto pages = PageBar::generatePages(c.current, c.total);
        EXPECT_EQ(pages, c.expected) << "current " << c.current << " of " << c.total;
        // At most 1 + 13 + 1 entries: the first page, the window and the last page.
        EXPECT_LE(pages.size(), 15u);
        EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
        EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end()) << "a page listed twice";
    }
}

TEST(PageBarPages, EveryListHoldsCurrentFirstAndLast)
{
    for (int total = 0; total <= 40; ++total) {
        for (int current = 1; current <= std::max(total, 1); ++current) {
            const auto pages = PageBar::generatePages(current, total);
            EXPECT_NE(std::find(pages.begin(), pages.end(), current), pages.end());
            EXPECT_EQ(pages.front(), 1);
            // With a total of 0 the list is just page 1, so its end cannot equal the total.
            if (total > 0)
                EXPECT_EQ(pages.back(), total);
            EXPECT_LE(pages.size(), 15u);
            EXPECT_EQ(std::adjacent_find(pages.begin(), pages.end()), pages.end());
        }
    }
}

TEST_F(UsersTest, PageBarReportsOnlyOtherPages)
{
    PageBar bar;
    QSignalSpy spy(&bar, &PageBar::pageChanged);
    bar.setPages(1, 0, 0);
    // Fetched once and used after later setPages calls, so the bar must keep these two buttons;
    // the numbered ones are looked up afresh.
    auto *previous = bar.findChild<QPushButton *>(QStringLiteral("previousPage"));
    auto *next = bar.findChild<QPushButton *>(QStringLiteral("nextPage"));
    EXPECT_TRUE(previous->property("dimmed").toBool());
    EXPECT_TRUE(next->property("dimmed").toBool());
    previous->click();
    next->click();
    bar.findChild<QPushButton *>(QStringLiteral("page_1"))->click();
    EXPECT_EQ(spy.count(), 0);

    bar.setPages(3, 5, 50);
    EXPECT_FALSE(previous->property("dimmed").toBool());
    bar.findChild<QPushButton *>(QStringLiteral("page_3"))->click();
    EXPECT_EQ(spy.count(), 0) << "the current page's button";
    previous->click();
    next->click();
    bar.findChild<QPushButton *>(QStringLiteral("page_5"))->click();
    ASSERT_EQ(spy.count(), 3);
    // Counted from page 3, which the bar keeps: previous asks for 2, and next for 4 though 2 was
    // just asked for.
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(spy[1][0].toInt(), 4);
    EXPECT_EQ(spy[2][0].toInt(), 5);
    EXPECT_EQ(bar.currentPage(), 3) << "the bar changes nothing itself";
    EXPECT_EQ(bar.findChild<QLabel *>(QStringLiteral("totalCount"))->text(), QStringLiteral("50"));

    bar.setPages(5, 5, 50);
    EXPECT_TRUE(next->property("dimmed").toBool());
    next->click();
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(UsersTest, PageBarTextsFollowTheLanguage)
{
    open();
    PageBar bar;
    EXPECT_EQ(bar.findChild<QPushButton *>(QStringLiteral("previousPage"))->text(), QStringLiteral("Previous"));
    setLanguage(QStringLiteral("ar"));
    bar.retranslate();
    EXPECT_EQ(bar.findChild<QPushButton *>(QStringLiteral("previousPage"))->text(), QStringLiteral("السابق"));
    EXPECT_EQ(bar.findChild<QPushButton *>(QStringLiteral("nextPage"))->text(), QStringLiteral("التالي"));
}
