/*
 * Checks the settings page that edits the invoice options held by the app: two switches that are
 * written at once and an order number counter that is written only when confirmed. The tests on
 * the fixture put a start state into m_app, open the page on it and act through child widgets
 * found by object name. They then compare the state in m_app, and in places the stored JSON, with
 * what the fields show.
 */
#include "printing_settings_fixture.h"

#include "screens/settings/invoice_options_page.h"
#include "widgets/floating_message.h"
#include "widgets/settings_switch.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

class InvoiceOptionsPageTest : public PrintingSettingsTest
{
protected:
    // A test sets its start state before this call, so that the page first draws it. The finders
    // below search in m_page, which is null until then.
    void open()
    {
        m_page = new InvoiceOptionsPage(*m_app);
        host(m_page);
    }
    QLineEdit *counter() const { return m_page->findChild<QLineEdit *>(QStringLiteral("orderNoCounterField")); }
    QToolButton *saveButton() const { return m_page->findChild<QToolButton *>(QStringLiteral("orderNoCounterSave")); }
    SettingsSwitch *fastSwitch() const { return m_page->findChild<SettingsSwitch *>(QStringLiteral("fastSellSwitch")); }
    SettingsSwitch *orderSwitch() const { return m_page->findChild<SettingsSwitch *>(QStringLiteral("orderNoSwitch")); }
    // Reads the options back from the settings store and not from m_app, so a change that stayed
    // in memory makes the comparison fail.
    InvoiceOptionsDetails stored() const
    {
        return InvoiceOptionsDetails::fromMap(Json::parse(m_settings->getString(QStringLiteral("invoiceOptions")).value_or(QString()).toStdString()));
    }

    InvoiceOptionsPage *m_page = nullptr;
};

TEST(InvoiceOptionsCounter, ConfirmedTextGivesTheCounter)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> counter;
    };
    // An empty text counts as 1 and leading zeros drop. The largest qint64, 2^63 - 1, is the last
    // number accepted: one more gives no counter instead of wrapping round.
    const Case cases[] = {{"", 1},
                          {"0", 0},
                          {"007", 7},
                          {"42", 42},
                          {"9223372036854775807", 9223372036854775807LL},
                          {"9223372036854775808", std::nullopt},
                          {"123456789012345678901234", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(InvoiceOptionsPage::counterFromText(QString::fromLatin1(c.text)), c.counter) << c.text;
}

TEST_F(InvoiceOptionsPageTest, SwitchesAreWrittenAtOnceOnTopOfEachOtherKeepingAddService)
{
    InvoiceOptionsDetails start;
    // Neither switch stands for addService; it is set to show that a click changes one field of
    // the present options and keeps the others.
    start.addService = true;
    start.orderNoCounter = 12;
    m_app->setInvoiceOptions(start);
    open();
    EXPECT_FALSE(fastSwitch()->isChecked());

    fastSwitch()->click();
    orderSwitch()->click();
    // Copied from start, so the comparison also covers the untouched fields, and the second click
    // must not undo the first.
    InvoiceOptionsDetails expected = start;
    expected.fastSellMode = true;
    expected.orderNoEnabled = true;
    EXPECT_EQ(m_app->invoiceOptions(), expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(fastSwitch()->isChecked());
    EXPECT_TRUE(orderSwitch()->isChecked());

    // Off and on again keeps the counter.
    orderSwitch()->click();
    orderSwitch()->click();
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, 12);
    EXPECT_TRUE(m_app->invoiceOptions().addService);
    EXPECT_EQ(message(), nullptr); // switches show nothing
}

TEST_F(InvoiceOptionsPageTest, CounterIsWrittenByEnterSilentlyAndBySaveWithAMessage)
{
    InvoiceOptionsDetails start;
    start.orderNoEnabled = true;
    start.orderNoCounter = 5;
    m_app->setInvoiceOptions(start);
    open();
    EXPECT_EQ(counter()->text(), QStringLiteral("5"));

    struct Case
    {
        const char *typed;
        qint64 stored;
    };
    // The cases share one page, so each begins with the counter the last one left: 5, then 1, then
    // 0, ending at 7.
    for (const Case &c : {Case{"", 1}, Case{"0", 0}, Case{"007", 7}}) {
        counter()->clear();
        QTest::keyClicks(counter(), QString::fromLatin1(c.typed));
        QTest::keyClick(counter(), Qt::Key_Return);
        EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, c.stored) << c.typed;
        EXPECT_EQ(stored().orderNoCounter, c.stored);
        EXPECT_EQ(counter()->text(), QString::number(c.stored)); // redrawn from the state
    }
    EXPECT_EQ(message(), nullptr);

    // The stored counter is 7 here, so the 1 read below can only come from confirming the empty
    // field.
    counter()->clear();
    saveButton()->click();
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, 1);
    EXPECT_EQ(messageText(), QStringLiteral("Saved successfully"));
    EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Success);
}

TEST_F(InvoiceOptionsPageTest, CounterTakesDigitsOnlyAndRefusesTooLargeANumber)
{
    InvoiceOptionsDetails start;
    start.orderNoEnabled = true;
    start.orderNoCounter = 3;
    m_app->setInvoiceOptions(start);
    open();
    counter()->clear();
    QTest::keyClicks(counter(), QStringLiteral("1a2.3 -4+"));
    EXPECT_EQ(counter()->text(), QStringLiteral("1234"));

    counter()->clear();
    // Twenty nines are more than a qint64 holds, so the text is refused and the field goes back to
    // the stored 3.
    QTest::keyClicks(counter(), QStringLiteral("99999999999999999999"));
    saveButton()->click();
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, 3);
    EXPECT_EQ(counter()->text(), QStringLiteral("3"));
    EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Error);
}

TEST_F(InvoiceOptionsPageTest, WithOrderNumbersOffTheCounterCannotBeChanged)
{
    InvoiceOptionsDetails start;
    start.orderNoCounter = 9;
    m_app->setInvoiceOptions(start);
    open();
    EXPECT_EQ(counter()->text(), QStringLiteral("9"));
    EXPECT_FALSE(counter()->isEnabled());
    EXPECT_FALSE(saveButton()->isEnabled());
    // Called directly because the disabled field and button give no way to it; the page itself has
    // to refuse while order numbers are off.
    m_page->confirmCounter(true);
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, 9);
    EXPECT_EQ(message(), nullptr);
}

TEST_F(InvoiceOptionsPageTest, UnconfirmedDigitsGiveWayToTheStoredCounterOnRedraw)
{
    InvoiceOptionsDetails start;
    start.orderNoEnabled = true;
    start.orderNoCounter = 20;
    m_app->setInvoiceOptions(start);
    open();
    counter()->clear();
    QTest::keyClicks(counter(), QStringLiteral("77"));
    // The switch writes the options without the typed 77, and the redraw that follows puts the
    // stored 20 back into the field.
    fastSwitch()->click();
    EXPECT_EQ(counter()->text(), QStringLiteral("20"));
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, 20);

    // A counter raised elsewhere (a printed sale) shows at the next redraw.
    InvoiceOptionsDetails raised = m_app->invoiceOptions();
    raised.orderNoCounter = 21;
    m_app->setInvoiceOptions(raised);
    EXPECT_EQ(counter()->text(), QStringLiteral("21"));
}

} // namespace
