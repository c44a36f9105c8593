#include "sell_fixture.h"
#include "keyboard.h"

#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/main_content_layout.h"
#include "test_support.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/change_quantity.h"
#include "widgets/dialog_open_over.h"
#include "widgets/searchable_dropdown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QThread>
#include <QWindow>

namespace {
class ScannerKeysTest : public SellTest
{
protected:
    ActionButtonsLayout *bar() const { return screen()->actionButtons(); }
};
} // namespace

TEST_F(ScannerKeysTest, SlowKeysStartOverAndFocusedFieldsTakeAPersonsKeys)
{
    openSell();
    // A pause longer than the buffer time discards what came before it.
    QTest::keyClick(bar(), '2');
    QTest::qWait(BarcodeScannerListener::kBufferMs + 80);
    QTest::keyClicks(bar(), QStringLiteral("11"));
    QTest::keyClick(bar(), Qt::Key_Return);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Item not found for barcode: 11")));

    // A text field of the screen takes what a person types into it, and a key without a
    // time of its own at once; Enter there hands the focus back to the checkout bar.
    auto *field = new QLineEdit(screen()->invoiceArea()->parentWidget());
    field->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const auto focusField = [field] {
        field->setFocus();
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
    };
    ASSERT_NO_FATAL_FAILURE(focusField());
    typeKeys(field, QStringLiteral("111"), Qt::Key_Return, kPersonKeyMs);
    EXPECT_EQ(field->text(), QStringLiteral("111"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(eventually([this] { return bar()->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(focusField());
    QTest::keyClicks(field, QStringLiteral("2"));
    EXPECT_EQ(field->text(), QStringLiteral("1112"));

    // A scanner's keys there are a code: a line, and the field as it was. Three keys a
    // little under the most a scan's keys are apart are one still; a little over, typing.
    typeKeys(field, QStringLiteral("111"), Qt::Key_Return);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_EQ(field->text(), QStringLiteral("1112"));
    typeKeys(field, QStringLiteral("111"), Qt::Key_Return, BarcodeScannerListener::kScanGapMs);
    EXPECT_EQ(lines().front().qty, 2);
    EXPECT_EQ(field->text(), QStringLiteral("1112"));
    ASSERT_NO_FATAL_FAILURE(focusField());
    typeKeys(field, QStringLiteral("111"), Qt::Key_Return, BarcodeScannerListener::kScanGapMs + 1);
    EXPECT_EQ(field->text(), QStringLiteral("1112111"));
    EXPECT_EQ(lines().front().qty, 2);
    // Fewer keys than a code has are typing too, however fast.
    ASSERT_NO_FATAL_FAILURE(focusField());
    field->clear();
    typeKeys(field, QStringLiteral("11"), Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("11"));
    EXPECT_EQ(lines().front().qty, 2);
    // Shift pressed for a capital between a code's keys leaves it one code.
    ASSERT_NO_FATAL_FAILURE(focusField());
    m_service->database().exec("UPDATE item_units SET serialNo = 'Ab1' WHERE id = 'u-can'");
    QWindow *window = m_window->windowHandle();
    quint64 pressed = 9000000;
    sendTimedKey(window, Qt::Key_Shift, QString(), pressed);
    for (const QChar c : QStringLiteral("Ab1"))
        sendTimedKey(window, keyOf(c), QString(c), pressed += 5);
    sendTimedKey(window, Qt::Key_Return, QStringLiteral("\r"), pressed += 5);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("11"));
    // A key held down repeats at a scanner's pace, and is typing: each repeat goes in at
    // once, after the press it repeats.
    pressed += 1000;
    sendTimedKey(window, Qt::Key_2, QStringLiteral("2"), pressed);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
        repeat.setTimestamp(pressed += 20);
        QCoreApplication::sendEvent(window, &repeat);
    }
    EXPECT_EQ(field->text(), QStringLiteral("112222"));
    EXPECT_TRUE(screen()->scanner()->held().isEmpty());
}

TEST_F(ScannerKeysTest, KeysActOnlyWhileNothingLiesOverTheScreen)
{
    openSell();
    QSignalSpy checkout(screen(), &SellScreen::checkoutRequested);
    QSignalSpy quotation(screen(), &SellScreen::quotationRequested);
    QSignalSpy services(bar(), &ActionButtonsLayout::addServiceRequested);

    // An empty tab: checkout keys do nothing; F6 and S always act.
    QTest::keyClick(bar(), Qt::Key_F7);
    EXPECT_EQ(checkout.count(), 0);
    QTest::keyClick(bar(), Qt::Key_F6);
    EXPECT_EQ(quotation.count(), 1);
    closeOverlayDialogs();
    flushDeletes();
    QTest::keyClick(bar(), Qt::Key_S);
    EXPECT_TRUE(eventually([&] { return services.count() == 1; }));
    closeOverlayDialogs(); // the service search it opened
    flushDeletes();

    scan(QStringLiteral("111"));
    QTest::keyClick(bar(), Qt::Key_F7);
    QTest::keyClick(bar(), Qt::Key_F10); // no customer
    ASSERT_EQ(checkout.count(), 1);
    EXPECT_EQ(checkout.front().front().toString(), QStringLiteral("Cash"));

    // With a dialog open no key reaches the screen, and a code waits for the dialog to
    // close before it is a line.
    closeOverlayDialogs(); // the payment F7 opened
    flushDeletes();
    screen()->changeItemQuantity(lines().front().lineKey);
    ASSERT_NE(openOverlayDialog<ChangeQuantity>(), nullptr);
    QTest::keyClick(bar(), Qt::Key_F8);
    QTest::keyClick(bar(), Qt::Key_Escape);
    scan(QStringLiteral("333"));
    EXPECT_EQ(checkout.count(), 1);
    EXPECT_EQ(lines().size(), 1);
    closeOverlayDialogs();
    flushDeletes();
    EXPECT_TRUE(eventually([this] { return lines().size() == 2; }));

    // Escape resets a tab with changes; a code holding R or S is a code, not a key.
    m_service->database().exec("UPDATE item_units SET serialNo = 'RS1' WHERE id = 'u-can'");
    scan(QStringLiteral("RS1"));
    EXPECT_EQ(lines().size(), 2);
    QTest::qWait(BarcodeScannerListener::kBufferMs + 80);
    EXPECT_EQ(services.count(), 1);
    QTest::keyClick(bar(), Qt::Key_Escape);
    EXPECT_TRUE(lines().isEmpty());
}

// A code is one code by when its keys were pressed: a pause of the interface thread
// while the scanner types (the window busy saving, printing, drawing) holds its keys back
// and hands them over together, late, or after the thread's own timers; none is dropped,
// the code is not split, and its first letter is no shortcut (S opens the services).
TEST_F(ScannerKeysTest, AScanHeldUpByABusyWindowIsOneCode)
{
    openSell();
    m_service->database().exec("UPDATE item_units SET serialNo = 'S2001' WHERE id = 'u-can'");
    QSignalSpy services(bar(), &ActionButtonsLayout::addServiceRequested);
    struct Case
    {
        const char *code;
        int pauseAfter;     // the thread pauses after this key (0: the first), before the next
        bool timersFirst;   // its late timers run before the keys that waited
    };
    const Case cases[] = {
        {"111", 0, false}, {"111", 0, true},     {"111", 1, false},  {"111", 2, true}, // before Enter
        {"S2001", 0, true}, {"S2001", 0, false}, {"S2001", 3, true}, {"S2001", 4, false},
    };
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWindow *window = m_window->windowHandle();
    ASSERT_TRUE(window);
    quint64 pressed = 5000000;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " after key " + std::to_string(c.pauseAfter) + (c.timersFirst ? ", timers first" : ""));
        m_tabs->clearActiveTab();
        bar()->setFocus();
        ASSERT_TRUE(eventually([this] { return bar()->hasFocus(); }));
        const QString keys = QString::fromLatin1(c.code) + QLatin1Char('\r');
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const bool enter = i == keys.size() - 1;
            // A scanner's keys, 10 ms apart.
            pressed += 10;
            sendTimedKey(window, enter ? int(Qt::Key_Return) : keyOf(keys[i]), QString(keys[i]), pressed);
            if (i == c.pauseAfter) {
                QThread::msleep(300);
                if (c.timersFirst)
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        EXPECT_TRUE(eventually([this] { return lines().size() == 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
        QTest::qWait(BarcodeScannerListener::kBufferMs + 80);
        EXPECT_EQ(lines().size(), 1);
        EXPECT_EQ(services.count(), 0);
        EXPECT_FALSE(dialogOpenOver(screen()));
        closeOverlayDialogs();
        flushDeletes();
        pressed += 1000;
    }
    for (const QString &text : alertTexts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("Item not found"))) << text.toStdString();
}

// Escape and R clear the tab only while no text field, open list or dialog has the
// focus: Escape in the customer picker closes its list, in the discount field it does
// nothing.
TEST_F(ScannerKeysTest, EscapeInAFieldOrAnOpenListLeavesTheTab)
{
    openSell();
    Account customer;
    customer.id = QStringLiteral("acc-sami");
    customer.name = QStringLiteral("Sami");
    customer.accountNo = QStringLiteral("125001");
    customer.type = QStringLiteral("debtor");
    customer.subType = QStringLiteral("budget");
    customer.parentNo = QStringLiteral("125");
    m_service->database().insert("accounts", customer.toMap());
    Account group = customer;
    group.id = QStringLiteral("acc-125");
    group.name = QStringLiteral("Customers");
    group.accountNo = QStringLiteral("125");
    group.parentNo = QStringLiteral("12");
    m_service->database().insert("accounts", group.toMap());
    m_service->accountChart().reload();
    scan(QStringLiteral("111"));
    m_tabs->updateActiveTabCustomer(*m_service->accountByNo(QStringLiteral("125001")));
    ASSERT_EQ(lines().size(), 1);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    auto *picker = screen()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
    ASSERT_NE(picker, nullptr);
    picker->field()->setFocus();
    ASSERT_TRUE(eventually([&] { return picker->field()->hasFocus() && picker->isOpen(); }));
    QTest::keyClick(picker->field(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !picker->isOpen(); }));
    QTest::keyClick(picker->field(), Qt::Key_Escape);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_TRUE(tab().customer().has_value());

    auto *discount = screen()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    discount->setFocus();
    ASSERT_TRUE(eventually([&] { return discount->hasFocus(); }));
    QTest::keyClick(discount, Qt::Key_Escape);
    EXPECT_EQ(lines().size(), 1);

    // On the checkout bar Escape clears the tab.
    bar()->setFocus();
    ASSERT_TRUE(eventually([&] { return bar()->hasFocus(); }));
    QTest::keyClick(bar(), Qt::Key_Escape);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(tab().customer().has_value());
}
