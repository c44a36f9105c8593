#include "keyboard.h"
#include "sales_screens_fixture.h"

#include "documents/sale_paper.h"
#include "models/amount_summary.h"
#include "models/sell_item_list.h"
#include "utils/money.h"

#include "screens/sales/sale_return_dialog.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/listeners/database_listener.h"
#include "screenshots.h"
#include "shown_texts.h"
#include "utils/double_actions.h"
#include "widgets/floating_message.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class SaleReturnDialogTest : public SalesScreensTest
{
protected:
    SaleReturnDialog *openReturn(const Sell &sale)
    {
        auto *dialog = new SaleReturnDialog(sale, *m_service, m_window.get());
        m_returned.reset();
        QObject::connect(dialog, &SaleReturnDialog::returned, m_window.get(), [this](const Sell &stored) { m_returned = stored; });
        dialog->open();
        QTest::qWait(10);
        return dialog;
    }
    static QString labelText(SaleReturnDialog *dialog, const QString &name)
    {
        return dialog->findChild<QLabel *>(name)->text();
    }
    QString dialogMessage(SaleReturnDialog *dialog) const
    {
        const FloatingMessage *message = FloatingMessage::current(dialog);
        return message ? message->text() : QString();
    }

    std::optional<Sell> m_returned;
};

} // namespace

// Per-unit lines: a return line is the sold line with the quantity returned, so the
// summary is qty x price, qty x tax after discount, qty x discount and the lines' totals,
// and the stored return carries exactly the dialog's total.
TEST_F(SaleReturnDialogTest, PerUnitAmountsMatchTheStoredReturn)
{
    openStore();
    struct Case
    {
        double sold, price, tax, discount, back;
        QString subtotal, taxText, discountText, total;
    };
    const std::vector<Case> cases = {
        {4, 10, 1.5, 0, 1, "10.00", "1.50", "", "11.50"},
        {4, 10, 1.5, 0, 4, "40.00", "6.00", "", "46.00"},
        {3, 20, 2.7, 2, 2, "40.00", "4.86", "-4.00", "40.86"},
        {2, 50, 7.5, 0, 0.5, "25.00", "3.75", "", "28.75"},
    };
    for (const Case &c : cases) {
        const Sell sale = storeSale(QStringLiteral("Cash"),
                                    {line(QStringLiteral("water"), QStringLiteral("u-bottle"), c.sold, c.price, c.tax, c.discount)});
        SaleReturnDialog *dialog = openReturn(sale);
        EXPECT_EQ(dialog->quantityField(0)->text(), QString());
        EXPECT_EQ(labelText(dialog, QStringLiteral("maxLabel_0")), QStringLiteral("Max: ") + SaleAdjustment::quantityText(c.sold));
        QTest::keyClicks(dialog->quantityField(0), SaleAdjustment::quantityText(c.back));
        EXPECT_DOUBLE_EQ(dialog->quantity(0), c.back);
        EXPECT_EQ(labelText(dialog, QStringLiteral("subtotalValue")), c.subtotal);
        EXPECT_EQ(labelText(dialog, QStringLiteral("taxValue")), c.taxText);
        if (!c.discountText.isEmpty())
            EXPECT_EQ(labelText(dialog, QStringLiteral("discountValue")), c.discountText);
        EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), c.total);
        EXPECT_EQ(labelText(dialog, QStringLiteral("returnValue_0")), c.total);
        const double shown = dialog->calculateReturnTotal();
        dialog->processButton()->click();
        ASSERT_TRUE(m_returned) << c.total.toStdString();
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_NEAR(m_returned->total, -shown, 1e-9);
        EXPECT_EQ(DoubleActions::formatCurrency(-m_returned->total), c.total);
        ASSERT_EQ(m_returned->items.size(), 1);
        EXPECT_DOUBLE_EQ(m_returned->items[0].price, c.price);
        EXPECT_DOUBLE_EQ(m_returned->items[0].tax, c.tax);
        EXPECT_EQ(m_returned->items[0].extras, QStringList{QStringLiteral("Customer return")});
    }
}

// A sale whose debit note an older version stored at 0 % (10.00 a bottle on bottles sold
// at 100.00 less 20.00 with 15 % tax): the dialog shows what the bottles were paid, 102.00
// each with 12.00 of tax, and the return stores it, the note's move on a line of its own.
TEST_F(SaleReturnDialogTest, AnOlderVersionsNoteAtAnotherRateComesBackAsItWasPaid)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 100, 15, 20)});
    ASSERT_TRUE(storeNoteAsOlderVersion(*m_service, sale, {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 0)}, false));
    SaleReturnDialog *dialog = openReturn(sale);
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalPriceValue_0")), QStringLiteral("408.00"));
    QTest::keyClicks(dialog->quantityField(0), QStringLiteral("2"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("returnValue_0")), QStringLiteral("204.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("taxValue")), QStringLiteral("24.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("204.00"));
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        saveScreenshot(m_window.get(), QStringLiteral("return-after-an-older-note-") + QString::fromLatin1(language), 450,
                       screenshotFolder(), kScreenSizes);
    }
    setLanguage(QStringLiteral("en"));
    dialog->processButton()->click();
    ASSERT_TRUE(m_returned);
    EXPECT_EQ(m_returned->total, -204);
    EXPECT_EQ(m_returned->tax, -24);
    ASSERT_EQ(m_returned->items.size(), 2);
    EXPECT_EQ(m_returned->items[0].price, 100);
    EXPECT_EQ(m_returned->items[1].price, 10);
    EXPECT_EQ(m_returned->items[1].tax, 0);
}

// More than "Max" typed stores "Max", turns "Max" red and says why, and the field shows
// "Max" at once: the button never offers the refund of another quantity than the field
// shows. Otherwise the field keeps what was typed until its editing ends and then shows
// what is stored. Characters that
// are no part of a number are not taken; a cleared field takes the line out.
TEST_F(SaleReturnDialogTest, QuantitiesAboveWhatIsLeftAreBroughtDown)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 3, 10, 1.5)});
    SaleReturnDialog *dialog = openReturn(sale);
    QLineEdit *field = dialog->quantityField(0);
    EXPECT_FALSE(dialog->processButton()->isEnabled());
    EXPECT_EQ(dialog->processText(), QStringLiteral("Process Return"));
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("returnSummary"))->isVisibleTo(dialog));
    struct Step
    {
        const char *typed; // after the field is emptied; "<enter>" ends the editing
        const char *shown;
        double stored;
        bool red;
    };
    // Keys typed after a refused one ("-1abc", "0.25e1") make no quantity.
    const std::vector<Step> steps = {{"3", "3", 3, false},     {"3.5", "3", 3, true},   {"<enter>", "3", 3, true},
                                     {"-1abc", "1", 0, false}, {"", "", 0, false},        {"1.5", "1.5", 1.5, false},
                                     {"<enter>", "1.5", 1.5, false}, {"0.25e1", "0.251", 0, false}, {"1", "1", 1, false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed);
        if (std::string(step.typed) == "<enter>") {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, QString::fromLatin1(step.typed));
        }
        EXPECT_EQ(field->text().toStdString(), step.shown);
        EXPECT_DOUBLE_EQ(dialog->quantity(0), step.stored);
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("maxLabel_0"))->property("clamped").toBool(), step.red);
        EXPECT_EQ(dialog->processButton()->isEnabled(), step.stored > 0);
        // The button offers the refund of the quantity the field shows (11.50 each).
        if (step.stored > 0)
            EXPECT_EQ(dialog->processText(), QStringLiteral("Process Return (%1)")
                                                 .arg(DoubleActions::formatCurrency(11.5 * field->text().toDouble())));
        if (step.red)
            EXPECT_EQ(dialogMessage(dialog).toStdString(), "Only 3 of Water left to return");
    }
    EXPECT_EQ(dialog->processText(), QStringLiteral("Process Return (11.50)"));

    // Full return shows the sale's own figures and drops what was entered, both ways.
    dialog->fullReturnSwitch()->click();
    EXPECT_TRUE(dialog->isFullReturn());
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("returnTiles"))->isVisibleTo(dialog));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("34.50"));
    dialog->fullReturnSwitch()->click();
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 0);
    EXPECT_EQ(dialog->quantityField(0)->text(), QString());
    closeOverlayDialogs();
    EXPECT_TRUE(documentsOf(sale).empty());
}

// What the clerk types is what comes back, key by key in both languages: the field keeps
// the keys as typed (an Arabic-Indic digit as its digit, a letter not at all), shows the
// stored quantity once editing ends, and more than is left comes down to what is left in
// the field at once, with the reason in sight. The stored return and the stock carry the same quantity.
TEST_F(SaleReturnDialogTest, TypedQuantitiesAreReturnedAsTyped)
{
    openStore();
    struct Case
    {
        QString typed;
        QStringList shown; // the field after each key
        double stored;
        QString settled;
        bool clamped;
    };
    const std::vector<Case> cases = {
        {"15", {"1", "15"}, 15, "15", false},
        {"12", {"1", "12"}, 12, "12", false},
        {"1.26", {"1", "1.", "1.2", "1.26"}, 1.26, "1.26", false},
        {"١٢٫٥", {"1", "12", "12.", "12.5"}, 12.5, "12.5", false},
        {"10000000000000", QStringList{"1", "10"} + QStringList(12, QStringLiteral("20")), 20, "20", true},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE((language + QLatin1Char(' ') + c.typed).toStdString());
            const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 20, 10, 1.5)});
            const double stock = m_service->itemHelper().findItemById(QStringLiteral("water"))->qty;
            SaleReturnDialog *dialog = openReturn(sale);
            QLineEdit *field = dialog->quantityField(0);
            QTest::mouseClick(field, Qt::LeftButton);
            for (qsizetype i = 0; i < c.typed.size(); ++i) {
                typeKeys(field, c.typed.mid(i, 1));
                if (i < c.shown.size())
                    EXPECT_EQ(field->text().toStdString(), c.shown[i].toStdString()) << "key " << i;
                else
                    EXPECT_EQ(field->text(), c.typed.left(i + 1)) << "key " << i;
            }
            EXPECT_DOUBLE_EQ(dialog->quantity(0), c.stored);
            EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("maxLabel_0"))->property("clamped").toBool(), c.clamped);
            if (c.clamped) {
                EXPECT_EQ(dialogMessage(dialog).toStdString(),
                          language == QLatin1String("en") ? "Only 20 of Water left to return" : "المتبقي للإرجاع من مياه: 20 فقط");
                saveScreenshot(m_window.get(), QStringLiteral("return_clamped_") + language, 0, screenshotFolder(), kScreenSizes);
            }
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_EQ(field->text().toStdString(), c.settled.toStdString());
            QTest::mouseClick(dialog->processButton(), Qt::LeftButton);
            ASSERT_TRUE(m_returned);
            ASSERT_EQ(m_returned->items.size(), 1);
            EXPECT_DOUBLE_EQ(std::abs(m_returned->items[0].qty), c.stored);
            EXPECT_DOUBLE_EQ(m_service->itemHelper().findItemById(QStringLiteral("water"))->qty, stock + c.stored);
            flushDeletes();
        }
    }
}

// A sale stored as the checkout stores it, its discount with its tax (4 bottles less
// 2.50 each at 13.5 %: 11.35): the return's figures read as its paper will print them,
// the discount without its tax and the subtotal before it, in part and in full.
TEST_F(SaleReturnDialogTest, FiguresReadAsTheReturnsPaper)
{
    openStore();
    Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 25, 3.375, 2.5)});
    sale.discount = SellItemList::totalDiscTaxInclusive(sale.items);
    m_service->database().execute("UPDATE sales SET discount = ? WHERE id = ?",
                                  Json::array({Money::rounded(sale.discount), ss(*sale.id)}));
    sale = *m_service->salesHelper().findSale(*sale.id);
    ASSERT_DOUBLE_EQ(sale.discount, 11.35);

    SaleReturnDialog *dialog = openReturn(sale);
    dialog->setFullReturn(true);
    EXPECT_EQ(labelText(dialog, QStringLiteral("subtotalValue")), QStringLiteral("100.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("discountValue")), QStringLiteral("-10.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("taxValue")), DoubleActions::formatCurrency(sale.tax));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), DoubleActions::formatCurrency(sale.total));
    dialog->setFullReturn(false);
    QTest::keyClicks(dialog->quantityField(0), QStringLiteral("1"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("subtotalValue")), QStringLiteral("25.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("discountValue")), QStringLiteral("-2.50"));
    dialog->processButton()->click();
    ASSERT_TRUE(m_returned);
    EXPECT_DOUBLE_EQ(SalePaper::netDiscount(*m_returned), -2.5);
    const AmountSummary paper = AmountSummary::of(-m_returned->total, -m_returned->tax, 2.5);
    EXPECT_EQ(paper.subtotal, 2500);
}

// A whole return of a discounted sale carries the sale's own figures; its reason is
// what the field holds after the first frame.
TEST_F(SaleReturnDialogTest, FullReturnOfADiscountedSale)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 25, 3.375, 2.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 5)});
    SaleReturnDialog *dialog = openReturn(sale);
    ASSERT_TRUE(eventually([&] { return !dialog->reasonField()->toPlainText().isEmpty(); }));
    EXPECT_EQ(dialog->reasonField()->toPlainText(), QStringLiteral("Customer return"));
    // The sale's figures read as its paper prints them: the lines' net sum and the net discount.
    const double netDiscount = SalePaper::netDiscount(sale);
    EXPECT_EQ(labelText(dialog, QStringLiteral("saleSubtotalValue")),
              DoubleActions::formatCurrency(sale.total - sale.tax + netDiscount));
    EXPECT_EQ(labelText(dialog, QStringLiteral("saleDiscountValue")), QStringLiteral("-") + DoubleActions::formatCurrency(netDiscount));
    dialog->reasonField()->setPlainText(QStringLiteral("Damaged"));
    dialog->setFullReturn(true);
    EXPECT_EQ(labelText(dialog, QStringLiteral("discountValue")), QStringLiteral("-10.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), DoubleActions::formatCurrency(sale.total));
    dialog->processButton()->click();
    ASSERT_TRUE(m_returned);
    EXPECT_DOUBLE_EQ(m_returned->total, -sale.total);
    // The discount with its tax, as the sale stored it: the lines give it back, no
    // rounding line.
    EXPECT_DOUBLE_EQ(m_returned->discount, -sale.discount);
    EXPECT_DOUBLE_EQ(sale.discount, 11.35);
    ASSERT_EQ(m_returned->items.size(), 2);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*m_returned));
    EXPECT_EQ(m_returned->items[0].extras, QStringList{QStringLiteral("Damaged")});
    EXPECT_EQ(floatingText(), QStringLiteral("Return processed successfully. Refund amount: ") + DoubleActions::formatCurrency(sale.total));
}

// Part of a sale, then its rest: each "Max" is what is left, a tile with nothing left is
// disabled, and "Full Return" takes back what is left until nothing is.
TEST_F(SaleReturnDialogTest, PartialThenRestWithinWhatIsLeft)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 5)});
    SaleReturnDialog *dialog = openReturn(sale);
    EXPECT_TRUE(dialog->fullReturnAvailable());
    dialog->enterQuantity(0, QStringLiteral("1"));
    dialog->enterQuantity(1, QStringLiteral("2"));
    dialog->processReturn();
    ASSERT_TRUE(m_returned);

    dialog = openReturn(sale);
    EXPECT_TRUE(dialog->fullReturnAvailable());
    EXPECT_DOUBLE_EQ(dialog->maxQuantity(0), 3);
    EXPECT_DOUBLE_EQ(dialog->maxQuantity(1), 0);
    EXPECT_FALSE(dialog->quantityField(1)->isEnabled());
    dialog->enterQuantity(0, QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 3);
    EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("maxLabel_0"))->property("clamped").toBool());
    // What is left, as a full return: the 3 bottles.
    dialog->setFullReturn(true);
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("34.50"));
    dialog->setFullReturn(false);
    dialog->enterQuantity(0, QStringLiteral("3"));
    dialog->processReturn();
    ASSERT_TRUE(m_returned);
    EXPECT_DOUBLE_EQ(m_returned->total, -34.5);

    dialog = openReturn(sale);
    EXPECT_FALSE(dialog->fullReturnAvailable());
    EXPECT_FALSE(dialog->fullReturnSwitch()->isEnabled());
    EXPECT_EQ(labelText(dialog, QStringLiteral("fullReturnText")), QStringLiteral("Items already returned"));
    dialog->setFullReturn(true);
    EXPECT_FALSE(dialog->isFullReturn());
    EXPECT_DOUBLE_EQ(dialog->maxQuantity(0), 0);
    EXPECT_FALSE(dialog->processButton()->isEnabled());
    closeOverlayDialogs();
    EXPECT_EQ(documentsOf(sale).size(), 2u);
}

// After a credit note each unit comes back at the price the note left: the tiles, the
// summary and the stored return show the same figures, and a full return takes back
// exactly what the sale still holds.
TEST_F(SaleReturnDialogTest, ReturnAfterCreditIsPricedAsCredited)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 1, 40, 6)});
    // 161.00 sold; 10 off each bottle (23.00) leaves them at 40 + 6.
    ASSERT_TRUE(m_service->salesHelper().createCreditNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10, 1.5)},
                                                          *sale.id, QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
    SaleReturnDialog *dialog = openReturn(sale);
    EXPECT_TRUE(dialog->fullReturnAvailable());
    EXPECT_EQ(labelText(dialog, QStringLiteral("soldText_0")), QStringLiteral("Sold: 2.0 @ 40.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalPriceValue_0")), QStringLiteral("92.00"));
    EXPECT_DOUBLE_EQ(dialog->maxQuantity(0), 2);
    EXPECT_DOUBLE_EQ(dialog->maxQuantity(1), 1);
    dialog->enterQuantity(0, QStringLiteral("1"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("returnValue_0")), QStringLiteral("46.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("subtotalValue")), QStringLiteral("40.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("taxValue")), QStringLiteral("6.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("46.00"));
    dialog->processReturn();
    ASSERT_TRUE(m_returned);
    EXPECT_DOUBLE_EQ(m_returned->total, -46);
    ASSERT_EQ(m_returned->items.size(), 1);
    EXPECT_DOUBLE_EQ(m_returned->items[0].price, 40);
    EXPECT_DOUBLE_EQ(m_returned->items[0].tax, 6);

    // 161 - 23 - 46: a bottle and the juice.
    dialog = openReturn(sale);
    dialog->setFullReturn(true);
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("92.00"));
    EXPECT_EQ(dialog->processText(), QStringLiteral("Process Return (92.00)"));
    dialog->processReturn();
    ASSERT_TRUE(m_returned);
    EXPECT_DOUBLE_EQ(m_returned->total, -92);
    EXPECT_EQ(m_returned->items.size(), 2);
    EXPECT_NEAR(m_service->accountByNo(QStringLiteral("12101"))->balance, 0, 1e-9);
}

// A sale credited down to nothing still takes its goods back: the full return refunds
// nothing and posts nothing.
TEST_F(SaleReturnDialogTest, FullReturnOfASaleCreditedToNothing)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10, 1.5)});
    ASSERT_TRUE(m_service->salesHelper().createCreditNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10, 1.5)},
                                                          *sale.id, QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
    const int vouchers = m_service->rows().bonds().count();
    SaleReturnDialog *dialog = openReturn(sale);
    EXPECT_DOUBLE_EQ(dialog->maxQuantity(0), 2);
    dialog->setFullReturn(true);
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("0.00"));
    EXPECT_TRUE(dialog->processButton()->isEnabled());
    EXPECT_EQ(dialog->processText(), QStringLiteral("Process Return"));
    dialog->processButton()->click();
    ASSERT_TRUE(m_returned);
    EXPECT_EQ(m_returned->total, 0);
    EXPECT_EQ(m_returned->items.size(), 1);
    EXPECT_EQ(m_service->rows().bonds().count(), vouchers);
}

// No user, a user without "sales", a return period gone by: the message, nothing stored.
TEST_F(SaleReturnDialogTest, RefusalsShowTheirMessageAndStoreNothing)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10)});
    const Sell old = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10)},
                               QDateTime::currentDateTime().addDays(-31));
    SaleReturnDialog *dialog = openReturn(sale);
    dialog->enterQuantity(0, QStringLiteral("1"));
    const std::optional<User> clerk = m_app->user();
    m_app->setUser(std::nullopt);
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("User not found"));
    User cashier = addUser(QStringLiteral("Cashier"), QStringLiteral("cashier"), QStringLiteral("secret2"), {QStringLiteral("sell")});
    m_app->setUser(cashier);
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("You do not have permission to do this"));
    setLanguage(QStringLiteral("ar"));
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("ليس لديك صلاحية للقيام بهذا"));
    EXPECT_TRUE(documentsOf(sale).empty());
    EXPECT_FALSE(dialog->isClosed());
    closeOverlayDialogs();
    setLanguage(QStringLiteral("en"));

    m_app->setUser(clerk);
    dialog = openReturn(old);
    dialog->enterQuantity(0, QStringLiteral("1"));
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("Return period expired (30 days limit)"));
    EXPECT_TRUE(documentsOf(old).empty());
    closeOverlayDialogs();
}

// Another till returns the same units after the dialog was filled: the dialog's own
// figures still let the return through, and the sales helper, deciding inside its
// transaction against the store as it stands, refuses it. The dialog shows the reasons
// it handed back (not a failure of its own), in the interface language, stays open and
// stores nothing more.
TEST_F(SaleReturnDialogTest, ShowsTheReasonsDecidedInsideTheSave)
{
    openStore();
    const struct
    {
        const char *language;
        QString said;
    } cases[] = {
        {"en", QStringLiteral("Return quantity for مياه exceeds original quantity")},
        {"ar", QStringLiteral("كمية الإرجاع لـ مياه تتجاوز الكمية الأصلية")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10)});
        SaleReturnDialog *dialog = openReturn(sale);
        dialog->enterQuantity(0, QStringLiteral("2"));
        ASSERT_TRUE(m_service->salesHelper().processReturn(true, *sale.id, QStringLiteral("other till"), {},
                                                           QStringLiteral("u"), QStringLiteral("Clerk")));
        dialog->processReturn();
        EXPECT_EQ(dialogMessage(dialog), c.said);
        saveScreenshot(m_window.get(), QStringLiteral("sale-return-refused-") + QLatin1String(c.language), 450,
                       screenshotFolder(), kScreenSizes);
        EXPECT_FALSE(m_returned);
        EXPECT_FALSE(dialog->isClosed());
        EXPECT_EQ(documentsOf(sale).size(), 1u);
        closeOverlayDialogs();
    }
    setLanguage(QStringLiteral("en"));
}

// While the return is stored nothing closes the dialog: Cancel is disabled, Escape and
// a tap outside are ignored; afterwards it closes with the stored return.
TEST_F(SaleReturnDialogTest, CannotBeClosedWhileItStores)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10)});
    SaleReturnDialog *dialog = openReturn(sale);
    dialog->enterQuantity(0, QStringLiteral("2"));
    bool cancelEnabled = true, processEnabled = true, closedDuring = false;
    DatabaseListener &listener = m_service->listener();
    const auto queueSale = listener.onSaleCreated;
    listener.onSaleCreated = [&, queueSale](const Sell &stored) {
        cancelEnabled = dialog->cancelButton()->isEnabled();
        processEnabled = dialog->processButton()->isEnabled();
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->reject();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        closedDuring = dialog->isClosed();
        queueSale(stored);
    };
    dialog->processButton()->click();
    listener.onSaleCreated = queueSale;
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(processEnabled);
    EXPECT_FALSE(closedDuring);
    EXPECT_TRUE(dialog->isClosed());
    ASSERT_TRUE(m_returned);
    EXPECT_EQ(queued(QStringLiteral("sales"), QStringLiteral("CREATE")), 2);
}

// One item sold on two lines, at 100 and at 10: each line is a tile of its own, and a
// unit of the 10 line comes back at 10 under its own price.
TEST_F(SaleReturnDialogTest, EachSoldLineIsATileOfItsOwn)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 100),
                                                         line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10)});
    SaleReturnDialog *dialog = openReturn(sale);
    ASSERT_EQ(dialog->entryCount(), 2);
    EXPECT_EQ(labelText(dialog, QStringLiteral("soldText_0")), QStringLiteral("Sold: 1.0 @ 100.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("soldText_1")), QStringLiteral("Sold: 2.0 @ 10.00"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("maxLabel_1")), QStringLiteral("Max: 2.0"));
    QTest::keyClicks(dialog->quantityField(1), QStringLiteral("1"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("totalValue")), QStringLiteral("10.00"));
    const QList<SellItem> lines = dialog->returnLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].id, sale.items[1].id);
    dialog->processButton()->click();
    ASSERT_TRUE(m_returned);
    EXPECT_DOUBLE_EQ(m_returned->total, -10);
    ASSERT_EQ(m_returned->items.size(), 1);
    EXPECT_DOUBLE_EQ(m_returned->items[0].price, 10);
    EXPECT_NE(m_returned->items[0].id, sale.items[1].id); // a line of its own
}

// On an Arabic screen the dialog speaks Arabic throughout: its texts, its refusals (the
// sales helper's among them) and the message after a stored return; only the records'
// own names stay as they are.
TEST_F(SaleReturnDialogTest, AnArabicScreenReadsArabicThroughout)
{
    openStore();
    setLanguage(QStringLiteral("ar"));
    const QStringList names{QStringLiteral("Bottle"), QStringLiteral("Can")};
    const Sell old = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10)},
                               QDateTime::currentDateTime().addDays(-31));
    SaleReturnDialog *dialog = openReturn(old);
    dialog->enterQuantity(0, QStringLiteral("1"));
    EXPECT_EQ(ShownTexts::latin(dialog, names), QStringList());
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("انتهت مدة الإرجاع (الحد 30 يومًا)"));
    const std::optional<User> clerk = m_app->user();
    m_app->setUser(std::nullopt);
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("المستخدم غير موجود"));
    m_app->setUser(clerk);
    dialog->enterQuantity(0, QString());
    dialog->processReturn();
    EXPECT_EQ(dialogMessage(dialog), QStringLiteral("يرجى اختيار العناصر المراد إرجاعها"));
    closeOverlayDialogs();
    flushDeletes();

    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10, 1.5)});
    dialog = openReturn(sale);
    dialog->setFullReturn(true);
    EXPECT_EQ(ShownTexts::latin(dialog, names), QStringList());
    dialog->processReturn();
    ASSERT_TRUE(m_returned);
    EXPECT_EQ(floatingText(), QStringLiteral("تمت معالجة الإرجاع بنجاح. مبلغ الاسترداد: 23.00"));
    flushDeletes();

    // Everything came back: the full return says so in Arabic.
    dialog = openReturn(sale);
    EXPECT_EQ(labelText(dialog, QStringLiteral("fullReturnText")), QStringLiteral("تم إرجاع العناصر مسبقًا"));
    EXPECT_EQ(ShownTexts::latin(dialog, names), QStringList());
    closeOverlayDialogs();
}

// A key the quantity field refuses holds what is typed after it, as the quantity dialog
// does: "1e13" on a line of which 2 are left is no quantity, neither 113 nor the 2 it came
// down to. The field keeps the keys in red, says why and what to do, and "Process Return"
// stays disabled until it is cleared back; nothing is stored meanwhile. Both languages.
TEST_F(SaleReturnDialogTest, KeysTypedAfterARefusedOneMakeNoQuantity)
{
    openStore();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        const bool english = language == QLatin1String("en");
        const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 10, 1.5)});
        const double stock = m_service->itemHelper().findItemById(QStringLiteral("juice"))->qty;
        SaleReturnDialog *dialog = openReturn(sale);
        QLineEdit *field = dialog->quantityField(0);
        QTest::mouseClick(field, Qt::LeftButton);
        typeKeys(field, QStringLiteral("1e"));
        EXPECT_EQ(field->text(), QStringLiteral("1"));
        EXPECT_EQ(dialogMessage(dialog).toStdString(), english ? "Only digits and one decimal point can be entered"
                                                                : "يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط");
        typeKeys(field, QStringLiteral("13"));
        EXPECT_EQ(field->text(), QStringLiteral("113"));
        EXPECT_DOUBLE_EQ(dialog->quantity(0), 0);
        EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("maxLabel_0"))->property("clamped").toBool());
        EXPECT_TRUE(field->property("held").toBool());
        const QString told = dialogMessage(dialog);
        EXPECT_EQ(told.count(QLatin1Char('\n')), 1) << "why, then what to do";
        EXPECT_TRUE(told.endsWith(english ? QStringLiteral("Clear the field to type the number again")
                                          : QStringLiteral("امسح الحقل لكتابة الرقم من جديد")))
            << told.toStdString();
        EXPECT_FALSE(dialog->processButton()->isEnabled());
        saveScreenshot(m_window.get(), QStringLiteral("return_held_") + language, 0, screenshotFolder(), kScreenSizes);
        // Editing ends: the keys stay as typed, and nothing can be stored.
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(field->text(), QStringLiteral("113"));
        dialog->processReturn();
        EXPECT_FALSE(m_returned);
        EXPECT_FALSE(dialog->isClosed());
        EXPECT_TRUE(documentsOf(sale).empty());

        // Cleared back to the "1" it held, it takes a quantity again.
        QTest::mouseClick(field, Qt::LeftButton);
        field->end(false);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("1"));
        EXPECT_FALSE(field->property("held").toBool());
        EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);
        EXPECT_TRUE(dialog->processButton()->isEnabled());
        QTest::mouseClick(dialog->processButton(), Qt::LeftButton);
        ASSERT_TRUE(m_returned);
        EXPECT_DOUBLE_EQ(std::abs(m_returned->items.value(0).qty), 1);
        EXPECT_DOUBLE_EQ(m_service->itemHelper().findItemById(QStringLiteral("juice"))->qty, stock + 1);
        flushDeletes();
    }
}
