// A credit sale the customer's limit refuses is refused as soon as the cashier presses
// "Delayed", before the print choice: the refusal used to come only after the cashier had
// chosen how to print. Typed at the keyboard through the real main window, in both
// languages on both shop screens.
#include "main_window_fixture.h"
#include "keyboard.h"
#include "pointer.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "widgets/message_strip.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/whole_message_panel.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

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
    void pickCustomer() { pickCustomer(customer().left(2)); }
    void pickCustomer(const QString &typed)
    {
        auto *picker = sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
        ASSERT_TRUE(picker);
        QLineEdit *field = picker->field();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
        typeKeys(field, typed);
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

// The refusal of a sale over the limit is long (the customer, the balance, the limit and
// the new total): it is read whole on every shop screen. Where the strip cuts it (1024 in
// English: "... Credit limit: 15.00 — New s..."), the mark beside it opens it whole over
// the window, every line of it, moving nothing of the selling screen and keeping the keys
// on it; where it fits, the strip shows all of it.
TEST_P(CreditLimitCheckoutTest, TheRefusalIsReadWholeOnEveryScreen)
{
    db().execute("UPDATE item_units SET price = 11.5");
    const QString name = arabic() ? QStringLiteral("سارة عمر") : QStringLiteral("Sara Omar");
    addAccount(QStringLiteral("125001"), name, QStringLiteral("125"), QStringLiteral("debtor"), 15, 0.72);
    svc().accountChart().reload();
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().front().qty, 2);
    pickCustomer(name.left(2));
    QList<std::pair<QWidget *, QRect>> before;
    for (QWidget *widget : top()->findChildren<QWidget *>())
        if (widget->isVisible())
            before.append({widget, QRect(widget->mapTo(top(), QPoint(0, 0)), widget->size())});

    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
    MessageStrip *strip = find<MessageStrip>(QStringLiteral("messageStrip"));
    ASSERT_TRUE(strip);
    StripMessage *refusal = nullptr;
    ASSERT_TRUE(eventually([&] {
        const QList<StripMessage *> up = strip->messages();
        refusal = up.isEmpty() ? nullptr : up.last();
        return refusal && refusal->text().contains(QStringLiteral("23.00"));
    })) << alertTexts().join(QLatin1Char('|')).toStdString();
    // However long the machine takes, it stays up while the test reads it.
    for (QTimer *timer : svc().alertStack().findChildren<QTimer *>(QStringLiteral("alertTimer")))
        timer->stop();
    const QString whole = refusal->text();
    const QStringList lines = whole.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << whole.toStdString();
    EXPECT_TRUE(lines[0].contains(name));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("0.72")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("15.00")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("23.00")));
    if (!arabic() && GetParam().width == 1024)
        EXPECT_TRUE(refusal->isCut()) << "the case the strip cannot hold";
    const QString shot = QStringLiteral("credit-limit-whole-%1-%2").arg(language()).arg(GetParam().width);
    if (refusal->isCut()) {
        clickThroughWindow(refusal->wholeButton());
        WholeMessagePanel *panel = strip->wholePanel();
        ASSERT_TRUE(panel && panel->isVisible());
        auto *text = panel->findChild<QLabel *>(QStringLiteral("wholeMessageText"));
        EXPECT_EQ(text->text(), whole);
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_TRUE(panel->rect().contains(QRect(text->mapTo(panel, QPoint(0, 0)), text->size())));
        EXPECT_TRUE(screenRect().contains(QRect(panel->mapTo(&window(), QPoint(0, 0)), panel->size())));
        EXPECT_LE(panel->mapTo(&window(), QPoint(0, panel->height())).y(), strip->mapTo(&window(), QPoint(0, 0)).y());
        shoot(shot);
        // A click on the screen closes it.
        clickThroughWindow(find<QLabel>(QStringLiteral("subtotalValue")));
        EXPECT_FALSE(panel->isVisible());
    } else {
        EXPECT_EQ(refusal->shownText(), lines.join(QStringLiteral(" — ")));
        shoot(shot);
    }
    for (const auto &[widget, place] : before)
        EXPECT_EQ(QRect(widget->mapTo(top(), QPoint(0, 0)), widget->size()), place) << widget->metaObject()->className();
    EXPECT_EQ(count("sales"), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, CreditLimitCheckoutTest,
                         ::testing::Values(CreditRun{"en", 1366}, CreditRun{"ar", 1366}, CreditRun{"en", 1024},
                                           CreditRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<CreditRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
