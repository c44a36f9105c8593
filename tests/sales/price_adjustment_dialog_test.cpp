#include "keyboard.h"
#include "screenshots.h"
#include "sales_screens_fixture.h"

#include "screens/sales/price_adjustment_dialog.h"
#include "services/database_service.h"
#include "services/helpers/sales_helper.h"
#include "services/listeners/database_listener.h"
#include "shown_texts.h"
#include "utils/double_actions.h"
#include "widgets/floating_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class PriceAdjustmentDialogTest : public SalesScreensTest
{
protected:
    template<typename T>
    T *openNote(const Sell &sale)
    {
        auto *dialog = new T(sale, *m_service, m_window.get());
        m_note.reset();
        QObject::connect(dialog, &PriceAdjustmentDialog::stored, m_window.get(), [this](const Sell &note) { m_note = note; });
        dialog->open();
        return dialog;
    }
    static QString labelOf(PriceAdjustmentDialog *dialog, const QString &name)
    {
        return dialog->findChild<QLabel *>(name)->text();
    }
    static QString messageOf(PriceAdjustmentDialog *dialog)
    {
        const FloatingMessage *message = FloatingMessage::current(dialog);
        return message ? message->text() : QString();
    }

    std::optional<Sell> m_note;
};

} // namespace

// 2 sold at 50 with 7.50 tax a unit, lowered to 40: a credit of 23.00 stored as qty 2,
// price 10, tax 1.50 a unit; then, from the 40 the credit left, raised to 50 the same
// as a debit.
TEST_F(PriceAdjustmentDialogTest, NoteLinesArePerUnitAndStoredAsShown)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 3, 4)});
    ASSERT_DOUBLE_EQ(sale.total, 127);
    struct Case
    {
        bool credit;
        QString typed;
        QString price; // the card's, as the earlier notes left it
    };
    for (const Case &c : {Case{true, QStringLiteral("40"), QStringLiteral("50.00")},
                          Case{false, QStringLiteral("50"), QStringLiteral("40.00")}}) {
        PriceAdjustmentDialog *dialog = c.credit ? static_cast<PriceAdjustmentDialog *>(openNote<CreditNoteDialog>(sale))
                                                 : openNote<DebitNoteDialog>(sale);
        EXPECT_EQ(labelOf(dialog, QStringLiteral("originalPrice_0")), c.price);
        EXPECT_EQ(labelOf(dialog, QStringLiteral("titleText")), c.credit ? QStringLiteral("Create Credit Note") : QStringLiteral("Create Debit Note"));
        // Untouched cards have nothing wrong with them.
        EXPECT_EQ(dialog->fieldError(0), QString());
        EXPECT_EQ(dialog->fieldError(1), QString());
        EXPECT_FALSE(dialog->createButton()->isEnabled());
        QTest::keyClicks(dialog->priceField(0), c.typed);
        EXPECT_EQ(dialog->fieldError(0), QString());
        EXPECT_EQ(labelOf(dialog, QStringLiteral("badgeValue_0")), QStringLiteral("20.00"));
        EXPECT_EQ(labelOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("20.00"));
        EXPECT_EQ(labelOf(dialog, QStringLiteral("taxValue")), QStringLiteral("3.00"));
        EXPECT_EQ(labelOf(dialog, QStringLiteral("totalValue")), QStringLiteral("23.00"));
        if (!c.credit)
            EXPECT_EQ(labelOf(dialog, QStringLiteral("newTotalValue")), QStringLiteral("150.00"));
        const QList<SellItem> lines = dialog->adjustmentLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_DOUBLE_EQ(lines[0].qty, 2);
        EXPECT_DOUBLE_EQ(lines[0].price, 10);
        EXPECT_DOUBLE_EQ(lines[0].tax, 1.5);
        EXPECT_DOUBLE_EQ(lines[0].discount, 0);
        // The sold line's own names: the papers mark the line as an adjustment.
        EXPECT_EQ(lines[0].name, QStringLiteral("مياه"));
        EXPECT_EQ(lines[0].nameEn, QStringLiteral("Water"));

        dialog->createButton()->click();
        ASSERT_TRUE(m_note);
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_EQ(m_note->type, c.credit ? QStringLiteral("CreditNote") : QStringLiteral("DebitNote"));
        EXPECT_DOUBLE_EQ(m_note->total, 23);
        EXPECT_DOUBLE_EQ(m_note->tax, 3);
        ASSERT_EQ(m_note->items.size(), 1);
        EXPECT_EQ(m_note->items[0].extras,
                  QStringList{c.credit ? QStringLiteral("Customer requested refund") : QStringLiteral("Price adjustment")});
        EXPECT_EQ(floatingText(), c.credit ? QStringLiteral("Credit note created successfully. Total: 23.00")
                                           : QStringLiteral("Debit note created successfully. Additional amount: 23.00"));
    }
}

// The first line of the sale's box names the sale's number as what it is, and a card
// says a price is wrong only once one is entered: nothing is red before anything is
// typed. Both notes, both languages, both window sizes.
TEST_F(PriceAdjustmentDialogTest, OpensWithTheSaleNumberAndNoErrorBeforeAPrice)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 3, 4)});
    const struct
    {
        bool credit;
        const char *language;
        const char *caption;
        const char *wrong; // the unit price itself entered
    } cases[] = {
        {true, "en", "Invoice No: ", "Must be less than original"},
        {false, "en", "Invoice No: ", "Must be more than original"},
        {true, "ar", "رقم الفاتورة: ", "يجب أن يكون أقل من السعر الأصلي"},
        {false, "ar", "رقم الفاتورة: ", "يجب أن يكون أعلى من السعر الأصلي"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.credit ? "credit " : "debit ") + c.language);
        setLanguage(QString::fromLatin1(c.language));
        PriceAdjustmentDialog *dialog = c.credit ? static_cast<PriceAdjustmentDialog *>(openNote<CreditNoteDialog>(sale))
                                                 : openNote<DebitNoteDialog>(sale);
        EXPECT_EQ(labelOf(dialog, QStringLiteral("invoiceNoLabel")), QString::fromUtf8(c.caption));
        EXPECT_EQ(labelOf(dialog, QStringLiteral("invoiceNoValue")), sale.invoiceNo);
        for (int i = 0; i < dialog->entryCount(); ++i) {
            EXPECT_EQ(dialog->fieldError(i), QString()) << i;
            EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("priceError_%1").arg(i))->isHidden()) << i;
        }
        saveScreenshot(m_window.get(), QStringLiteral("note_%1_opened_%2").arg(c.credit ? "credit" : "debit", c.language), 300,
                       screenshotFolder(), kScreenSizes);
        QTest::keyClicks(dialog->priceField(0), QStringLiteral("50"));
        EXPECT_EQ(dialog->fieldError(0), QString::fromUtf8(c.wrong));
        EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("priceError_0"))->isHidden());
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("priceError_1"))->isHidden());
        EXPECT_FALSE(dialog->createButton()->isEnabled());
        // Emptied again: back to nothing entered.
        QTest::keyClick(dialog->priceField(0), Qt::Key_Backspace);
        QTest::keyClick(dialog->priceField(0), Qt::Key_Backspace);
        EXPECT_EQ(dialog->fieldError(0), QString());
        closeOverlayDialogs();
        flushDeletes();
    }
}

// A note stores what its lines come to, in cents: a bottle sold at 1.00 with 15 % tax
// (1.15) lowered to 0.50 is a credit of 0.575, stored as 0.58 with its tax 0.075 as
// 0.08, and the debit note raising it back to 1.00 the same. The dialog shows what will
// be stored, with the subtotal its paper prints (the total less the tax).
TEST_F(PriceAdjustmentDialogTest, TheTotalShownIsTheTotalStored)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 1, 0.15)});
    ASSERT_DOUBLE_EQ(sale.total, 1.15);
    struct Case
    {
        bool credit;
        QString typed;
    };
    for (const Case &c : {Case{true, QStringLiteral("0.5")}, Case{false, QStringLiteral("1")}}) {
        SCOPED_TRACE(c.credit ? "credit" : "debit");
        PriceAdjustmentDialog *dialog = c.credit ? static_cast<PriceAdjustmentDialog *>(openNote<CreditNoteDialog>(sale))
                                                 : openNote<DebitNoteDialog>(sale);
        QTest::keyClicks(dialog->priceField(0), c.typed);
        EXPECT_EQ(labelOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("0.50"));
        EXPECT_EQ(labelOf(dialog, QStringLiteral("taxValue")), QStringLiteral("0.08"));
        EXPECT_EQ(labelOf(dialog, QStringLiteral("totalValue")), QStringLiteral("0.58"));
        dialog->createButton()->click();
        ASSERT_TRUE(m_note);
        EXPECT_EQ(DoubleActions::formatCurrency(m_note->total), QStringLiteral("0.58"));
        EXPECT_EQ(DoubleActions::formatCurrency(m_note->tax), QStringLiteral("0.08"));
    }
}

// Typing the price itself, the wrong way or clearing the field takes the card out of the
// sums; characters that are no part of a price are not taken (a minus among them); a
// price above the largest amount the program takes is refused with its reason, never
// counted, and holds the note back.
TEST_F(PriceAdjustmentDialogTest, PricesThatAdjustNothingOrCannotBeTaken)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 1, 20, 3)});
    const QString limit = QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000");
    auto *credit = openNote<CreditNoteDialog>(sale);
    QTest::keyClicks(credit->priceField(1), QStringLiteral("10")); // 10 off the can, 15 % on top
    QLineEdit *field = credit->priceField(0);
    const QString retype = QStringLiteral("Clear the field to type the number again");
    struct Step
    {
        const char *typed; // into the emptied field
        const char *shown;
        double price;
        QString error;
        const char *total;
        bool create = true;
    };
    const std::vector<Step> steps = {{"50", "50", 50, "Must be less than original", "11.50"},
                                     {"55", "55", 55, "Must be less than original", "11.50"},
                                     {"45.5", "45.5", 45.5, "", "21.85"},
                                     {"abc", "", 50, "", "11.50"}, // nothing entered
                                     // Typed after a refused key: no price.
                                     {"-5", "5", 50, retype, "11.50", false},
                                     {"abc9", "9", 50, retype, "11.50", false},
                                     {"1000000000001", "1000000000001", 1000000000001.0, limit, "11.50", false},
                                     {"1000000000000", "1000000000000", 1e12, "Must be less than original", "11.50"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.typed);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(step.typed));
        EXPECT_EQ(field->text().toStdString(), step.shown);
        EXPECT_DOUBLE_EQ(credit->newPrice(0), step.price);
        EXPECT_EQ(credit->fieldError(0).toStdString(), step.error.toStdString());
        EXPECT_EQ(labelOf(credit, QStringLiteral("totalValue")).toStdString(), step.total);
        EXPECT_EQ(credit->createButton()->isEnabled(), step.create);
        if (std::string(step.typed) == "abc9")
            saveScreenshot(m_window.get(), QStringLiteral("note_price_held"), 300);
    }
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("1000000000001"));
    credit->process();
    EXPECT_EQ(messageOf(credit), limit);
    EXPECT_FALSE(credit->isClosed());
    closeOverlayDialogs();

    auto *debit = openNote<DebitNoteDialog>(sale);
    debit->process();
    EXPECT_EQ(messageOf(debit), QStringLiteral("Please adjust item prices to create a debit"));
    debit->enterPrice(0, QStringLiteral("40"));
    EXPECT_EQ(debit->fieldError(0), QStringLiteral("Must be more than original"));
    EXPECT_TRUE(debit->adjustmentLines().isEmpty());
    // A debit of more than the largest amount is refused where it is typed, as the credit.
    debit->enterPrice(0, QStringLiteral("1000000000001"));
    EXPECT_EQ(debit->fieldError(0), limit);
    EXPECT_TRUE(debit->adjustmentLines().isEmpty());
    EXPECT_FALSE(debit->createButton()->isEnabled());
    closeOverlayDialogs();
    EXPECT_TRUE(documentsOf(sale).empty());
}

// What the clerk types is the new price, key by key in both languages: the field keeps
// the keys as typed (an Arabic-Indic digit as its digit, a letter not at all) and shows
// the stored price once editing ends; the stored note carries the difference from it.
TEST_F(PriceAdjustmentDialogTest, TypedPricesAreStoredAsTyped)
{
    openStore();
    struct Case
    {
        bool credit;
        QString typed;
        QStringList shown; // the field after each key
        QString settled;
        std::optional<double> difference; // of the stored note line; none: no note
    };
    const std::vector<Case> cases = {
        {true, "15", {"1", "15"}, "15", 35},
        {true, "12", {"1", "12"}, "12", 38},
        {true, "1.26", {"1", "1.", "1.2", "1.26"}, "1.26", 48.74},
        // The keys after a refused one make no price: the field keeps them, no note.
        {true, "1e13", {"1", "1", "11", "113"}, "113", std::nullopt},
        {true, "abc9", {"", "", "", "9"}, "9", std::nullopt},
        {false, "15", {"1", "15"}, "15", std::nullopt},
        {false, "1.26", {"1", "1.", "1.2", "1.26"}, "1.26", std::nullopt},
        {false, "1e13", {"1", "1", "11", "113"}, "113", std::nullopt},
        {false, "٦٢٫٥", {"6", "62", "62.", "62.5"}, "62.5", 12.5},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE((language + (c.credit ? QStringLiteral(" credit ") : QStringLiteral(" debit ")) + c.typed).toStdString());
            const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5)});
            PriceAdjustmentDialog *dialog = c.credit ? static_cast<PriceAdjustmentDialog *>(openNote<CreditNoteDialog>(sale))
                                                     : openNote<DebitNoteDialog>(sale);
            QLineEdit *field = dialog->priceField(0);
            QTest::mouseClick(field, Qt::LeftButton);
            ASSERT_EQ(c.shown.size(), c.typed.size());
            for (qsizetype i = 0; i < c.typed.size(); ++i) {
                typeKeys(field, c.typed.mid(i, 1));
                EXPECT_EQ(field->text().toStdString(), c.shown[i].toStdString()) << "key " << i;
            }
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_EQ(field->text().toStdString(), c.settled.toStdString());
            EXPECT_EQ(dialog->createButton()->isEnabled(), c.difference.has_value());
            if (!c.difference) {
                closeOverlayDialogs();
                flushDeletes();
                continue;
            }
            QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
            ASSERT_TRUE(m_note);
            ASSERT_EQ(m_note->items.size(), 1);
            EXPECT_DOUBLE_EQ(m_note->items[0].price, *c.difference);
            EXPECT_DOUBLE_EQ(m_note->items[0].qty, 2);
            flushDeletes();
        }
    }
}

// A refused price (above the largest amount) is never counted in "Total Credit" and
// holds the note back until it is mended; the debit note keeps the same rule.
TEST_F(PriceAdjustmentDialogTest, ARefusedPriceIsNotCountedAndHoldsTheNoteBack)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 1, 20, 3)});
    for (const bool isCredit : {true, false}) {
        SCOPED_TRACE(isCredit ? "credit" : "debit");
        PriceAdjustmentDialog *note = isCredit ? static_cast<PriceAdjustmentDialog *>(openNote<CreditNoteDialog>(sale))
                                               : static_cast<PriceAdjustmentDialog *>(openNote<DebitNoteDialog>(sale));
        note->enterPrice(1, isCredit ? QStringLiteral("10") : QStringLiteral("30")); // 10 per can, 15 % on top
        EXPECT_EQ(labelOf(note, QStringLiteral("totalValue")), QStringLiteral("11.50"));
        EXPECT_TRUE(note->createButton()->isEnabled());
        note->enterPrice(0, QStringLiteral("5000000000000"));
        EXPECT_EQ(note->fieldError(0), QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
        EXPECT_TRUE(note->findChild<QLabel *>(QStringLiteral("priceError_0"))->property("refused").toBool());
        EXPECT_DOUBLE_EQ(note->calculateTotal(), 11.5);
        EXPECT_EQ(labelOf(note, QStringLiteral("totalValue")), QStringLiteral("11.50"));
        EXPECT_FALSE(note->createButton()->isEnabled());
        note->enterPrice(0, QString());
        EXPECT_TRUE(note->createButton()->isEnabled());
        closeOverlayDialogs();
    }
    EXPECT_TRUE(documentsOf(sale).empty());
}

// Credits never refund more than the sale: each credit starts from the price the earlier
// ones left, down to nothing.
TEST_F(PriceAdjustmentDialogTest, CreditsStayWithinTheSale)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5)});
    auto *credit = openNote<CreditNoteDialog>(sale);
    credit->enterPrice(0, QStringLiteral("10"));
    credit->process();
    ASSERT_TRUE(m_note);
    EXPECT_DOUBLE_EQ(m_note->total, 92);

    // 10 is left of each bottle (23.00 in all): to 30 raises it, to 0 credits the rest.
    credit = openNote<CreditNoteDialog>(sale);
    EXPECT_EQ(labelOf(credit, QStringLiteral("originalPrice_0")), QStringLiteral("10.00"));
    credit->enterPrice(0, QStringLiteral("30"));
    EXPECT_EQ(credit->fieldError(0), QStringLiteral("Must be less than original"));
    credit->enterPrice(0, QStringLiteral("0"));
    credit->process();
    ASSERT_TRUE(m_note);
    EXPECT_DOUBLE_EQ(m_note->total, 23);

    // Nothing is left to credit.
    credit = openNote<CreditNoteDialog>(sale);
    EXPECT_EQ(labelOf(credit, QStringLiteral("originalPrice_0")), QStringLiteral("0.00"));
    credit->enterPrice(0, QStringLiteral("0"));
    credit->process();
    EXPECT_FALSE(m_note);
    EXPECT_EQ(messageOf(credit), QStringLiteral("Please adjust item prices to create a credit"));
    closeOverlayDialogs();
    EXPECT_EQ(documentsOf(sale).size(), 2u);
}

// Another till credits the same bottles after the dialog was filled (30 of their 50): the
// dialog's own figures still let a credit of 40 a unit through, the sales helper refuses
// it inside its transaction against the 20 then left, and the dialog shows the reason
// handed back, in the interface language, storing nothing more.
TEST_F(PriceAdjustmentDialogTest, ShowsTheReasonsOfASaveAnotherTillGotAheadOf)
{
    openStore();
    const struct
    {
        const char *language;
        QString said;
    } cases[] = {
        {"en", QStringLiteral("The credit note lowers the price of Water by 40.00 a unit, more than its price after "
                              "its discount (20.00)")},
        {"ar", QStringLiteral("يخفض الإشعار الدائن سعر \u2068مياه\u2069 بمقدار \u206640.00\u2069 للوحدة، وهو أكثر من سعرها "
                              "بعد الخصم (\u206620.00\u2069)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5)});
        auto *credit = openNote<CreditNoteDialog>(sale);
        credit->enterPrice(0, QStringLiteral("10"));
        ASSERT_TRUE(m_service->salesHelper().createCreditNote({line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 30, 4.5)},
                                                              *sale.id, QString(), QStringLiteral("u"), QStringLiteral("Clerk")));
        credit->process();
        EXPECT_FALSE(m_note);
        EXPECT_EQ(messageOf(credit), c.said);
        EXPECT_FALSE(credit->isClosed());
        EXPECT_EQ(documentsOf(sale).size(), 1u);
        closeOverlayDialogs();
    }
    setLanguage(QStringLiteral("en"));
}

// A discounted line's price lowered below its price after the discount: 2 sold at 100
// less 20 with 15 % tax (80 and 12 a unit after the discount), lowered to 10, on a sale
// whose other line keeps the credit within its total. The dialog says why in the
// interface language, with the figures (a credit of 90 a unit on 80), and nothing is
// stored; the stored documents are sound, so nothing is logged as a fault of the store.
TEST_F(PriceAdjustmentDialogTest, ACreditBelowThePriceAfterTheDiscountSaysSo)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 100, 15, 20),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 3, 100, 15)});
    const struct
    {
        const char *language;
        QString said;
    } cases[] = {
        {"en", QStringLiteral("The credit note lowers the price of Water by 90.00 a unit, more than its price after its "
                              "discount (80.00)")},
        {"ar", QStringLiteral("يخفض الإشعار الدائن سعر \u2068مياه\u2069 بمقدار \u206690.00\u2069 للوحدة، وهو أكثر من سعرها "
                              "بعد الخصم (\u206680.00\u2069)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        auto *credit = openNote<CreditNoteDialog>(sale);
        credit->enterPrice(0, QStringLiteral("10"));
        const std::string diagnostics = diagnosticsOf([&] { consoleOf([&] { credit->process(); }); });
        EXPECT_FALSE(m_note);
        EXPECT_EQ(messageOf(credit), c.said);
        saveScreenshot(m_window.get(), QStringLiteral("credit-below-the-discount-") + QString::fromLatin1(c.language), 450,
                       screenshotFolder(), kScreenSizes);
        EXPECT_EQ(diagnostics.find("do not add up"), std::string::npos) << diagnostics;
        EXPECT_EQ(diagnostics.find("need checking"), std::string::npos) << diagnostics;
        closeOverlayDialogs();
    }
    setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(documentsOf(sale).empty());
}

// After part of the sale came back, a note adjusts only what the customer kept.
TEST_F(PriceAdjustmentDialogTest, NotesAdjustOnlyTheQuantityKept)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 1, 8)});
    SalesHelper &helper = m_service->salesHelper();
    ASSERT_TRUE(helper.processReturn(false, *sale.id, QString(),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10, 1.5),
                                      line(QStringLiteral("juice"), QStringLiteral("u-can"), 1, 8)},
                                     QStringLiteral("u"), QStringLiteral("Clerk")));
    auto *debit = openNote<DebitNoteDialog>(sale);
    EXPECT_DOUBLE_EQ(debit->keptQuantity(0), 3);
    EXPECT_DOUBLE_EQ(debit->keptQuantity(1), 0);
    EXPECT_FALSE(debit->priceField(1)->isEnabled());
    EXPECT_EQ(labelOf(debit, QStringLiteral("quantityText_0")), QStringLiteral("Quantity: 3.0 Bottle"));
    debit->enterPrice(0, QStringLiteral("12"));
    EXPECT_EQ(debit->adjustmentLines().value(0).qty, 3);
    debit->process();
    ASSERT_TRUE(m_note);
    EXPECT_DOUBLE_EQ(m_note->total, 6.9);
}

// No user, no "sales": the message and nothing stored; while storing, Cancel is disabled
// and nothing closes the dialog.
TEST_F(PriceAdjustmentDialogTest, RefusedWithoutTheRightAndFirmWhileStoring)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5)});
    auto *credit = openNote<CreditNoteDialog>(sale);
    credit->enterPrice(0, QStringLiteral("45"));
    const std::optional<User> clerk = m_app->user();
    m_app->setUser(std::nullopt);
    credit->process();
    EXPECT_EQ(messageOf(credit), QStringLiteral("User not found"));
    m_app->setUser(addUser(QStringLiteral("Cashier"), QStringLiteral("cashier"), QStringLiteral("secret2"), {QStringLiteral("sell")}));
    credit->process();
    EXPECT_EQ(messageOf(credit), QStringLiteral("You do not have permission to do this"));
    EXPECT_TRUE(documentsOf(sale).empty());

    m_app->setUser(clerk);
    bool cancelEnabled = true, closedDuring = false;
    DatabaseListener &listener = m_service->listener();
    const auto queueSale = listener.onSaleCreated;
    listener.onSaleCreated = [&, queueSale](const Sell &stored) {
        cancelEnabled = credit->cancelButton()->isEnabled();
        QTest::keyClick(credit, Qt::Key_Escape);
        QTest::mouseClick(credit, Qt::LeftButton, {}, QPoint(3, 3));
        closedDuring = credit->isClosed();
        queueSale(stored);
    };
    credit->createButton()->click();
    listener.onSaleCreated = queueSale;
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(closedDuring);
    EXPECT_TRUE(credit->isClosed());
    ASSERT_TRUE(m_note);
    EXPECT_DOUBLE_EQ(m_note->total, 11.5);
}

// Two services chosen under one item ("Cable" 10, "Repair" 200) are two cards: 50 off
// the repair is a note line named "Repair", and the cable keeps its price.
TEST_F(PriceAdjustmentDialogTest, ServicesUnderOneItemAreCardsOfTheirOwn)
{
    openStore();
    SellItem cable = line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 10);
    cable.name = cable.nameEn.emplace(QStringLiteral("Cable"));
    SellItem repair = line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 200);
    repair.name = repair.nameEn.emplace(QStringLiteral("Repair"));
    const Sell sale = storeSale(QStringLiteral("Cash"), {cable, repair});
    auto *dialog = openNote<CreditNoteDialog>(sale);
    ASSERT_EQ(dialog->entryCount(), 2);
    EXPECT_EQ(labelOf(dialog, QStringLiteral("originalPrice_0")), QStringLiteral("10.00"));
    EXPECT_EQ(labelOf(dialog, QStringLiteral("originalPrice_1")), QStringLiteral("200.00"));
    QTest::keyClicks(dialog->priceField(1), QStringLiteral("150"));
    const QList<SellItem> lines = dialog->adjustmentLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].name, QStringLiteral("Repair"));
    EXPECT_DOUBLE_EQ(lines[0].price, 50);
    dialog->createButton()->click();
    ASSERT_TRUE(m_note);
    EXPECT_DOUBLE_EQ(m_note->total, 50);
    // The next note starts from the prices this one left.
    auto *next = openNote<CreditNoteDialog>(sale);
    EXPECT_EQ(labelOf(next, QStringLiteral("originalPrice_0")), QStringLiteral("10.00"));
    EXPECT_EQ(labelOf(next, QStringLiteral("originalPrice_1")), QStringLiteral("150.00"));
    next->done(0);
}

// On an Arabic screen both notes speak Arabic throughout: their texts, the default
// reason, the field errors, the refusals (the sales helper's among them) and the message
// after a stored note; only the records' own names stay as they are.
TEST_F(PriceAdjustmentDialogTest, AnArabicScreenReadsArabicThroughout)
{
    openStore();
    setLanguage(QStringLiteral("ar"));
    const QStringList names{QStringLiteral("Bottle")};
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5)});

    auto *credit = openNote<CreditNoteDialog>(sale);
    EXPECT_EQ(ShownTexts::latin(credit, names), QStringList());
    credit->enterPrice(0, QStringLiteral("50"));
    EXPECT_EQ(credit->fieldError(0), QStringLiteral("يجب أن يكون أقل من السعر الأصلي"));
    credit->enterPrice(0, QStringLiteral("5000000000000"));
    EXPECT_EQ(credit->fieldError(0), QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"));
    credit->process();
    EXPECT_EQ(messageOf(credit), QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000"));
    credit->enterPrice(0, QStringLiteral("40"));
    EXPECT_EQ(ShownTexts::latin(credit, names), QStringList()); // with its summary
    const std::optional<User> clerk = m_app->user();
    m_app->setUser(std::nullopt);
    credit->process();
    EXPECT_EQ(messageOf(credit), QStringLiteral("المستخدم غير موجود"));
    m_app->setUser(clerk);
    credit->process();
    ASSERT_TRUE(m_note);
    EXPECT_EQ(floatingText(), QStringLiteral("تم إنشاء الإشعار الدائن بنجاح. الإجمالي: 23.00"));
    const Sell creditNote = *m_note;
    flushDeletes();

    auto *debit = openNote<DebitNoteDialog>(sale);
    debit->enterPrice(0, QStringLiteral("30"));
    EXPECT_EQ(debit->fieldError(0), QStringLiteral("يجب أن يكون أعلى من السعر الأصلي"));
    debit->enterPrice(0, QString());
    debit->process();
    EXPECT_EQ(messageOf(debit), QStringLiteral("يرجى تعديل أسعار العناصر لإنشاء إشعار مدين"));
    debit->enterPrice(0, QStringLiteral("45"));
    EXPECT_EQ(ShownTexts::latin(debit, names), QStringList());
    debit->process();
    ASSERT_TRUE(m_note);
    EXPECT_EQ(floatingText(), QStringLiteral("تم إنشاء الإشعار المدين بنجاح. المبلغ الإضافي: 11.50"));
    flushDeletes();

    // A note is no sale: the helper's refusal reads Arabic too.
    debit = openNote<DebitNoteDialog>(creditNote);
    debit->enterPrice(0, QStringLiteral("20"));
    debit->process();
    EXPECT_FALSE(debit->isClosed());
    EXPECT_TRUE(messageOf(debit).contains(QStringLiteral("لا يمكن إنشاء إشعار مدين لهذا النوع من العمليات")))
        << messageOf(debit).toStdString();
    closeOverlayDialogs();
}
