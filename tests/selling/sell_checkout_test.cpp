#include "sell_fixture.h"

#include "models/sell.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/price_preview_save_dialog.h"
#include "screens/selling/question_dialog.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/sales_helper.h"
#include "widgets/change_quantity.h"
#include "widgets/floating_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The selling screen with its checkout: the chart of accounts seeded, stock for the
// catalog, the keys pressed on the checkout bar.
class SellCheckoutTest : public SellTest
{
protected:
    void openCheckout()
    {
        openSell();
        EnhancedSalesExtension::initDeviceData(*m_service);
        m_service->database().execute("UPDATE items SET qty = 100");
        m_service->accountChart().reload();
    }
    QWidget *checkoutBar() const { return screen()->actionButtons(); }
    void press(int key) { QTest::keyClick(checkoutBar(), Qt::Key(key)); }
    int storedSales() const { return int(m_service->database().scalar("SELECT COUNT(*) FROM sales").get<qint64>()); }
    std::optional<Sell> newestSale() const
    {
        const auto sales = m_service->rows().sales().find({}, ListOptions{.limit = 1, .offset = std::nullopt, .orderBy = "rowid DESC"});
        return sales.empty() ? std::nullopt : std::optional<Sell>(sales.front());
    }
    QLineEdit *invoiceDiscountField() const
    {
        return screen()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    }
    // Types the digits into the emptied invoice discount field, as the cashier does.
    void typeInvoiceDiscount(const QString &digits)
    {
        QLineEdit *field = invoiceDiscountField();
        m_window->activateWindow();
        field->setFocus();
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        field->selectAll();
        QTest::keyClicks(field, digits);
        checkoutBar()->setFocus();
    }
    // The first line's price, Change Discount, Max, Apply.
    void maxLineDiscount()
    {
        screen()->changeItemDiscount(lines().front().lineKey);
        auto *dialog = openOverlayDialog<ItemDiscountDialog>();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("quickMax")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
        ASSERT_TRUE(dialog->isClosed());
        flushDeletes();
    }
    void changeFirstPrice(const QString &withTax)
    {
        screen()->changeItemPrice(lines().front().lineKey);
        auto *dialog = openOverlayDialog<ChangeQuantity>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("valueField"))->setText(withTax);
        dialog->validateAndSubmit();
        closeOverlayDialogs();
        flushDeletes();
    }
    // F7 in fast-sell mode: the stored sale, or none when checkout refused.
    std::optional<Sell> sellByF7()
    {
        const int before = storedSales();
        press(Qt::Key_F7);
        if (storedSales() != before + 1)
            return std::nullopt;
        return newestSale();
    }
    // F6 on a tab with lines: the quotation saved, and the tab cleared when asked.
    void saveQuotationAndClearTheTab()
    {
        press(Qt::Key_F6);
        auto *save = openOverlayDialog<PricePreviewSaveDialog>();
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        auto *question = openOverlayDialog<QuestionDialog>();
        ASSERT_NE(question, nullptr);
        QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("yesButton")), Qt::LeftButton);
        ASSERT_TRUE(lines().isEmpty());
    }
    // F6 on an empty tab: the newest quotation of the list loaded into it.
    void loadTheNewestQuotation()
    {
        press(Qt::Key_F6);
        auto *list = openOverlayDialog<PricePreviewListDialog>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(eventually([&] { return !list->findChildren<QPushButton *>(QStringLiteral("previewCard")).isEmpty(); }));
        QTest::mouseClick(list->findChildren<QPushButton *>(QStringLiteral("previewCard")).front(), Qt::LeftButton);
    }
    void setFastSell()
    {
        InvoiceOptionsDetails options = m_app->invoiceOptions();
        options.fastSellMode = true;
        m_app->setInvoiceOptions(options);
    }
};

TEST_F(SellCheckoutTest, KeyboardAloneCompletesEachPaymentType)
{
    openCheckout();
    const Account *customer = nullptr;
    {
        Account sami;
        sami.id = QStringLiteral("acc-sami");
        sami.name = QStringLiteral("Sami");
        sami.accountNo = QStringLiteral("12501");
        sami.type = QStringLiteral("debtor");
        sami.subType = QStringLiteral("budget");
        sami.parentNo = QStringLiteral("125");
        sami.creditLimit = 10000;
        m_service->database().insert("accounts", sami.toMap());
        m_service->accountChart().reload();
        customer = m_service->accountByNo(QStringLiteral("12501"));
    }

    // F7: the payment dialog with the total, Enter saves.
    scan(QStringLiteral("111"));
    scan(QStringLiteral("111"));
    press(Qt::Key_F7);
    auto *payment = openOverlayDialog<SellActionDialog>();
    ASSERT_NE(payment, nullptr);
    auto *field = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
    ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
    EXPECT_EQ(field->text(), QStringLiteral("230.00"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return storedSales() == 1 && lines().isEmpty(); }));
    EXPECT_EQ(newestSale()->type, QStringLiteral("Cash"));
    EXPECT_FALSE(screen()->isProcessing());

    // F9: the cash part typed, Enter.
    scan(QStringLiteral("111"));
    press(Qt::Key_F9);
    payment = openOverlayDialog<SellActionDialog>();
    ASSERT_NE(payment, nullptr);
    field = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
    ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1500"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return storedSales() == 2; }));
    EXPECT_NEAR(newestSale()->cash, 15, 1e-9);
    EXPECT_NEAR(newestSale()->ePayment, 100, 1e-9);

    // F8 and F10: the print choice, Enter.
    for (const int key : {int(Qt::Key_F8), int(Qt::Key_F10)}) {
        scan(QStringLiteral("333"));
        if (key == Qt::Key_F10)
            m_tabs->updateActiveTabCustomer(*customer);
        press(key);
        auto *choice = openOverlayDialog<SellPrintActionDialog>();
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(eventually([&] { return choice->hasFocus(); }));
        QTest::keyClick(choice, Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return lines().isEmpty(); }));
    }
    EXPECT_EQ(storedSales(), 4);
    EXPECT_EQ(newestSale()->type, QStringLiteral("Delayed"));
    EXPECT_EQ(newestSale()->customerName, QStringLiteral("Sami"));
    EXPECT_FALSE(tab().customer().has_value());

    // Fast-sell: F7 stores at once, F9 still asks.
    InvoiceOptionsDetails options = m_app->invoiceOptions();
    options.fastSellMode = true;
    m_app->setInvoiceOptions(options);
    scan(QStringLiteral("333"));
    press(Qt::Key_F7);
    EXPECT_EQ(storedSales(), 5);
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    scan(QStringLiteral("333"));
    press(Qt::Key_F9);
    EXPECT_NE(openOverlayDialog<SellActionDialog>(), nullptr);
}

TEST_F(SellCheckoutTest, InvoiceDiscountOnThePanelReachesTheSale)
{
    openCheckout();
    scan(QStringLiteral("111")); // 115 with tax, minimum 100: at most 15
    scan(QStringLiteral("111"));
    auto *discount = screen()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    ASSERT_TRUE(discount->isVisible());
    // Typed keys belong to the field only while it has the focus (else the scanner takes them).
    m_window->activateWindow();
    discount->setFocus();
    ASSERT_TRUE(eventually([&] { return discount->hasFocus(); }));
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("3100"));
    EXPECT_EQ(tab().discountText(), QStringLiteral("31.00"));
    // Above the maximum (30): checkout refuses.
    QTest::keyClick(discount, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return checkoutBar()->hasFocus(); }));
    press(Qt::Key_F7);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Please fix form errors")));
    EXPECT_EQ(openOverlayDialog<SellActionDialog>(), nullptr);
    // The field that refuses checkout is on screen, and says why.
    EXPECT_TRUE(discount->isVisible());
    auto *why = screen()->invoicePanel()->findChild<QLabel *>(QStringLiteral("invoiceDiscountMessage"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text(), QStringLiteral("Discount Exceeds Maximum: 30.00"));

    // Typed keys belong to the field only while it has the focus (else the scanner takes them).
    m_window->activateWindow();
    discount->setFocus();
    ASSERT_TRUE(eventually([&] { return discount->hasFocus(); }));
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("2300"));
    EXPECT_NEAR(lines()[0].discount, 10, 1e-9);
    InvoiceOptionsDetails options = m_app->invoiceOptions();
    options.fastSellMode = true;
    m_app->setInvoiceOptions(options);
    screen()->processTransaction(QStringLiteral("Cash"));
    const std::optional<Sell> sale = newestSale();
    ASSERT_TRUE(sale.has_value());
    EXPECT_NEAR(sale->discount, 23, 1e-9);
    EXPECT_NEAR(sale->total, 207, 1e-9);
    EXPECT_EQ(tab().discountText(), QStringLiteral("0.00"));
}

TEST_F(SellCheckoutTest, AQuotationRoundTripsThroughATab)
{
    openCheckout();
    scan(QStringLiteral("111"));
    scan(QStringLiteral("333"));
    const QList<SellItem> before = lines();
    saveQuotationAndClearTheTab();

    loadTheNewestQuotation();
    ASSERT_EQ(lines().size(), 2);
    // Stored newest first, loaded in reverse: the tab shows them as before.
    EXPECT_EQ(lines()[0].item, before[1].item);
    EXPECT_EQ(lines()[1].item, before[0].item);
    EXPECT_NEAR(tab().totalPrice(), 120, 1e-9);
    EXPECT_TRUE(alertTexts().isEmpty() || !alertTexts().contains(QStringLiteral("Failed to load price preview")));
}

// A line discount, a price edit and a quotation's lines keep the line's item, unit
// variation and English name; an invoice discount the lines no longer allow comes down
// to what they allow; the tab sells with the discount the screen shows.
TEST_F(SellCheckoutTest, LineEditsKeepTheLineSellable)
{
    openCheckout();
    setFastSell();
    const auto expectWaterBottle = [this](const char *what) {
        const SellItem line = lines().front();
        EXPECT_EQ(line.item, QStringLiteral("water")) << what;
        EXPECT_EQ(line.unit, QStringLiteral("u-bottle")) << what;
        ASSERT_TRUE(line.itemUnit.has_value()) << what;
        EXPECT_EQ(line.itemUnit->minSellPrice, 100) << what;
        EXPECT_EQ(InvoiceLinesModel::nameText(line), QStringLiteral("Water (Bottle)")) << what;
    };

    // 115 with tax, at least 100: an invoice discount typed first, then the line's Max.
    scan(QStringLiteral("111"));
    typeInvoiceDiscount(QStringLiteral("500"));
    maxLineDiscount();
    expectWaterBottle("after the line discount");
    EXPECT_EQ(tab().discountText(), QStringLiteral("15.00"));
    std::optional<Sell> sale = sellByF7();
    ASSERT_TRUE(sale.has_value()) << alertTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(sale->discount, 15, 1e-9);
    EXPECT_NEAR(sale->total, 100, 1e-9);

    // The price lowered to 110: only 10 is allowed now, and the discount comes down to it.
    scan(QStringLiteral("111"));
    typeInvoiceDiscount(QStringLiteral("1500"));
    changeFirstPrice(QStringLiteral("110"));
    expectWaterBottle("after the price edit");
    EXPECT_EQ(tab().discountText(), QStringLiteral("10.00"));
    EXPECT_EQ(invoiceDiscountField()->text(), QStringLiteral("10.00"));
    EXPECT_TRUE(invoiceDiscountField()->isVisible());
    sale = sellByF7();
    ASSERT_TRUE(sale.has_value()) << alertTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(sale->discount, 10, 1e-9);
    EXPECT_NEAR(sale->total, 100, 1e-9);

    // Below the minimum nothing may be discounted.
    scan(QStringLiteral("111"));
    typeInvoiceDiscount(QStringLiteral("1500"));
    changeFirstPrice(QStringLiteral("90"));
    EXPECT_EQ(lines().front().discount, 0);
    EXPECT_EQ(tab().discountText(), QStringLiteral("0.00"));
    sale = sellByF7();
    ASSERT_TRUE(sale.has_value()) << alertTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sale->discount, 0);
    EXPECT_NEAR(sale->total, 90, 1e-9);

    // A quotation of a discounted line comes back in English with its variation, and sells.
    scan(QStringLiteral("111"));
    maxLineDiscount();
    saveQuotationAndClearTheTab();
    loadTheNewestQuotation();
    ASSERT_EQ(lines().size(), 1);
    expectWaterBottle("loaded from the quotation");
    EXPECT_EQ(tab().discountText(), QStringLiteral("15.00"));
    sale = sellByF7();
    ASSERT_TRUE(sale.has_value()) << alertTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(sale->discount, 15, 1e-9);
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("Please fix form errors")));
}
