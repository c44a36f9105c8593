#include "main_window_fixture.h"
#include "keyboard.h"
#include "pointer.h"

#include "providers/sell_tabs_provider.h"
#include "screens/purchases/buy_screen.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_screen.h"
#include "widgets/account_form.h"
#include "widgets/searchable_dropdown.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

struct PickerRun
{
    const char *language;
    int width;
};

// The account pickers through the real window, clicked as the pointer clicks: a button
// beside a picker whose suggestions are open does what it does ("Add Customer" on the
// selling screen, "Add Supplier" on the purchase screen open their forms, so an Escape
// meant for the form never empties the tab), and a picker cleared with its x mark keeps
// the focus the next click gives it, so the name typed next lands in it.
class PickerClicksTest : public MainWindowTest, public ::testing::WithParamInterface<PickerRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    bool arabic() const { return language() == QLatin1String("ar"); }
    QString name(const char *english, const char *arabic) const
    {
        return this->arabic() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    QString shot(const QString &what) const
    {
        return QStringLiteral("pickers-%1-%2-%3").arg(language()).arg(GetParam().width).arg(what);
    }
    // Clicks into the picker, types the start of a name and waits for its one suggestion.
    void suggest(SearchableDropdown *picker, const QString &typed)
    {
        clickThroughWindow(picker->field());
        ASSERT_TRUE(eventually([picker] { return picker->field()->hasFocus(); }));
        QTest::keyClick(picker->field(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(picker->field(), typed, std::nullopt, kPersonKeyMs);
        ASSERT_TRUE(eventually([&] { return picker->field()->text() == typed; })) << picker->field()->text().toStdString();
        auto *search = picker->findChild<QTimer *>(QStringLiteral("dropdownSearchTimer"));
        ASSERT_TRUE(search);
        ASSERT_TRUE(eventually([picker, search] {
            return !search->isActive() && picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        // The list has slid into place.
        QTest::qWait(SearchableDropdown::kAnimationMs + 50);
    }
    // The button beside the open suggestions opens its form; Escape closes the form alone.
    void buttonOpensItsForm(SearchableDropdown *picker, QPushButton *button, const QString &what)
    {
        ASSERT_TRUE(picker->isOpen());
        clickThroughWindow(button);
        AccountForm *form = nullptr;
        ASSERT_TRUE(eventually([&] { return (form = openOverlayDialog<AccountForm>()) != nullptr; })) << what.toStdString();
        EXPECT_TRUE(eventually([picker] { return !picker->isOpen(); }));
        QTest::qWait(400); // the form's opening
        shoot(shot(what));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
        flushDeletes();
    }
};

} // namespace

TEST_P(PickerClicksTest, ButtonsBesideOpenSuggestionsAndAClearedPickerTakeTheirClicks)
{
    addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(QStringLiteral("125002"), QStringLiteral("سامي"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
    addAccount(QStringLiteral("211002"), QStringLiteral("مؤسسة النور"), QStringLiteral("211"), QStringLiteral("creditor"));
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);

    // The selling screen: a line in the tab, then "Add Customer" with the suggestions open.
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    auto *sell = topAs<SellScreen>();
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    auto *customers = sell->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
    ASSERT_TRUE(customers);
    const QString customer = name("Sami", "سامي");
    suggest(customers, customer.left(2));
    shoot(shot(QStringLiteral("customer-suggestions")));
    buttonOpensItsForm(customers, sell->invoicePanel()->findChild<QPushButton *>(QStringLiteral("addCustomerButton")),
                       QStringLiteral("add-customer"));
    EXPECT_EQ(sellTabs().activeTab()->sellItems().size(), 1) << "the tab is kept";

    // The customer picked, cleared with x, then a click back into the field: the name
    // typed next is in the field, and its suggestion picks her again.
    suggest(customers, customer.left(2));
    QTest::keyClick(customers->field(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->customer().has_value(); }));
    QToolButton *clearMark = nullptr;
    for (QToolButton *button : customers->field()->findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("dropdownClear"))
            clearMark = button;
    ASSERT_TRUE(clearMark && clearMark->isVisible());
    clickThroughWindow(clearMark);
    ASSERT_FALSE(sellTabs().activeTab()->customer().has_value());
    ASSERT_TRUE(eventually([&] { return customers->isOpen(); }));
    QTest::qWait(SearchableDropdown::kAnimationMs + 50);
    clickThroughWindow(customers->field());
    QTest::qWait(SearchableDropdown::kFocusLossDelayMs + SearchableDropdown::kAnimationMs + 50);
    EXPECT_TRUE(customers->field()->hasFocus());
    typeKeys(nullptr, customer, std::nullopt, kPersonKeyMs);
    EXPECT_TRUE(eventually([&] { return customers->field()->text() == customer; }));
    ASSERT_TRUE(eventually([&] { return customers->isOpen() && customers->shownRowCount() == 1; }));
    shoot(shot(QStringLiteral("customer-typed-after-clear")));
    QTest::keyClick(customers->field(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->customer().has_value(); }));
    EXPECT_EQ(sellTabs().activeTab()->customer()->name, customer);
    EXPECT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    backToHome();

    // The purchase screen: "Add Supplier" with the suggestions open.
    openFromHome(QStringLiteral("buy"), QStringLiteral("/buy"));
    auto *buy = topAs<BuyScreen>();
    ASSERT_TRUE(eventually([&] { return !buy->isLoadingSuppliers() && !buy->supplierPicker()->items().empty(); }));
    suggest(buy->supplierPicker(), name("Nou", "مؤس"));
    shoot(shot(QStringLiteral("supplier-suggestions")));
    buttonOpensItsForm(buy->supplierPicker(), buy->addSupplierButton(), QStringLiteral("add-supplier"));
    EXPECT_FALSE(buy->entry().supplier().has_value());
}

// The customer's suggestions cover no field they do not belong to, in the list layout and
// in the category grid: narrowed to "No results" they stood over the upper 30 px of the
// invoice's Discount field (the grid, Arabic, 1366), where a click only closed them and
// the digits typed next went nowhere. A click on "No results" puts it away; a click on
// the Discount field gives it the keys.
TEST_P(PickerClicksTest, TheSuggestionsCoverNoOtherFieldAndAClickReachesWhatItAimsAt)
{
    // A minimum price, so that the line allows a discount and the Discount field shows.
    db().execute("UPDATE item_units SET price = 115, minSellPrice = 100 WHERE id = 'u-bottle'");
    const char *names[][2] = {{"Sami", "سامي"}, {"Salma", "سلمى"}, {"Sara", "سارة"}};
    int n = 0;
    for (const auto &pair : names)
        addAccount(QStringLiteral("12500%1").arg(++n), name(pair[0], pair[1]), QStringLiteral("125"), QStringLiteral("debtor"));
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "category grid" : "list");
        m_app->setIsCategorized(grid);
        ASSERT_NO_FATAL_FAILURE(openSellScreen());
        auto *sell = topAs<SellScreen>();
        typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
        ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
        auto *customers = sell->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
        auto *discount = sell->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
        ASSERT_TRUE(customers && discount);
        ASSERT_TRUE(eventually([discount] { return discount->isVisible() && discount->isEnabled(); }));
        waitUntilAtRest(QStringLiteral("the line scanned"));
        clickThroughWindow(customers->field());
        ASSERT_TRUE(eventually([customers] { return customers->field()->hasFocus(); }));
        typeKeys(customers->field(), name("S", "س"), std::nullopt, kPersonKeyMs);
        ASSERT_TRUE(eventually([customers] { return customers->isOpen() && customers->shownRowCount() == 3; }));
        typeKeys(customers->field(), name("qq", "ظظ"), std::nullopt, kPersonKeyMs);
        auto *search = customers->findChild<QTimer *>(QStringLiteral("dropdownSearchTimer"));
        ASSERT_TRUE(eventually([&] {
            return !search->isActive() && customers->isOpen() && customers->listCard()
                && customers->listCard()->findChild<QWidget *>(QStringLiteral("noResults"));
        }));
        QTest::qWait(SearchableDropdown::kAnimationMs + 50);
        const auto inWindow = [this](const QWidget *widget) {
            return QRect(widget->mapTo(&window(), QPoint(0, 0)), widget->size());
        };
        const QRect box = inWindow(customers->listCard());
        EXPECT_FALSE(box.intersects(inWindow(discount))) << "the box stands over the Discount field";
        EXPECT_TRUE(screenRect().contains(box));
        shoot(shot(grid ? QStringLiteral("no-results-grid") : QStringLiteral("no-results-list")));

        // A click on "No results" puts it away; the field keeps the keys.
        clickThroughWindow(customers->listCard());
        EXPECT_TRUE(eventually([customers] { return !customers->isOpen(); }));
        EXPECT_TRUE(customers->field()->hasFocus());
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
        // The Discount field takes the click and the digits typed next.
        clickThroughWindow(discount);
        ASSERT_TRUE(eventually([discount] { return discount->hasFocus(); }));
        QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier); // the first round's 1.00
        typeKeys(nullptr, QStringLiteral("100"), std::nullopt, kPersonKeyMs);
        EXPECT_TRUE(eventually([discount] { return discount->text() == QStringLiteral("1.00"); })) << discount->text().toStdString();
        EXPECT_FALSE(sellTabs().activeTab()->customer().has_value());
        backToHome();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PickerClicksTest,
                         ::testing::Values(PickerRun{"en", 1366}, PickerRun{"ar", 1366}, PickerRun{"en", 1024}, PickerRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<PickerRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
