/*
 * Runs one long test in the main window, once for each pair of language and window width. The shop
 * is written to the database first, then the program starts, the admin signs in and the selling
 * screen opens with its grid of items. A list of ways then moves the focus about, and after each
 * one the same two codes and F7 are typed with no target widget, so that the focus alone decides
 * where they go. The ways share one window and its tabs, so a later way starts from what the
 * earlier ones left.
 */
#include "main_window_fixture.h"
#include "keyboard.h"
#include "pointer.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/categorized_layout.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "screens/selling/sell_tab_bar.h"
#include "widgets/searchable_dropdown.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <functional>

namespace {

// One code for each of two units. Different units make separate lines, so scanning both in turn
// adds two lines.
const QString kBottleCode = QStringLiteral("serial-u-bottle");
const QString kBoxCode = QStringLiteral("serial-u-box");

// One parameter set of the test. The height is not part of it: each run uses 768.
struct Run
{
    const char *language;
    int width;
};

// Whatever had the focus before (a customer picked from the suggestions by a click or by
// the keyboard, a focus cleared, a tile of the grid, a new tab, a tab switch), a scanner's
// codes and the function keys reach the selling screen while no dialog is open: typed at
// the keyboard, wherever it sends them, through the real main window.
class KeysAfterPickTest : public MainWindowTest, public ::testing::WithParamInterface<Run>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }
    // Needs an active tab, as the pointer is not checked.
    QList<SellItem> lines() const { return sellTabs().activeTab()->sellItems(); }
    SearchableDropdown *picker() const
    {
        return sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
    }
    // The shop: water and juice priced, in a selling category; two customers.
    void seedShop()
    {
        db().execute("UPDATE item_units SET price = 11.5");
        addCategory(QStringLiteral("drinks"), QStringLiteral("مشروبات"), QStringLiteral("Drinks"));
        // Both items go into the one category, which is why the test waits for a grid of two.
        db().execute("UPDATE items SET category = 'drinks', categoryName = 'مشروبات'");
        addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
        addAccount(QStringLiteral("125002"), QStringLiteral("سامي"), QStringLiteral("125"), QStringLiteral("debtor"));
        // Both customers get the same phone, so only the name tells them apart in the picker.
        db().execute("UPDATE accounts SET phone = '0501112233' WHERE accountNo IN ('125001', '125002')");
        // The UPDATE goes straight to the table, so the chart has to read the accounts again to
        // know the phones.
        svc().accountChart().reload();
    }
    // The customer's name in the run's language, and what is typed to find it.
    QString customer() const { return language() == QLatin1String("ar") ? QStringLiteral("سامي") : QStringLiteral("Sami"); }
    // Two letters are enough: "Sa" fits only the Latin name and "سا" only the Arabic one, so one
    // suggestion is left.
    QString typedForCustomer() const { return customer().left(2); }

    // Clicks into the picker and types the start of the customer's name; waits for the list.
    void findCustomer()
    {
        QLineEdit *field = picker()->field();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
        typeKeys(field, typedForCustomer());
        // The card is tested for null before its rows are counted. Exactly one row means that the
        // list has already been narrowed to the typed letters.
        ASSERT_TRUE(eventually([this] {
            return picker()->isOpen() && picker()->listCard()
                && picker()->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        shoot(QStringLiteral("keys-%1-%2-suggestion").arg(language()).arg(GetParam().width));
    }
    // A pick is complete when the tab has the customer, the field has let go of the focus and the
    // list has closed. Only the closing is waited for; the other two must hold at once.
    void expectCustomerPicked()
    {
        ASSERT_TRUE(sellTabs().activeTab()->customer().has_value());
        EXPECT_EQ(sellTabs().activeTab()->customer()->name, customer());
        EXPECT_FALSE(picker()->field()->hasFocus());
        EXPECT_TRUE(eventually([this] { return !picker()->isOpen(); }));
    }
    // Keys typed at the keyboard: to the focused widget, or to the window when none is.
    static void keyboard(const QString &text, std::optional<Qt::Key> then = std::nullopt)
    {
        typeKeys(nullptr, text, then);
    }
    // The cast selects the QWidget overload, since a bare nullptr would fit the QWindow one as
    // well.
    static void key(Qt::Key key) { QTest::keyClick(static_cast<QWidget *>(nullptr), key); }
    // Counts only lines with a quantity of exactly 1, so a code taken twice (one line of 2) gives
    // 0, just as a lost code does.
    int linesOf(const QString &unit) const
    {
        int count = 0;
        for (const SellItem &line : lines())
            if (line.unit == unit && line.qty == 1)
                ++count;
        return count;
    }
};

} // namespace

TEST_P(KeysAfterPickTest, CodesAndFunctionKeysReachTheScreenWhateverHadTheFocus)
{
    seedShop();
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    // The tile way below needs the grid, which belongs to the categorized view.
    m_app->setIsCategorized(true);
    // A fatal failure inside a helper ends only the helper; the macro makes it end the test too.
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    ASSERT_TRUE(eventually([&] { return sell()->categorizedLayout() && sell()->categorizedLayout()->shownItems().size() == 2u; }));

    struct Way
    {
        const char *what;
        std::function<void()> before;
    };
    // The order matters. "Add Customer" creates a second name starting with the same two letters,
    // so the ways that call findCustomer() and expect a single row come no later than it. The last
    // way needs the second tab opened by the one before it.
    const Way ways[] = {
        {"a customer picked by a click",
         [&] {
             findCustomer();
             QFrame *row = picker()->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).front();
             QTest::mouseClick(row, Qt::LeftButton);
             expectCustomerPicked();
         }},
        {"a customer picked with the arrow key and Enter",
         [&] {
             findCustomer();
             QTest::keyClick(picker()->field(), Qt::Key_Down);
             QTest::keyClick(picker()->field(), Qt::Key_Return);
             expectCustomerPicked();
         }},
        {"a customer picked with Enter on the name typed",
         [&] {
             findCustomer();
             // Unlike the way above, no arrow key is pressed first: Enter alone must take the one
             // match.
             QTest::keyClick(picker()->field(), Qt::Key_Return);
             expectCustomerPicked();
         }},
        {"a customer added through Add Customer while the suggestions were open",
         [&] {
             findCustomer();
             clickThroughWindow(sell()->invoicePanel()->findChild<QPushButton *>(QStringLiteral("addCustomerButton")));
             QWidget *form = nullptr;
             // value(0) gives a null pointer while the list is empty, so the wait can poll until
             // the form is there.
             ASSERT_TRUE(eventually([&] { return (form = openOverlayDialogs().value(0)) != nullptr; }));
             // A name of its own, "Sami 2" in English, shows that the tab got the new customer and
             // not the one suggested.
             const QString name = customer() + QStringLiteral(" 2");
             typeKeys(form->findChild<QLineEdit *>(QStringLiteral("nameField")), name);
             QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
             // The codes are meant for the screen only while no dialog is open, so the form has to
             // be gone first.
             ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
             ASSERT_TRUE(sellTabs().activeTab()->customer().has_value());
             EXPECT_EQ(sellTabs().activeTab()->customer()->name, name);
             EXPECT_TRUE(eventually([this] { return !picker()->isOpen(); }));
         }},
        {"the focus cleared",
         [&] {
             if (QWidget *focused = QApplication::focusWidget())
                 focused->clearFocus();
             // With no focused widget at all, the keys go to the window.
             ASSERT_EQ(QApplication::focusWidget(), nullptr);
         }},
        {"a tile of the grid clicked",
         [&] {
             CategorizedLayout *grid = sell()->categorizedLayout();
             // Finds the row of juice in the grid. Juice is used because a water tile could add
             // the very line a code is about to add, and the code would then raise its quantity
             // instead of making a new line.
             int row = 0;
             while (row < int(grid->shownItems().size()) && grid->shownItems()[size_t(row)].id != QStringLiteral("juice"))
                 ++row;
             QListView *view = grid->itemsView();
             const QModelIndex juice = view->model()->index(row, 0);
             // visualRect() is in the viewport's coordinates, so the click goes to the viewport
             // and not to the view.
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(juice).center());
             ASSERT_EQ(lines().size(), 1);
         }},
        {"a new tab opened",
         [&] {
             QTest::mouseClick(sell()->tabBar()->addButton(), Qt::LeftButton);
             ASSERT_EQ(sellTabs().tabCount(), 2);
             ASSERT_TRUE(lines().isEmpty());
         }},
        {"the first tab clicked",
         [&] {
             auto *first = sell()->tabBar()->findChild<QWidget *>(QStringLiteral("sellTab0"));
             ASSERT_TRUE(first && first->isVisible());
             QTest::mouseClick(first, Qt::LeftButton);
             ASSERT_EQ(sellTabs().activeTabIndex(), 0);
             // The clearing at the top of the loop applied to the second tab, active at that time;
             // this does the same for the first.
             sellTabs().clearActiveTab();
         }},
    };
    int shot = 0;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        // A bottle line left from the way before would go to 2 instead of a new line appearing,
        // and the count below would be wrong.
        sellTabs().clearActiveTab();
        way.before();
        // Taken after the way has run, since the tile leaves a line of its own: 1 before, 3 after
        // the codes.
        const qsizetype before = lines().size();
        keyboard(kBottleCode, Qt::Key_Return);
        keyboard(kBoxCode, Qt::Key_Return);
        ASSERT_EQ(lines().size(), before + 2) << alertTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(linesOf(QStringLiteral("u-bottle")), 1);
        EXPECT_EQ(linesOf(QStringLiteral("u-box")), 1);
        // The function key is checked by its effect: the payment dialog opens.
        key(Qt::Key_F7);
        auto *payment = openOverlayDialog<SellActionDialog>();
        ASSERT_NE(payment, nullptr);
        shoot(QStringLiteral("keys-%1-%2-%3").arg(language()).arg(GetParam().width).arg(++shot));
        // An open dialog would keep the next way's keys from the screen.
        closeOverlayDialogs();
        flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, KeysAfterPickTest,
                         ::testing::Values(Run{"en", 1366}, Run{"ar", 1366}, Run{"en", 1024}, Run{"ar", 1024}),
                         [](const ::testing::TestParamInfo<Run> &info) {
                             // Joined with an underscore, as in "en_1366", because GoogleTest
                             // accepts only letters, digits and underscores in these names.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
