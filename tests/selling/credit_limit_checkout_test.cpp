// A credit sale the customer's limit refuses is refused as soon as the cashier presses
// "Delayed", before the print choice: the refusal used to come only after the cashier had
// chosen how to print. Typed at the keyboard through the real main window, in both
// languages on both shop screens.
#include "main_window_fixture.h"
#include "keyboard.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "widgets/searchable_dropdown.h"

#include <QFrame>
#include <QLineEdit>

namespace {

struct CreditRun
{
    const char *language;
    int width;
};

class CreditLimitCheckoutTest : public MainWindowTest, public ::testing::WithParamInterface<CreditRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }
    bool arabic() const { return language() == QLatin1String("ar"); }
    QString customer() const { return arabic() ? QStringLiteral("سامي") : QStringLiteral("Sami"); }

    // Picks the customer as a cashier does: a click into the picker, the start of the
    // name, the arrow key and Enter.
    void pickCustomer()
    {
        auto *picker = sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
        ASSERT_TRUE(picker);
        QLineEdit *field = picker->field();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
        typeKeys(field, customer().left(2));
        ASSERT_TRUE(eventually([picker] {
            return picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        }));
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(eventually([this] { return sellTabs().activeTab()->customer().has_value(); }));
        ASSERT_TRUE(eventually([picker] { return !picker->isOpen() && !picker->field()->hasFocus(); }));
    }
};

} // namespace

TEST_P(CreditLimitCheckoutTest, ACreditSaleOverTheLimitIsRefusedBeforeThePrintChoice)
{
    db().execute("UPDATE item_units SET price = 11.5");
    // A limit of 10.00: a bottle at 11.50 goes over it.
    addAccount(QStringLiteral("125001"), customer(), QStringLiteral("125"), QStringLiteral("debtor"), 10);
    svc().accountChart().reload();
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());

    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    pickCustomer();
    const qsizetype alertsBefore = alertTexts().size();
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
    const QString title = arabic() ? QStringLiteral("تجاوز حد الائتمان للعميل") : QStringLiteral("Customer credit limit exceeded");
    ASSERT_TRUE(eventually([&] {
        return alertTexts().size() > alertsBefore && alertTexts().last().startsWith(title);
    })) << alertTexts().join(QLatin1Char('|')).toStdString();
    // No print choice to answer: the sale is refused and the tab keeps its line and customer.
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    EXPECT_EQ(count("sales"), 0);
    EXPECT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    EXPECT_TRUE(sellTabs().activeTab()->customer().has_value());
    shoot(QStringLiteral("credit-limit-%1-%2").arg(language()).arg(GetParam().width));

    // Within the limit, "Delayed" asks how to print and stores the sale.
    db().execute("UPDATE accounts SET creditLimit = 100 WHERE accountNo = '125001'");
    svc().accountChart().reload();
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
    SellPrintActionDialog *choice = nullptr;
    ASSERT_TRUE(eventually([&] { return (choice = openOverlayDialog<SellPrintActionDialog>()) != nullptr; }));
    closeOverlayDialogs();
    flushDeletes();
}

INSTANTIATE_TEST_SUITE_P(Languages, CreditLimitCheckoutTest,
                         ::testing::Values(CreditRun{"en", 1366}, CreditRun{"ar", 1366}, CreditRun{"en", 1024},
                                           CreditRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<CreditRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
