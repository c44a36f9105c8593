#include "purchase_screens_fixture.h"

#include "screens/purchases/purchase_return_dialog.h"
#include "services/database_service.h"
#include "services/helpers/purchase_helper.h"
#include "widgets/floating_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class PurchaseReturnDialogTest : public PurchaseScreensTest
{
protected:
    PurchaseReturnDialog *openDialog(const Buy &purchase)
    {
        m_returned = 0;
        auto *dialog = new PurchaseReturnDialog(purchase, *m_service, [this] { ++m_returned; }, m_window.get());
        dialog->open();
        return dialog;
    }
    static QString textOf(PurchaseReturnDialog *dialog, const QString &name)
    {
        return dialog->findChild<QLabel *>(name)->text();
    }
    static QLineEdit *field(PurchaseReturnDialog *dialog, int entry)
    {
        return dialog->findChild<QLineEdit *>(QStringLiteral("quantityField_%1").arg(entry));
    }
    static QPushButton *button(PurchaseReturnDialog *dialog, const QString &name)
    {
        return dialog->findChild<QPushButton *>(name);
    }
    std::vector<Buy> returnsOf(const Buy &purchase)
    {
        return m_service->purchaseHelper().getTransactionsByOriginalPurchase(*purchase.id);
    }

    int m_returned = 0;
};

} // namespace

// Total 115, tax 15, one line of 2 at 50 with 7.50 tax a unit: one returned is 50.00 net,
// 7.50 tax, 57.50 in all, and the stored line keeps the bought per-unit tax.
TEST_F(PurchaseReturnDialogTest, PartialReturnShowsAndStoresTheProratedAmounts)
{
    openStore();
    const Buy bought = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    ASSERT_DOUBLE_EQ(bought.total, 115);
    auto *dialog = openDialog(bought);

    // A new dialog is partial with nothing entered: nothing to process.
    EXPECT_FALSE(dialog->isFullReturn());
    EXPECT_EQ(field(dialog, 0)->text(), QStringLiteral("0"));
    EXPECT_FALSE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_0")), QStringLiteral("Available: 2.0"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("paymentMethodValue")), QStringLiteral("Cash"));

    button(dialog, QStringLiteral("plusButton_0"))->click();
    EXPECT_EQ(field(dialog, 0)->text(), QStringLiteral("1.0"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("50.00 SAR"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("taxValue")), QStringLiteral("7.50 SAR"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("discountValue")), QStringLiteral("-0.00 SAR"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("57.50 SAR"));

    // Full mode shows the purchase's own amounts and keeps the quantity for later.
    dialog->setFullReturn(true);
    EXPECT_EQ(textOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("100.00 SAR"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("115.00 SAR"));
    dialog->setFullReturn(false);
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);

    button(dialog, QStringLiteral("processButton"))->click();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(m_returned, 1);
    const std::vector<Buy> returns = returnsOf(bought);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_DOUBLE_EQ(returns[0].total, -57.5);
    EXPECT_DOUBLE_EQ(returns[0].tax, -7.5);
    ASSERT_EQ(returns[0].items.size(), 1);
    EXPECT_DOUBLE_EQ(returns[0].items[0].qty, 1);
    EXPECT_DOUBLE_EQ(returns[0].items[0].tax, 7.5);
}

// The field, minus and plus keep the quantity within 0 and what is left of the unit.
TEST_F(PurchaseReturnDialogTest, QuantityStaysWithinWhatIsLeft)
{
    openStore();
    const Buy bought = storePurchase(
        QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 3, 10),
                                 line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 2.5, 4)});
    auto *dialog = openDialog(bought);
    ASSERT_EQ(dialog->entryCount(), 2);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        int entry;
        const char *shown;
        bool minus, plus;
    };
    const std::vector<Step> steps = {
        {"typed 5 on 3", [&] { QTest::keyClick(field(dialog, 0), Qt::Key_5); }, 0, "3.0", true, false},
        {"minus from 3", [&] { button(dialog, QStringLiteral("minusButton_0"))->click(); }, 0, "2.0", true, true},
        {"cleared", [&] { field(dialog, 0)->selectAll(); QTest::keyClick(field(dialog, 0), Qt::Key_Backspace); }, 0, "0.0", false, true},
        {"plus 1", [&] { button(dialog, QStringLiteral("plusButton_1"))->click(); }, 1, "1.0", true, true},
        {"plus 2", [&] { button(dialog, QStringLiteral("plusButton_1"))->click(); }, 1, "2.0", true, true},
        {"plus to 2.5", [&] { button(dialog, QStringLiteral("plusButton_1"))->click(); }, 1, "2.5", true, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(field(dialog, step.entry)->text(), QString::fromLatin1(step.shown));
        EXPECT_EQ(button(dialog, QStringLiteral("minusButton_%1").arg(step.entry))->isEnabled(), step.minus);
        EXPECT_EQ(button(dialog, QStringLiteral("plusButton_%1").arg(step.entry))->isEnabled(), step.plus);
    }

    // Letters and a second point are not taken; precision is kept behind one decimal.
    field(dialog, 0)->clear();
    QTest::keyClicks(field(dialog, 0), QStringLiteral("a"));
    EXPECT_EQ(field(dialog, 0)->text(), QString());
    dialog->updateQuantity(0, 1.26);
    EXPECT_EQ(field(dialog, 0)->text(), QStringLiteral("1.3"));
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1.26);
}

TEST_F(PurchaseReturnDialogTest, EarlierReturnsLowerWhatIsAvailable)
{
    openStore();
    const Buy bought = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    BuyItem one = bought.items.first();
    one.qty = 1;
    ASSERT_TRUE(m_service->purchaseHelper().processReturn(false, *bought.id, QStringLiteral("Return to supplier"), {one},
                                                          m_app->user()->id.value_or(QString()), m_app->user()->name));
    auto *dialog = openDialog(bought);
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_0")), QStringLiteral("Available: 1.0"));
    dialog->updateQuantity(0, 2);
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);
    EXPECT_FALSE(button(dialog, QStringLiteral("plusButton_0"))->isEnabled());
}

// A refusal names its first reason under "Error saving data"; nothing is stored and
// the dialog stays open with what was entered.
TEST_F(PurchaseReturnDialogTest, RefusalShowsTheReasonAndKeepsTheDialog)
{
    openStore();
    const Buy old = storePurchase(QStringLiteral("Cash"),
                                  {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)},
                                  QDateTime::currentDateTime().addDays(-91));
    auto *dialog = openDialog(old);
    dialog->updateQuantity(0, 1);
    dialog->processReturn();
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(m_returned, 0);
    const FloatingMessage *message = FloatingMessage::current(dialog);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Error saving data\nReturn period expired (90 days limit)"));
    EXPECT_TRUE(returnsOf(old).empty());
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);

    // Partial mode without a quantity asks for one and stores nothing.
    dialog->updateQuantity(0, 0);
    dialog->processReturn();
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("Please fill in all required fields"));
}

TEST_F(PurchaseReturnDialogTest, FullReturnTakesEverythingBack)
{
    openStore();
    const Buy bought = storePurchase(
        QStringLiteral("Delayed"), {line(QStringLiteral("water"), QStringLiteral("u-box"), QStringLiteral("Box"), 1, 100, 15),
                                    line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 4, 5)});
    auto *dialog = openDialog(bought);
    EXPECT_EQ(textOf(dialog, QStringLiteral("paymentMethodValue")), QStringLiteral("Delayed"));
    dialog->setFullReturn(true);
    EXPECT_TRUE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    dialog->processReturn();
    EXPECT_TRUE(dialog->isClosed());
    const std::vector<Buy> returns = returnsOf(bought);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_DOUBLE_EQ(returns[0].total, -bought.total);
    EXPECT_EQ(returns[0].items.size(), 2);
}

// After a partial return "Full Return" offers what is left and gives it back; once
// everything went back it offers nothing and "Process Return" stays disabled.
TEST_F(PurchaseReturnDialogTest, FullReturnOffersWhatIsLeft)
{
    openStore();
    const Buy bought = storePurchase(
        QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 10, 1.5),
                                 line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 4, 3)});
    ASSERT_DOUBLE_EQ(bought.total, 35);
    BuyItem bottle = bought.items.first();
    bottle.qty = 1;
    ASSERT_TRUE(m_service->purchaseHelper().processReturn(false, *bought.id, QStringLiteral("Return to supplier"), {bottle},
                                                          m_app->user()->id.value_or(QString()), m_app->user()->name));

    // The bottle took back 10.00 and its own tax, 1.50; the untaxed cans keep none.
    auto *dialog = openDialog(bought);
    dialog->setFullReturn(true);
    EXPECT_EQ(textOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("22.00 SAR"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("taxValue")), QStringLiteral("1.50 SAR"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("23.50 SAR"));
    ASSERT_TRUE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    button(dialog, QStringLiteral("processButton"))->click();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(m_returned, 1);
    std::vector<Buy> returns = returnsOf(bought);
    ASSERT_EQ(returns.size(), 2u);
    double returned = 0;
    for (const Buy &r : returns)
        returned += r.total;
    EXPECT_DOUBLE_EQ(returned, -35);
    flushDeletes();

    // Everything went back: neither mode offers anything.
    dialog = openDialog(bought);
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_0")), QStringLiteral("Available: 0.0"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_1")), QStringLiteral("Available: 0.0"));
    dialog->setFullReturn(true);
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("0.00 SAR"));
    EXPECT_FALSE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    dialog->processReturn();
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("Please fill in all required fields"));
    EXPECT_EQ(returnsOf(bought).size(), 2u);
}

// On an Arabic screen the dialog's messages, the helper's refusals among them, are Arabic.
TEST_F(PurchaseReturnDialogTest, MessagesReadInArabicOnAnArabicScreen)
{
    openStore();
    setLanguage(QStringLiteral("ar"));
    const Buy old = storePurchase(QStringLiteral("Cash"),
                                  {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)},
                                  QDateTime::currentDateTime().addDays(-91));
    auto *dialog = openDialog(old);
    dialog->updateQuantity(0, 1);
    dialog->processReturn();
    ASSERT_TRUE(FloatingMessage::current(dialog));
    EXPECT_EQ(FloatingMessage::current(dialog)->text(),
              QStringLiteral("خطأ في حفظ البيانات\nانتهت مدة الإرجاع (الحد 90 يومًا)"));
    dialog->updateQuantity(0, 0);
    dialog->processReturn();
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("يرجى تعبئة جميع الحقول المطلوبة"));
    closeOverlayDialogs();
    flushDeletes();

    const Buy recent = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    dialog = openDialog(recent);
    dialog->updateQuantity(0, 1);
    dialog->processReturn();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(floatingText(), QStringLiteral("تم الحفظ بنجاح"));
}
