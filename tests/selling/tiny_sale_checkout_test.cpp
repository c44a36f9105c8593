// A tab worth less than half a cent (0.001 of a bottle at 2.30 comes to 0.0023) cannot be
// paid: a click on a payment button says that it comes to 0.00, as a tab with nothing to
// pay says why, and so do the payment keys F7-F10 (they said nothing); no payment dialog
// opens and nothing is stored (it was stored with a total of 0.00 and no voucher). Through
// the real main window, in both languages on both shop screens.
#include "main_window_fixture.h"
#include "keyboard.h"

#include "models/document_refusals.h"
#include "providers/sell_tabs_provider.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/sell_screen.h"
#include "widgets/floating_message.h"

#include <QKeySequence>
#include <QPointer>
#include <QPushButton>

namespace {

struct TinyRun
{
    const char *language;
    int width;
};

class TinySaleCheckoutTest : public MainWindowTest, public ::testing::WithParamInterface<TinyRun>
{
};

} // namespace

TEST_P(TinySaleCheckoutTest, ASaleThatRoundsToNothingIsRefusedSayingSo)
{
    db().execute("UPDATE item_units SET price = 2.30");
    startProgram(QString::fromLatin1(GetParam().language), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());

    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    SellItem tiny = sellTabs().activeTab()->sellItems().front();
    tiny.qty = 0.001;
    sellTabs().updateActiveTabItems({tiny});
    // Its payment buttons stand disabled; a click on one says why.
    auto *sell = topAs<SellScreen>();
    ASSERT_TRUE(sell);
    auto *cash = sell->actionButtons()->findChild<QPushButton *>(QStringLiteral("cashButton"));
    ASSERT_TRUE(cash);
    QTest::mouseClick(cash, Qt::LeftButton);
    const QString refusal = DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Sale);
    ASSERT_TRUE(eventually([&] {
        const FloatingMessage *message = FloatingMessage::current(cash);
        return message && message->text() == refusal;
    }));
    EXPECT_TRUE(openOverlayDialogs().isEmpty());

    // Its keys say the same as the buttons, each a message of its own (they said nothing).
    struct Key
    {
        Qt::Key key;
        QString says;
    };
    const QString delayed = QString::fromLatin1(GetParam().language) == QLatin1String("ar")
                                ? QStringLiteral("الدفع المؤجل يتطلب عميلًا")
                                : QStringLiteral("Delayed payment requires customer");
    for (const Key &k : {Key{Qt::Key_F8, refusal}, Key{Qt::Key_F7, refusal}, Key{Qt::Key_F9, refusal}, Key{Qt::Key_F10, delayed}}) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        const QPointer<FloatingMessage> before = FloatingMessage::current(cash);
        QTest::keyClick(static_cast<QWidget *>(nullptr), k.key);
        ASSERT_TRUE(eventually([&] {
            FloatingMessage *message = FloatingMessage::current(cash);
            return message && message != before && message->text() == k.says;
        }));
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
    }
    EXPECT_EQ(count("sales"), 0);
    EXPECT_EQ(count("bonds"), 0);
    EXPECT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    shoot(QStringLiteral("tiny-sale-%1-%2").arg(QString::fromLatin1(GetParam().language)).arg(GetParam().width));
}

INSTANTIATE_TEST_SUITE_P(Languages, TinySaleCheckoutTest,
                         ::testing::Values(TinyRun{"en", 1366}, TinyRun{"ar", 1366}, TinyRun{"en", 1024},
                                           TinyRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<TinyRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
