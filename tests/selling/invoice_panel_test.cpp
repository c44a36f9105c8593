#include "checkout_fixture.h"

#include "l10n/s.h"

#include "models/sell_item_list.h"
#include "screens/selling/main_content_layout.h"
#include "services/checkout.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/double_actions.h"
#include "widgets/account_form.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

class InvoicePanelTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        MainContentLayout::Callbacks callbacks;
        callbacks.onCustomerChanged = [this](const std::optional<Account> &customer) {
            m_tab.setCustomer(customer);
            m_panel->showTab(&m_tab);
        };
        // As the tabs provider does: the typed text to the tab, then a redraw.
        callbacks.onInvoiceDiscount = [this](const QString &text) {
            m_tab.applyInvoiceDiscount(text);
            m_panel->showTab(&m_tab);
        };
        callbacks.onDiscountUpdated = [this] { ++m_discountUpdates; };
        m_panel = new MainContentLayout(*m_app, new QWidget, callbacks, m_window.get());
        m_panel->resize(600, 700);
        m_panel->show();
    }
    QLineEdit *discountField() const { return m_panel->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField")); }
    QString value(const char *name) const { return m_panel->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
    void typeDiscount(const QString &keys)
    {
        discountField()->setFocus();
        discountField()->setCursorPosition(int(discountField()->text().size()));
        QTest::keyClicks(discountField(), keys);
    }

    MainContentLayout *m_panel = nullptr;
    int m_discountUpdates = 0;
};

TEST_F(InvoicePanelTest, TypedDiscountIsSpreadAndCheckedAgainstTheMaximum)
{
    m_tab.addItem(waterLine(2, 115, 15, 92));
    m_panel->showTab(&m_tab);
    EXPECT_TRUE(m_panel->findChild<QWidget *>(QStringLiteral("invoiceDiscountField"))->isVisible());
    EXPECT_EQ(value("subtotalValue"), QStringLiteral("200.00"));
    EXPECT_EQ(value("taxValue"), QStringLiteral("30.00"));
    EXPECT_EQ(value("totalValue"), QStringLiteral("230.00"));

    discountField()->clear();
    typeDiscount(QStringLiteral("2300"));
    EXPECT_EQ(discountField()->text(), QStringLiteral("23.00"));
    EXPECT_EQ(m_tab.discountText(), QStringLiteral("23.00"));
    EXPECT_NEAR(m_tab.sellItems()[0].discount, 10, 1e-9);
    EXPECT_EQ(value("totalValue"), QStringLiteral("207.00"));
    EXPECT_TRUE(m_panel->validate());

    // Above the maximum of 46: refused, the field marked, the form invalid.
    discountField()->clear();
    typeDiscount(QStringLiteral("4700"));
    EXPECT_FALSE(m_panel->discountIsValid());
    EXPECT_FALSE(m_panel->validate());
    QTest::keyClick(discountField(), Qt::Key_Backspace);
    QTest::keyClicks(discountField(), QStringLiteral("0"));
    EXPECT_EQ(discountField()->text(), QStringLiteral("47.00"));
    discountField()->clear();
    typeDiscount(QStringLiteral("4600"));
    EXPECT_TRUE(m_panel->validate());

    // A minus is refused; emptying the field takes the discount off, as 0 does.
    typeDiscount(QStringLiteral("-"));
    EXPECT_EQ(discountField()->text(), QStringLiteral("46.00"));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(discountField(), Qt::Key_Backspace);
    EXPECT_EQ(discountField()->text(), QString());
    EXPECT_EQ(m_tab.sellItems()[0].discount, 0);
    EXPECT_EQ(value("totalValue"), QStringLiteral("230.00"));

    // Leaving the field reports it.
    m_panel->findChild<QWidget *>(QStringLiteral("customerPicker"))->setFocus();
    EXPECT_GE(m_discountUpdates, 1);
}

// Whatever the lines and the discount, the summary adds up to the cent (Subtotal -
// Discount + Tax = Total, the discount without its tax, the subtotal the lines' net
// amount) and shows the figures a sale of the tab stores: its total, its tax and, in the
// field, its discount with the tax.
TEST_F(InvoicePanelTest, TheSummaryAddsUpAndShowsWhatTheSaleStores)
{
    const auto cents = [](const QString &text) {
        return qRound64(text.toDouble() * 100);
    };
    struct Case
    {
        const char *what;
        QList<SellItem> lines;
        const char *typed; // digits typed into the discount field, or null
    };
    SellItem odd = waterLine(3, 44.12, 15, 30);
    SellItem quoted = waterLine(1, 20, 15, -1); // a line without a variation, discounted on its own
    quoted.discount = 2;
    const Case cases[] = {
        {"a line discount of 2.00 net at 15 %", {[] { SellItem l = waterLine(1, 152.2, 15, 100); l.discount = 2; return l; }()}, nullptr},
        {"an invoice discount over odd amounts", {odd, waterLine(2, 9.99, 15, 5)}, "1777"},
        {"a discount at the maximum", {odd}, "4236"},
        {"a discounted line without a variation", {quoted, waterLine(1, 10, 15, -1)}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_tab.clearItems();
        for (const SellItem &line : c.lines)
            m_tab.addItem(line);
        m_tab.setDiscountText(DoubleActions::toFixed(SellItemList::totalDiscTaxInclusive(m_tab.sellItems()), 2));
        m_panel->showTab(&m_tab);
        if (c.typed) {
            discountField()->clear();
            typeDiscount(QString::fromLatin1(c.typed));
        }
        const Sell sale = Checkout::buildSale(QStringLiteral("Cash"), m_tab, Checkout::fastSellResult(m_tab.totalPrice()),
                                              std::nullopt);
        ASSERT_TRUE(discountField()->isVisible());
        const qint64 subtotal = cents(value("subtotalValue")), discount = cents(value("discountValue"));
        const qint64 tax = cents(value("taxValue")), total = cents(value("totalValue"));
        EXPECT_EQ(subtotal - discount + tax, total) << subtotal << " " << discount << " " << tax << " " << total;
        EXPECT_EQ(subtotal, qRound64(SellItemList::totalNet(m_tab.sellItems()) * 100));
        EXPECT_LE(std::abs(discount - qRound64(SellItemList::totalDisc(m_tab.sellItems()) * 100)), 1) << discount;
        EXPECT_EQ(total, qRound64(sale.total * 100));
        EXPECT_EQ(tax, qRound64(sale.tax * 100));
        EXPECT_EQ(cents(discountField()->text()), qRound64(sale.discount * 100));
    }
}

// An invoice discount above what the lines allow is refused: while its message shows, the
// lines keep the discounts they had before it was typed (their own, or none) and every
// figure of the summary stays; taking a digit off brings an amount they allow, spread.
TEST_F(InvoicePanelTest, ARefusedDiscountChangesNoFigure)
{
    SellItem ownDiscount = waterLine(1, 115, 15, 92);
    ownDiscount.discount = 5; // given through the line's discount dialog
    struct Case
    {
        const char *what;
        QList<SellItem> lines;
        const char *maximum;
        const char *typed;     // above the maximum, typed digit by digit
        const char *afterBack; // the total once the last digit is taken off
    };
    const Case cases[] = {
        // Two at 115 down to 92: 46.00 at most; 47.00 refused, 4.70 taken.
        {"no discount before", {waterLine(2, 115, 15, 92)}, "46.00", "4700", "225.30"},
        // 23.00 at most; 23.01 refused leaves the line's own 5.00 (5.75 with tax), 2.30 taken.
        {"a line discount before", {ownDiscount}, "23.00", "2301", "112.70"},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + language.toStdString());
            m_tab.clearItems();
            for (const SellItem &line : c.lines)
                m_tab.addItem(line);
            m_tab.setDiscountText(DoubleActions::toFixed(SellItemList::totalDiscTaxInclusive(m_tab.sellItems()), 2));
            m_panel->showTab(&m_tab);
            const QList<SellItem> before = m_tab.sellItems();
            const QStringList shown = {value("subtotalValue"), value("discountValue"), value("taxValue"), value("totalValue")};

            discountField()->setFocus();
            discountField()->selectAll();
            QTest::keyClicks(discountField(), QString::fromLatin1(c.typed));
            auto *message = m_panel->findChild<QLabel *>(QStringLiteral("invoiceDiscountMessage"));
            ASSERT_TRUE(message->isVisible());
            EXPECT_EQ(message->text(), S::t("Discount Exceeds Maximum", "الخصم يتجاوز الحد الأقصى") + QStringLiteral(": ")
                                           + QString::fromLatin1(c.maximum));
            EXPECT_FALSE(m_panel->validate());
            ASSERT_EQ(m_tab.sellItems().size(), before.size());
            for (qsizetype i = 0; i < before.size(); ++i)
                EXPECT_EQ(m_tab.sellItems()[i].discount, before[i].discount) << i;
            EXPECT_EQ(QStringList({value("subtotalValue"), value("discountValue"), value("taxValue"), value("totalValue")}),
                      shown);

            QTest::keyClick(discountField(), Qt::Key_Backspace);
            EXPECT_TRUE(m_panel->validate());
            EXPECT_FALSE(message->isVisible());
            EXPECT_EQ(value("totalValue"), QString::fromLatin1(c.afterBack));
        }
    }
    setLanguage(QStringLiteral("en"));
}

// However an invoice discount is typed, the subtotal stays the lines' net amount before
// it: each amount typed on the way (0.01, 0.12, 1.23) leaves it where it was, and
// Subtotal - Discount + Tax = Total holds at every step.
TEST_F(InvoicePanelTest, TheSubtotalStaysTheLinesNetAmountWhateverIsTyped)
{
    // 11.50 down to 9.20 and 5.55 down to 4.00 at 15 %: 10.00 + 4.826... net.
    m_tab.addItem(waterLine(1, 11.5, 15, 9.2));
    m_tab.addItem(waterLine(1, 5.55, 15, 4));
    m_panel->showTab(&m_tab);
    const QString net = value("subtotalValue");
    ASSERT_EQ(net, QStringLiteral("14.83"));
    const auto cents = [](const QString &text) { return qRound64(text.toDouble() * 100); };
    for (const QChar digit : QStringLiteral("123")) {
        typeDiscount(QString(digit));
        SCOPED_TRACE(discountField()->text().toStdString());
        ASSERT_TRUE(m_panel->validate());
        EXPECT_EQ(value("subtotalValue"), net);
        EXPECT_EQ(cents(value("subtotalValue")) - cents(value("discountValue")) + cents(value("taxValue")),
                  cents(value("totalValue")));
    }
    EXPECT_EQ(discountField()->text(), QStringLiteral("1.23"));
}

// A line discount of 2.00 without tax on a price of 152.20 with 15 % tax: the subtotal
// stays the line's net amount (132.35), the discount row reads 2.00 and the tax the
// discounted price's; the field keeps what came off the total with its tax (2.30).
TEST_F(InvoicePanelTest, ALineDiscountLeavesTheSubtotalAtTheLinesNetAmount)
{
    SellItem line = waterLine(1, 152.2, 15, 100);
    line.discount = 2;
    m_tab.addItem(line);
    m_tab.setDiscountText(DoubleActions::toFixed(SellItemList::totalDiscTaxInclusive(m_tab.sellItems()), 2));
    m_panel->showTab(&m_tab);
    EXPECT_EQ(value("subtotalValue"), QStringLiteral("132.35"));
    EXPECT_EQ(value("discountValue"), QStringLiteral("2.00"));
    EXPECT_EQ(value("taxValue"), QStringLiteral("19.55"));
    EXPECT_EQ(value("totalValue"), QStringLiteral("149.90"));
    EXPECT_EQ(discountField()->text(), QStringLiteral("2.30"));
}

// The Discount row shows only where the lines allow a discount, where one is in the total
// or where the field holds one; without it the summary's rows close up from the top and the
// box keeps its height, so the customer row above it stands in one place on every tab (a
// box that shrank put it 46 px lower, where a click fell on the lines table).
TEST_F(InvoicePanelTest, TheDiscountRowFollowsWhatTheLinesAllowAndTheCustomerRowStaysPut)
{
    SellItem ownDiscount = waterLine(1, 50, 15, -1);
    ownDiscount.discount = 2; // given through the line's discount dialog
    struct Case
    {
        const char *name;
        QList<SellItem> lines;
        const char *discountText;
        bool row;
        const char *total;
    };
    const Case cases[] = {
        {"lines that allow a discount", {waterLine(1, 50, 15, 40)}, "0.00", true, "50.00"},
        {"a unit without a minimum price", {waterLine(1, 50, 15, 0)}, "0.00", false, "50.00"},
        {"a line without a unit variation", {waterLine(1, 50, 15, -1)}, "0.00", false, "50.00"},
        {"an empty tab", {}, "0.00", false, "0.00"}, // zeros without a sign
        {"a line's own discount in the total", {ownDiscount}, "2.30", true, "47.70"},
        {"a discount held in the field", {waterLine(1, 50, 15, 0)}, "5.00", true, "50.00"},
        {"lines that allow a discount again", {waterLine(2, 50, 15, 45)}, "0.00", true, "100.00"},
    };
    auto *customerRow = m_panel->findChild<QWidget *>(QStringLiteral("customerRow"));
    auto *summaryBox = m_panel->findChild<QWidget *>(QStringLiteral("summaryBox"));
    auto *tax = m_panel->findChild<QLabel *>(QStringLiteral("taxValue"));
    std::optional<QRect> customerPlace, boxPlace;
    std::optional<int> taxWithRow, taxWithoutRow;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_tab.clearItems();
        for (const SellItem &line : c.lines)
            m_tab.addItem(line);
        m_tab.setDiscountText(QString::fromLatin1(c.discountText));
        m_panel->showTab(&m_tab);
        EXPECT_EQ(discountField()->isVisible(), c.row);
        EXPECT_EQ(value("totalValue"), QString::fromLatin1(c.total));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!customerPlace) {
            customerPlace = customerRow->geometry();
            boxPlace = summaryBox->geometry();
        }
        EXPECT_EQ(customerRow->geometry(), *customerPlace);
        EXPECT_EQ(summaryBox->geometry(), *boxPlace);
        (c.row ? taxWithRow : taxWithoutRow) = tax->mapTo(summaryBox, QPoint()).y();
    }
    // Without the row, Tax follows Subtotal and the free room is under the total.
    ASSERT_TRUE(taxWithRow && taxWithoutRow);
    EXPECT_LT(*taxWithoutRow, *taxWithRow);

    // A discount held where the lines allow none stays on screen, refused with its reason.
    m_tab.clearItems();
    m_tab.addItem(waterLine(1, 50, 15, 0));
    m_tab.setDiscountText(QStringLiteral("1.00"));
    m_panel->showTab(&m_tab);
    EXPECT_FALSE(m_panel->validate());
    EXPECT_TRUE(discountField()->isVisible());
    auto *message = m_panel->findChild<QLabel *>(QStringLiteral("invoiceDiscountMessage"));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Discount Exceeds Maximum: 0.00"));
    EXPECT_EQ(value("totalValue"), QStringLiteral("50.00"));
}

TEST_F(InvoicePanelTest, CustomerPickerAndAddCustomer)
{
    addAccount(QStringLiteral("125002"), QStringLiteral("Huda"), QStringLiteral("125"), QStringLiteral("debtor"));
    db().execute("UPDATE accounts SET phone = '0505' WHERE accountNo = '125002'");
    m_svc->accountChart().reload();
    const std::vector<Account> customers = MainContentLayout::customerChoices(*m_app);
    ASSERT_EQ(customers.size(), 2u);
    struct Case
    {
        const char *query;
        int matches;
    };
    const Case cases[] = {{"05", 1}, {"Huda", 1}, {"huda", 0}, {"12500", 2}, {"", 2}};
    for (const Case &c : cases)
        EXPECT_EQ(int(Account::matching(QString::fromLatin1(c.query), customers).size()), c.matches) << c.query;

    // "Add Customer" makes the new customer the tab's at once.
    m_panel->showTab(&m_tab);
    auto *add = m_panel->findChild<QPushButton *>(QStringLiteral("addCustomerButton"));
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    auto *form = openOverlayDialog<AccountForm>();
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Nour"));
    form->save();
    ASSERT_TRUE(m_tab.customer().has_value());
    EXPECT_EQ(m_tab.customer()->name, QStringLiteral("Nour"));
    EXPECT_EQ(m_panel->findChild<QWidget *>(QStringLiteral("customerPicker"))->findChild<QLineEdit *>()->text(),
              QStringLiteral("Nour"));

    // Without the customers group the button is disabled.
    removeAccount(QStringLiteral("125"));
    m_panel->showTab(&m_tab);
    EXPECT_FALSE(add->isEnabled());
}
