/*
 * Takes a tab through checkout and checks what ends up in the database, the tab and the alerts.
 * The usual path is to fill the tab, call processTransaction with a payment type, answer the
 * dialog that opens, wait until isProcessing is false and read the newest sale back. In fast-sell
 * mode only "Dual" opens a dialog, so results are checked right after the call. A stored sale
 * empties the tab and drops its customer, while a refused or cancelled one leaves both alone.
 */
#include "checkout_fixture.h"

#include "models/sell_item_list.h"
#include "screens/selling/checkout_flow.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/database_service.h"
#include "services/helpers/sales_helper.h"
#include "test_support.h"
#include "widgets/floating_message.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// An ASSERT here returns only from this helper, so the calling test goes on after a missing
// button; the name in the failure message tells which one it was.
void clickIn(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}
} // namespace

class CheckoutFlowTest : public CheckoutTest
{
protected:
    // A tab worth 230: two bottles at 115 with tax (15 %), minimum 92, with an
    // invoice discount of 23 spread over them (the line's own discount then 10).
    void fillTab(double discount = 0)
    {
        // 115 with 15 tax is 100 net, so two units make 230, of which 30 is tax; a discount of 10
        // net per unit takes off 10 * 2 * 1.15 = 23.
        SellItem line = waterLine(2, 115, 15, 92);
        line.discount = discount;
        m_tab.addItem(line);
    }
    std::optional<Sell> lastSale()
    {
        // Newest row first, so right after a checkout this is the sale it stored.
        const auto sales = m_svc->rows().sales().find({}, ListOptions{.limit = 1, .offset = std::nullopt, .orderBy = "rowid DESC"});
        if (sales.empty())
            return std::nullopt;
        return sales.front();
    }
};

TEST_F(CheckoutFlowTest, AmountsStoredByEachPaymentType)
{
    struct Case
    {
        const char *type;
        // A null pointer is a third case: no payment dialog is expected, and the print choice is
        // answered instead.
        const char *keys; // typed into the payment dialog after clearing it ("" keeps the total)
        double cash, ePayment;
        std::optional<double> paid;
        bool customer;
    };
    const Case cases[] = {
        {"Cash", "", 230, 0, 230, false},
        {"Dual", "10000", 100, 130, 230, false},
        {"E-Payment", nullptr, 0, 230, std::nullopt, false},
        {"Delayed", nullptr, 0, 0, std::nullopt, true},
    };
    // The tax number and address are set on this copy and not written back here, so the sale has
    // to take them from the customer held by the tab.
    Account sami = *m_svc->accountByNo(QStringLiteral("125001"));
    sami.taxNo = QStringLiteral("300123");
    sami.address = QStringLiteral("Main street");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        fillTab();
        if (c.customer)
            m_tab.setCustomer(sami);
        m_flow->processTransaction(QString::fromLatin1(c.type));
        EXPECT_TRUE(m_flow->isProcessing());
        if (c.keys) {
            auto *dialog = openOverlayDialog<SellActionDialog>();
            ASSERT_NE(dialog, nullptr);
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("amountField"));
            if (*c.keys) {
                field->clear();
                // The last two digits count as hundredths: 1, 0, 0, 0, 0 is 100.00 in cash and
                // leaves 230 - 100 = 130 as the electronic part.
                for (const char key : std::string(c.keys))
                    clickIn(dialog, QStringLiteral("key%1").arg(key).toLatin1().constData());
            }
            clickIn(dialog, "saveButton");
        } else {
            auto *dialog = openOverlayDialog<SellPrintActionDialog>();
            ASSERT_NE(dialog, nullptr);
            clickIn(dialog, "option_saveOnly");
            clickIn(dialog, "confirmButton");
        }
        // The sale may be finished only by later events, so the database is read once the flow is
        // idle again.
        ASSERT_TRUE(eventually([&] { return !m_flow->isProcessing(); }));
        const std::optional<Sell> sale = lastSale();
        ASSERT_TRUE(sale.has_value());
        EXPECT_EQ(sale->type, QString::fromLatin1(c.type));
        EXPECT_NEAR(sale->total, 230, 1e-9);
        EXPECT_NEAR(sale->cash, c.cash, 1e-9);
        EXPECT_NEAR(sale->ePayment, c.ePayment, 1e-9);
        EXPECT_EQ(sale->paid.has_value(), c.paid.has_value());
        if (c.paid)
            EXPECT_NEAR(*sale->paid, *c.paid, 1e-9);
        EXPECT_NEAR(sale->tax, 30, 1e-9);
        EXPECT_EQ(sale->user, QStringLiteral("cashier"));
        EXPECT_EQ(sale->items.size(), 1);
        if (c.customer) {
            EXPECT_EQ(sale->customer, sami.id);
            EXPECT_EQ(sale->customerName, QStringLiteral("Sami"));
            EXPECT_EQ(sale->customerTaxNo, QStringLiteral("300123"));
            EXPECT_EQ(sale->address, QStringLiteral("Main street"));
        } else {
            EXPECT_FALSE(sale->customer.has_value());
        }
        // The next case relies on this: a line left behind would raise its total above 230.
        EXPECT_EQ(m_tab.itemCount(), 0);
        EXPECT_FALSE(m_tab.customer().has_value());
    }
    EXPECT_EQ(salesCount(), 4);
    EXPECT_EQ(m_resets, 4);
}

TEST_F(CheckoutFlowTest, StoredDiscountIsTheLinesDiscountWhateverTheText)
{
    fillTab(10); // 10 net per unit at 15 %: 23 with tax for the two
    // A text that disagrees with the lines: the stored discount has to be the 23 worked out from
    // them, and the total 230 - 23 = 207.
    m_tab.setDiscountText(QStringLiteral("99.00"));
    setFastSell(true);
    m_flow->processTransaction(QStringLiteral("Cash"));
    // Fast sell finishes inside the call, so there is nothing to wait for.
    ASSERT_FALSE(m_flow->isProcessing());
    const std::optional<Sell> sale = lastSale();
    ASSERT_TRUE(sale.has_value());
    EXPECT_NEAR(sale->discount, 23, 1e-9);
    EXPECT_NEAR(sale->total, 207, 1e-9);
}

TEST_F(CheckoutFlowTest, GuardsRefuseBeforeAnythingOpens)
{
    // An empty tab: both validation messages, in order.
    m_flow->processTransaction(QStringLiteral("Cash"));
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("Sales: No items in cart"),
                                         QStringLiteral("Sales: Total price must be greater than zero")}));
    m_alerts.clear();

    // "Delayed" without a customer.
    fillTab();
    m_flow->processTransaction(QStringLiteral("Delayed"));
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("Sales: Delayed invoice require a customer")}));
    m_alerts.clear();

    // An invalid invoice discount field.
    m_formValid = false;
    m_flow->processTransaction(QStringLiteral("Cash"));
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("Sales: Please fix form errors")}));
    m_formValid = true;

    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    EXPECT_FALSE(m_flow->isProcessing());
    EXPECT_EQ(salesCount(), 0);
    EXPECT_EQ(m_tab.itemCount(), 1);
}

TEST_F(CheckoutFlowTest, ASecondRequestWhileOneRunsStoresOneSale)
{
    fillTab();
    m_flow->processTransaction(QStringLiteral("Cash"));
    m_flow->processTransaction(QStringLiteral("Cash"));
    m_flow->processTransaction(QStringLiteral("Dual"));
    EXPECT_EQ(openOverlayDialogs().size(), 1);
    auto *dialog = openOverlayDialog<SellActionDialog>();
    ASSERT_NE(dialog, nullptr);
    clickIn(dialog, "saveButton");
    // A second press on the same dialog, before the test waits for anything, must not store the
    // sale twice.
    clickIn(dialog, "saveButton");
    ASSERT_TRUE(eventually([&] { return !m_flow->isProcessing(); }));
    EXPECT_EQ(salesCount(), 1);

    // In fast-sell mode the whole checkout runs within the request.
    setFastSell(true);
    fillTab();
    m_flow->processTransaction(QStringLiteral("Cash"));
    // The first call has already stored its sale and emptied the tab, so this one meets an empty
    // cart and is refused: the count goes from 1 to 2, not 3.
    m_flow->processTransaction(QStringLiteral("Cash"));
    EXPECT_EQ(salesCount(), 2);
}

TEST_F(CheckoutFlowTest, AClosedDialogOrARefusedSaleKeepsTheTab)
{
    fillTab();
    m_tab.setDiscountText(QStringLiteral("0.00"));
    const QList<SellItem> before = m_tab.sellItems();
    m_flow->processTransaction(QStringLiteral("Cash"));
    auto *dialog = openOverlayDialog<SellActionDialog>();
    ASSERT_NE(dialog, nullptr);
    clickIn(dialog, "closeButton");
    ASSERT_TRUE(eventually([&] { return !m_flow->isProcessing(); }));
    EXPECT_EQ(m_tab.sellItems(), before);
    EXPECT_EQ(salesCount(), 0);

    // The sales helper refuses a credit sale over the customer's limit: its own message,
    // the tab unchanged, the buttons usable again.
    db().execute("UPDATE accounts SET creditLimit = 10 WHERE accountNo = '125001'");
    // The limit was changed directly in the database, so the accounts are reloaded before the
    // customer is read again; 230 on credit then goes over the limit of 10.
    m_svc->accountChart().reload();
    m_tab.setCustomer(*m_svc->accountByNo(QStringLiteral("125001")));
    setFastSell(true);
    m_flow->processTransaction(QStringLiteral("Delayed"));
    EXPECT_FALSE(m_flow->isProcessing());
    EXPECT_EQ(salesCount(), 0);
    EXPECT_EQ(m_tab.sellItems(), before);
    EXPECT_TRUE(m_tab.customer().has_value());
    EXPECT_FALSE(alertTexts().isEmpty());
    EXPECT_EQ(m_resets, 0);
}

TEST_F(CheckoutFlowTest, WithoutAPrinterASaleToPrintIsStoredAndConfirmed)
{
    fillTab();
    m_flow->processTransaction(QStringLiteral("Cash"));
    auto *dialog = openOverlayDialog<SellActionDialog>();
    ASSERT_NE(dialog, nullptr);
    // The wait belongs inside the capture: the failure is printed while the flow finishes, and
    // could be missed if the capture ended with the click.
    const std::string console = consoleOf([&] {
        clickIn(dialog, "printButton");
        ASSERT_TRUE(eventually([&] { return !m_flow->isProcessing(); }));
    });
    EXPECT_NE(console.find("Printing failed: "), std::string::npos);
    EXPECT_EQ(salesCount(), 1);
    EXPECT_EQ(m_tab.itemCount(), 0);
    FloatingMessage *message = FloatingMessage::current(m_window.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Saved successfully"));
    EXPECT_EQ(message->kind(), FloatingMessage::Kind::Success);
    // After the saved message, why nothing came out.
    EXPECT_TRUE(eventually([&] {
        return alertTexts().contains(QStringLiteral("Printing: Saved, but not printed: no printer is set up"));
    })) << alertTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(CheckoutFlowTest, FastSellOpensADialogOnlyForDual)
{
    setFastSell(true);
    m_tab.setCustomer(*m_svc->accountByNo(QStringLiteral("125001")));
    for (const char *type : {"Cash", "E-Payment", "Delayed"}) {
        fillTab();
        m_flow->processTransaction(QString::fromLatin1(type));
        EXPECT_TRUE(openOverlayDialogs().isEmpty()) << type;
        EXPECT_EQ(m_tab.itemCount(), 0) << type;
        // A stored sale takes the customer off the tab, so it is put back for the next round;
        // "Delayed" would be refused without it.
        m_tab.setCustomer(*m_svc->accountByNo(QStringLiteral("125001")));
    }
    EXPECT_EQ(salesCount(), 3);
    const std::optional<Sell> delayed = lastSale();
    ASSERT_TRUE(delayed.has_value());
    EXPECT_FALSE(delayed->paid.has_value());

    fillTab();
    m_flow->processTransaction(QStringLiteral("Dual"));
    EXPECT_NE(openOverlayDialog<SellActionDialog>(), nullptr);
}
