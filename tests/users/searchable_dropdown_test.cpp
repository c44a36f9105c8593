/*
 * Tests the searchable dropdown in two parts: its static rules for height, placement and text,
 * called without a window, and its behaviour in a real, active window. For the second part the
 * fixture builds a window with a plain field that holds the focus and the dropdown under test, and
 * records filter calls, chosen records and clears through the dropdown's callbacks. A test then
 * types, clicks or moves the focus and compares these records with the state of the list.
 * Searching, closing and the animation take time, so waits built from the widget's own delay
 * constants separate the steps.
 */
#include "users_fixture.h"

#include "widgets/searchable_dropdown.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

struct Contact
{
    QString name;
    QString phone;
    // Compares name and phone together, so a record passed to setSelectedItem must carry the phone
    // that contacts() gave it to equal the listed one.
    bool operator==(const Contact &) const = default;
};

std::vector<Contact> contacts(const QStringList &names)
{
    std::vector<Contact> list;
    // The phone comes from the position, read before the record is added: the first gets 050, the
    // second 051, the third 052.
    for (const QString &name : names)
        list.push_back({name, QStringLiteral("05%1").arg(list.size())});
    return list;
}

// A window with one dropdown at a chosen height; the filter matches names or phones.
class DropdownTest : public ::testing::Test
{
protected:
    void make(const std::vector<Contact> &items, int fieldTop = 40, int windowHeight = 700)
    {
        // A second call in one test replaces the window and with it the old dropdown, so pointers
        // taken earlier into either are dead. The counters and the chosen records carry on.
        m_window = std::make_unique<QWidget>();
        m_window->resize(500, windowHeight);
        // Takes the focus when the window activates, so that the field starts unfocused.
        auto *sink = new QLineEdit(m_window.get());
        sink->setObjectName(QStringLiteral("focusSink"));
        sink->setGeometry(350, 5, 100, 30);
        m_box = new DynamicSearchableDropdown<Contact>(
            items,
            [this](const QString &query, const std::vector<Contact> &all) {
                ++m_filterCalls;
                m_lastQuery = query;
                std::vector<Contact> found;
                for (const Contact &c : all)
                    if (c.name.contains(query, Qt::CaseInsensitive) || c.phone.contains(query))
                        found.push_back(c);
                return found;
            },
            [](const Contact &c) { return c.name; }, m_window.get());
        m_box->setOnChanged([this](const Contact &c) { m_chosen.push_back(c); });
        m_box->setOnClear([this] {
            ++m_clears;
            m_box->setSelectedItem(std::nullopt);
        });
        m_box->setGeometry(20, fieldTop, 300, m_box->sizeHint().height());
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        // Should the field have had the focus, its list closes once the focus-loss delay has
        // passed; the wait covers that, so a test starts with the list closed.
        sink->setFocus();
        QTest::qWait(SearchableDropdown::kFocusLossDelayMs + 50);
        ASSERT_FALSE(m_box->isOpen());
    }

    // Also called by hand between cases; a second reset of an empty pointer does nothing. m_box
    // dangles from here until the next make().
    void TearDown() override { m_window.reset(); }

    QLineEdit *field() const { return m_box->field(); }
    void typeAndWait(const QString &text)
    {
        // The count is taken before typing, as make() does not set it back. The wait ends with the
        // filter call that follows the search delay, at the latest after two seconds. Letters join
        // the text already in the field, so the query is old and new text together.
        const int before = m_filterCalls;
        QTest::keyClicks(field(), text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_filterCalls > before; }, 2000));
    }
    // Null when the list is closed and also when the open list has no such label.
    QLabel *more() const { return m_box->listCard() ? m_box->listCard()->findChild<QLabel *>(QStringLiteral("dropdownMore")) : nullptr; }

    std::unique_ptr<QWidget> m_window;
    DynamicSearchableDropdown<Contact> *m_box = nullptr;
    int m_filterCalls = 0;
    QString m_lastQuery;
    std::vector<Contact> m_chosen;
    int m_clears = 0;
};

} // namespace

TEST(DropdownRules, EstimatedHeight)
{
    // One row gives 64 and further ones add 48: 3 rows make 64 + 2 * 48 = 160. Five would make
    // 256, but the cap is 240. Zero matches get 80, the room for the no-results text, which is
    // more than one row takes.
    const std::pair<int, int> cases[] = {{0, 80}, {1, 64}, {3, 160}, {4, 208}, {5, 240}, {6, 240}, {7, 240}, {100, 240}};
    for (const auto &[matches, height] : cases)
        EXPECT_EQ(SearchableDropdown::estimatedHeight(matches), height) << matches << " matches";
}

TEST(DropdownRules, Placement)
{
    struct Case
    {
        int top, height, window, estimated;
        bool above;
    };
    // The room on each side is reduced by 16: in the first case 632 - 416 - 40 - 16 = 160 below
    // and 416 - 16 = 400 above. The list goes above only if the estimate does not fit below and
    // does fit above; in the last case 240 fits neither 94 nor 234, so it stays below.
    const Case cases[] = {
        {416, 40, 632, 240, true},   // 160 below, 400 above
        {416, 40, 632, 160, false},  // fits exactly below
        {116, 40, 272, 240, false},  // 100 both ways: below, even though it does not fit
        {20, 40, 200, 240, false},   // near the top: always below
        {300, 40, 400, 240, true},   // 44 below, 284 above
        {250, 40, 400, 240, false},  // 94 below, 234 above: fits neither, below
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchableDropdown::opensAbove(c.top, c.height, c.window, c.estimated), c.above)
            << c.top << " " << c.window << " " << c.estimated;
}

TEST(DropdownRules, MoreTextAndHighlight)
{
    EXPECT_EQ(SearchableDropdown::moreText(5), QString());
    EXPECT_EQ(SearchableDropdown::moreText(6), QStringLiteral("+1 more"));
    EXPECT_EQ(SearchableDropdown::moreText(8), QStringLiteral("+3 more"));

    // The match ignores case but the markup wraps the letters as the name spells them, so the
    // query "AB" marks "ab".
    const QString cabbage = SearchableDropdown::highlighted(QStringLiteral("Cabbage"), QStringLiteral("AB"));
    EXPECT_TRUE(cabbage.startsWith(QStringLiteral("C<span")));
    EXPECT_TRUE(cabbage.endsWith(QStringLiteral(">ab</span>bage"))) << cabbage.toStdString();
    // A record found by its phone has nothing to mark in its name.
    EXPECT_EQ(SearchableDropdown::highlighted(QStringLiteral("Omar"), QStringLiteral("0501")), QStringLiteral("Omar"));
    // The result is rich text, so characters of the name that would read as markup are escaped.
    EXPECT_EQ(SearchableDropdown::highlighted(QStringLiteral("A<b>"), QString()), QStringLiteral("A&lt;b&gt;"));
}

TEST_F(DropdownTest, QuickTypingFiltersOnceWithTheWholeText)
{
    make(contacts({"Abc one", "Abc two", "Other"}));
    QTest::keyClicks(field(), QStringLiteral("abc"));
    EXPECT_EQ(m_filterCalls, 0) << "no filtering per keystroke";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_filterCalls == 1; }, 2000));
    // Waits a further full search delay, so that a second filter call left over from an earlier
    // keystroke would show.
    QTest::qWait(SearchableDropdown::kSearchDelayMs + 100);
    EXPECT_EQ(m_filterCalls, 1);
    EXPECT_EQ(m_lastQuery, QStringLiteral("abc"));
    EXPECT_TRUE(m_box->isOpen());
    EXPECT_EQ(m_box->shownRowCount(), 2);
}

TEST_F(DropdownTest, RowCountAndMoreIndicator)
{
    struct Case
    {
        int items;
        int rows;
        QString more;
    };
    const Case cases[] = {{3, 3, QString()}, {5, 5, QString()}, {6, 5, QStringLiteral("+1 more")}, {7, 5, QStringLiteral("+2 more")}};
    for (const Case &c : cases) {
        QStringList names;
        for (int i = 0; i < c.items; ++i)
            names << QStringLiteral("Name %1").arg(i);
        make(contacts(names));
        typeAndWait(QStringLiteral("name"));
        ASSERT_TRUE(m_box->isOpen());
        EXPECT_EQ(m_box->shownRowCount(), c.rows);
        EXPECT_EQ(m_box->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size(), c.rows);
        EXPECT_EQ(more() ? more()->text() : QString(), c.more) << c.items << " items";
        // The card keeps the estimated height, so six or seven matches take 240 like five, with
        // the indicator inside it.
        EXPECT_EQ(m_box->listCard()->height(), SearchableDropdown::estimatedHeight(c.items));
        TearDown();
    }
}

TEST_F(DropdownTest, NearTheBottomOpensAboveWithTheIndicatorOnTop)
{
    // From the field's top to the window's bottom there are 80 pixels, too few for the 240 that
    // seven matches ask for, while 560 lie above.
    make(contacts({"N1", "N2", "N3", "N4", "N5", "N6", "N7"}), 560, 640);
    typeAndWait(QStringLiteral("n"));
    ASSERT_TRUE(m_box->isOpen());
    EXPECT_TRUE(m_box->showsAbove());
    QTest::qWait(SearchableDropdown::kAnimationMs + 50);
    EXPECT_LT(m_box->listCard()->geometry().bottom(), m_box->field()->mapTo(m_window.get(), QPoint(0, 0)).y());
    auto *scroll = m_box->listCard()->findChild<QScrollArea *>(QStringLiteral("dropdownScroll"));
    ASSERT_NE(more(), nullptr);
    // Opened either way, the indicator sits at the end away from the field.
    EXPECT_LT(more()->y(), scroll->y()) << "indicator above the rows";

    make(contacts({"N1", "N2", "N3", "N4", "N5", "N6", "N7"}), 40, 640);
    typeAndWait(QStringLiteral("n"));
    EXPECT_FALSE(m_box->showsAbove());
    QTest::qWait(SearchableDropdown::kAnimationMs + 50);
    scroll = m_box->listCard()->findChild<QScrollArea *>(QStringLiteral("dropdownScroll"));
    EXPECT_GT(more()->y(), scroll->y()) << "indicator below the rows";
}

TEST_F(DropdownTest, NoMatchesWhileOpenShowsNoResultsAndWhileClosedOpensNothing)
{
    make(contacts({"Alpha", "Beta"}));
    typeAndWait(QStringLiteral("a"));
    ASSERT_TRUE(m_box->isOpen());
    // Added to the "a" already typed: the query becomes "azzz", which matches neither a name nor a
    // phone.
    typeAndWait(QStringLiteral("zzz"));
    EXPECT_TRUE(m_box->isOpen());
    ASSERT_NE(m_box->listCard()->findChild<QLabel *>(QStringLiteral("noResultsText")), nullptr);
    EXPECT_EQ(m_box->listCard()->findChild<QLabel *>(QStringLiteral("noResultsText"))->text(), QStringLiteral("No results found"));
    EXPECT_EQ(m_box->listCard()->height(), 80);

    make(contacts({"Alpha", "Beta"}));
    typeAndWait(QStringLiteral("zzz"));
    QTest::qWait(50);
    EXPECT_FALSE(m_box->isOpen());
}

TEST_F(DropdownTest, FocusWithNothingToShowOpensNothing)
{
    make({});
    field()->setFocus();
    QTest::qWait(50);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_FALSE(m_box->isOpen());

    make(contacts({"Alpha"}));
    field()->setFocus();
    EXPECT_TRUE(m_box->isOpen()) << "focus with records opens the list";
}

TEST_F(DropdownTest, ChoosingARowFillsTheFieldAndCloses)
{
    make(contacts({"Cabbage", "Carrot", "Beans"}));
    typeAndWait(QStringLiteral("ca"));
    ASSERT_TRUE(m_box->isOpen());
    // Kept for the end, where an unchanged count shows that filling in the chosen name started no
    // search.
    const int calls = m_filterCalls;
    auto rows = m_box->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow"));
    ASSERT_EQ(rows.size(), 2);
    auto *text = rows[0]->findChild<QLabel *>(QStringLiteral("dropdownRowText"));
    EXPECT_TRUE(text->text().contains(QStringLiteral(">Ca</span>bbage"))) << text->text().toStdString();
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(field()->text(), QStringLiteral("Carrot"));
    ASSERT_EQ(m_chosen.size(), 1u);
    EXPECT_EQ(m_chosen[0].name, QStringLiteral("Carrot"));
    EXPECT_FALSE(field()->hasFocus());
    // Closing takes time, so the closed state is waited for; the further wait outlasts a search
    // that the new text might have set off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_box->isOpen(); }, 1000));
    QTest::qWait(SearchableDropdown::kSearchDelayMs + 100);
    EXPECT_FALSE(m_box->isOpen()) << "stays closed";
    EXPECT_EQ(m_filterCalls, calls) << "choosing does not count as typing";
    EXPECT_EQ(m_box->listCard(), nullptr);
}

// The keyboard picks as the pointer does: the arrow keys move the highlighted row within
// the shown ones, Enter takes it; Enter on a text just typed takes its first match, even
// before the search delay has passed. Enter with nothing typed or picked out is left to
// others, so a field that shows the chosen record keeps it.
TEST_F(DropdownTest, TheKeyboardPicksARow)
{
    struct Case
    {
        const char *what;
        const char *typed;
        QList<int> keys;    // after the list shows the typed text's matches
        const char *chosen; // none when Enter is left alone
    };
    // With "ca" typed there are two rows and none highlighted. Down twice goes to 0 and 1, and a
    // third Down stays at 1; Up goes to 1, Up again to 0, Down back to 1. Each of these ends on
    // Carrot. Return and Enter, the keypad's key, are both tried.
    const Case cases[] = {
        {"down twice", "ca", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Carrot"},
        {"down past the last row stays on it", "ca", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, "Carrot"},
        {"up from none takes the last row, down again", "ca", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, "Carrot"},
        {"Enter on the typed text", "bea", {Qt::Key_Return}, "Beans"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_chosen.clear();
        make(contacts({"Cabbage", "Carrot", "Beans"}));
        typeAndWait(QString::fromLatin1(c.typed));
        ASSERT_TRUE(m_box->isOpen());
        for (const int key : c.keys)
            QTest::keyClick(field(), Qt::Key(key));
        ASSERT_EQ(m_chosen.size(), 1u);
        EXPECT_EQ(m_chosen[0].name, QString::fromLatin1(c.chosen));
        EXPECT_EQ(field()->text(), QString::fromLatin1(c.chosen));
        EXPECT_FALSE(field()->hasFocus());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_box->isOpen(); }, 1000));
    }

    // Typed and Enter at once: the search runs then and its first match is taken.
    m_chosen.clear();
    make(contacts({"Cabbage", "Carrot", "Beans"}));
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("rro"));
    // No wait in between. Taking the first row of the unfiltered list would give Cabbage, so
    // Carrot proves that the search ran on "rro".
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(m_chosen.size(), 1u);
    EXPECT_EQ(m_chosen[0].name, QStringLiteral("Carrot"));

    // The chosen record shown and nothing typed: Enter leaves it; an arrow picks out a row.
    m_chosen.clear();
    make(contacts({"Cabbage", "Carrot", "Beans"}));
    m_box->setSelectedItem(Contact{QStringLiteral("Beans"), QStringLiteral("052")});
    field()->setFocus();
    ASSERT_TRUE(m_box->isOpen());
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_chosen.empty());
    QTest::keyClick(field(), Qt::Key_Down);
    // The first Down starts at the top row, not from the chosen record, which is the third.
    EXPECT_EQ(m_box->hoveredIndex(), 0);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_box->isOpen(); }, 1000));
    EXPECT_TRUE(m_chosen.empty());
}

TEST_F(DropdownTest, ANewSelectedItemReplacesTheTextWithoutOpening)
{
    make(contacts({"Alpha", "Beta"}));
    m_box->setSelectedItem(Contact{QStringLiteral("Beta"), QStringLiteral("051")});
    QTest::qWait(SearchableDropdown::kSearchDelayMs + 100);
    EXPECT_EQ(field()->text(), QStringLiteral("Beta"));
    EXPECT_FALSE(m_box->isOpen());
    EXPECT_EQ(m_filterCalls, 0);
}

// A click while the list is open goes where it is aimed, through the window as the
// pointer sends it: on the field it keeps the focus and the list; beside it (a button,
// another field, an empty place) it does what it does there and closes the list, and the
// field lets go of the focus. A search still waiting when the field lets go opens nothing.
TEST_F(DropdownTest, AClickBesideTheListGoesWhereItIsAimed)
{
    make(contacts({"Alpha", "Beta"}));
    auto *button = new QPushButton(QStringLiteral("Add"), m_window.get());
    button->setGeometry(350, 45, 100, 30);
    // A child added to a window already shown stays hidden until it is shown itself.
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, [&clicks] { ++clicks; });
    auto *sink = m_window->findChild<QLineEdit *>(QStringLiteral("focusSink"));
    struct Case
    {
        const char *where;
        std::function<QPoint()> point; // in the window
        bool typedFirst;               // a letter typed just before: its search still waits
        bool keepsList;
        int clicks;
        QWidget *focus;                // who has the focus afterwards (null: no one)
    };
    const auto centreOf = [this](QWidget *w) { return w->mapTo(m_window.get(), w->rect().center()); };
    const Case cases[] = {
        {"the field", [&] { return centreOf(field()); }, false, true, 0, field()},
        {"a button beside", [&] { return centreOf(button); }, false, false, 1, button},
        {"a button beside, a search waiting", [&] { return centreOf(button); }, true, false, 1, button},
        {"another field", [&] { return centreOf(sink); }, false, false, 0, sink},
        {"an empty place", [] { return QPoint(420, 600); }, false, false, 0, nullptr},
        {"an empty place, a search waiting", [] { return QPoint(420, 600); }, true, false, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        clicks = 0;
        // The first case leaves its list open and a typed case may leave its letter, so the field
        // is emptied and focused anew; the wait for the open list may then end at once.
        field()->clear();
        field()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_box->isOpen(); }, 1000));
        QTest::qWait(SearchableDropdown::kAnimationMs + 50);
        if (c.typedFirst)
            QTest::keyClicks(field(), QStringLiteral("a"));
        // Sent to the window and not to a widget, so Qt finds the receiver itself and a list in
        // the way would catch the click.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, c.point());
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
        // Past the focus delay, the search delay and the closing.
        QTest::qWait(SearchableDropdown::kSearchDelayMs + SearchableDropdown::kAnimationMs + 100);
        EXPECT_EQ(m_box->isOpen(), c.keepsList);
        EXPECT_TRUE(m_chosen.empty());
    }
}

TEST_F(DropdownTest, ClearButtonEmptiesCallsOnClearAndOpensAllRecords)
{
    make(contacts({"Alpha", "Beta", "Gamma"}));
    m_box->setSelectedItem(Contact{QStringLiteral("Beta"), QStringLiteral("051")});
    auto *clear = field()->findChild<QAction *>(QStringLiteral("dropdownClear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    // The checks follow with no wait: clearing opens the unfiltered list at once rather than
    // through the delayed search.
    clear->trigger();
    EXPECT_EQ(m_clears, 1);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(m_box->isOpen());
    EXPECT_EQ(m_box->shownRowCount(), 3);
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(DropdownTest, FocusLossClosesAfterADelay)
{
    make(contacts({"Alpha", "Beta"}));
    auto *other = new QLineEdit(m_window.get());
    other->setGeometry(20, 400, 100, 30);
    other->show();
    field()->setFocus();
    ASSERT_TRUE(m_box->isOpen());
    other->setFocus();
    EXPECT_TRUE(m_box->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_box->isOpen(); }, 1000));
}

TEST_F(DropdownTest, TheListFollowsTheFieldWhenItMoves)
{
    // Only the window is used; the dropdown under test is the one built below, and its filter
    // returns every record.
    make({});
    // The dropdown inside a panel that moves, as in a scrolled form.
    auto *panel = new QWidget(m_window.get());
    panel->setGeometry(0, 100, 400, 120);
    auto *box = new DynamicSearchableDropdown<Contact>(
        contacts({"Alpha", "Beta"}), [](const QString &, const std::vector<Contact> &all) { return all; },
        [](const Contact &c) { return c.name; }, panel);
    box->setGeometry(10, 10, 300, box->sizeHint().height());
    panel->show();
    box->field()->setFocus();
    ASSERT_TRUE(box->isOpen());
    QTest::qWait(SearchableDropdown::kAnimationMs + 50);
    const int before = box->listCard()->y();
    // From 100 to 160 the panel moves by 60, and the card must have followed by the time move()
    // returns, as nothing waits in between.
    panel->move(0, 160);
    EXPECT_EQ(box->listCard()->y(), before + 60);
}
