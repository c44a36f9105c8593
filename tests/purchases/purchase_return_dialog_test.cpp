/*
 * Drives the return dialog through its fields, buttons and mode cards, and checks both what it
 * shows and what reaches the store. A test stores a purchase, opens the dialog on it, enters
 * quantities or chooses the full return, then processes it. The outcome is read from three sides:
 * the dialog's state and message, the callback count in m_returned, and the returns read back from
 * the store. A refused return must leave the dialog open with its quantities, so that the same
 * dialog can be tried again.
 */
#include "dialog_places.h"
#include "keyboard.h"
#include "purchase_screens_fixture.h"
#include "refused_writes.h"
#include "screenshots.h"

#include "screens/purchases/purchase_return_dialog.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "widgets/floating_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Reaches the dialog's parts by object name, with the entry's index as a suffix for those that
// belong to a line. findChild gives null for an unknown name, so a renamed widget has to be
// renamed here as well.
class PurchaseReturnDialogTest : public PurchaseScreensTest
{
protected:
    // Sets the callback count back to 0, so m_returned speaks of the dialog opened last and a test
    // that opens several can expect 1 each time.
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
    // Entries are numbered from 0 in the order of the purchase's lines.
    static QLineEdit *field(PurchaseReturnDialog *dialog, int entry)
    {
        return dialog->findChild<QLineEdit *>(QStringLiteral("quantityField_%1").arg(entry));
    }
    static QPushButton *button(PurchaseReturnDialog *dialog, const QString &name)
    {
        return dialog->findChild<QPushButton *>(name);
    }
    // Asks the store and not the dialog, so it shows what was written. The purchase must be a
    // stored one, as its id is dereferenced.
    std::vector<Buy> returnsOf(const Buy &purchase)
    {
        return m_service->rows().purchases().against(*purchase.id);
    }
    // The item must exist in the store, because the found item is dereferenced to read its
    // quantity.
    double stockOf(const QString &item)
    {
        return m_service->itemHelper().findItemById(item)->qty;
    }

    // Raised by the dialog's callback when a return has been stored; it stays 0 after a refusal.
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
    // The field is empty and its 0 is a placeholder, so the first key typed is not appended to a
    // zero.
    EXPECT_EQ(field(dialog, 0)->text(), QString());
    EXPECT_EQ(field(dialog, 0)->placeholderText(), QStringLiteral("0"));
    EXPECT_FALSE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_0")), QStringLiteral("Available: 2.0"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("paymentMethodValue")), QStringLiteral("Cash"));

    button(dialog, QStringLiteral("plusButton_0"))->click();
    EXPECT_EQ(field(dialog, 0)->text(), QStringLiteral("1"));
    // The program's amounts with its currency symbol; no discount reads 0.00, never -0.00.
    EXPECT_EQ(textOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("50.00"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("taxValue")), QStringLiteral("7.50"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("discountValue")), QStringLiteral("0.00"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("57.50"));
    // The currency symbol is a label of its own, named after the amount's label plus "Symbol",
    // which is why the texts compared above hold nothing but the number.
    for (const char *amount : {"subtotalValue", "taxValue", "discountValue", "totalValue", "totalPriceValue"})
        EXPECT_NE(dialog->findChild<QLabel *>(QString::fromLatin1(amount) + QStringLiteral("Symbol")), nullptr) << amount;
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalPriceValue")), QStringLiteral("115.00"));
    // The text begins with a left-to-right mark, U+200E, which cannot be seen on screen but counts
    // in the comparison. The price shown is the net 50.00, without the 7.50 of tax.
    EXPECT_EQ(textOf(dialog, QStringLiteral("unitPriceText_0")), QStringLiteral("\u200eBottle • 50.00"));
    EXPECT_NE(dialog->findChild<QLabel *>(QStringLiteral("unitPriceSymbol_0")), nullptr);

    // Full mode shows the purchase's own amounts and keeps the quantity for later.
    dialog->setFullReturn(true);
    EXPECT_EQ(textOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("100.00"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("115.00"));
    dialog->setFullReturn(false);
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);

    // The dialog is back in partial mode with its quantity of 1, so this click returns one bottle
    // and not the whole 115.
    button(dialog, QStringLiteral("processButton"))->click();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(m_returned, 1);
    const std::vector<Buy> returns = returnsOf(bought);
    ASSERT_EQ(returns.size(), 1u);
    // A return is stored with negative amounts in its header, while its lines keep a positive
    // quantity and tax.
    EXPECT_DOUBLE_EQ(returns[0].total, -57.5);
    EXPECT_DOUBLE_EQ(returns[0].tax, -7.5);
    ASSERT_EQ(returns[0].items.size(), 1);
    EXPECT_DOUBLE_EQ(returns[0].items[0].qty, 1);
    EXPECT_DOUBLE_EQ(returns[0].items[0].tax, 7.5);
}

// The field, minus and plus keep the quantity within 0 and what is left of the unit;
// the field is left as typed until its editing ends, and then shows what is stored.
TEST_F(PurchaseReturnDialogTest, QuantityStaysWithinWhatIsLeft)
{
    openStore();
    const Buy bought = storePurchase(
        QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 3, 10),
                                 line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 2.5, 4)});
    auto *dialog = openDialog(bought);
    ASSERT_EQ(dialog->entryCount(), 2);

    // One action and the state expected after it: the text in the field, the quantity the dialog
    // holds, and whether the minus and plus buttons are enabled.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int entry;
        const char *shown;
        double stored;
        bool minus, plus;
    };
    // Return is one way to end the editing of a QLineEdit; losing the focus, which the next test
    // does with Tab, is the other.
    const auto endEditing = [&](int entry) { QTest::keyClick(field(dialog, entry), Qt::Key_Return); };
    // The steps share one dialog, so each starts from what the one before left and their order
    // matters. A 5 typed where 3 are left becomes 3 at once. On the line of 2.5, plus goes from 1
    // to 2 and then to 2.5 instead of 3, after which it is disabled.
    const std::vector<Step> steps = {
        {"typed 5 on 3", [&] { QTest::keyClick(field(dialog, 0), Qt::Key_5); }, 0, "3", 3, true, false},
        {"editing ends", [&] { endEditing(0); }, 0, "3", 3, true, false},
        {"minus from 3", [&] { button(dialog, QStringLiteral("minusButton_0"))->click(); }, 0, "2", 2, true, true},
        {"cleared", [&] { field(dialog, 0)->selectAll(); QTest::keyClick(field(dialog, 0), Qt::Key_Backspace); }, 0, "", 0, false, true},
        {"cleared and ended", [&] { endEditing(0); }, 0, "", 0, false, true},
        {"plus 1", [&] { button(dialog, QStringLiteral("plusButton_1"))->click(); }, 1, "1", 1, true, true},
        {"plus 2", [&] { button(dialog, QStringLiteral("plusButton_1"))->click(); }, 1, "2", 2, true, true},
        {"plus to 2.5", [&] { button(dialog, QStringLiteral("plusButton_1"))->click(); }, 1, "2.5", 2.5, true, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(field(dialog, step.entry)->text().toStdString(), step.shown);
        EXPECT_DOUBLE_EQ(dialog->quantity(step.entry), step.stored);
        EXPECT_EQ(button(dialog, QStringLiteral("minusButton_%1").arg(step.entry))->isEnabled(), step.minus);
        EXPECT_EQ(button(dialog, QStringLiteral("plusButton_%1").arg(step.entry))->isEnabled(), step.plus);
    }

    // Letters, an exponent, a sign and a second point are not taken, and what is typed
    // after them is no quantity until the field is cleared back.
    field(dialog, 0)->clear();
    // Of these keys the letters, the sign and the second point are dropped, which leaves "1.25" in
    // the field. The quantity is still 0, so the text alone does not tell what would be returned.
    QTest::keyClicks(field(dialog, 0), QStringLiteral("a-1.2.e5"));
    EXPECT_EQ(field(dialog, 0)->text().toStdString(), "1.25");
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 0);
    // Emptying the field lifts the block left by the refused keys: the same 1.25 typed afresh now
    // counts as a quantity.
    field(dialog, 0)->selectAll();
    QTest::keyClick(field(dialog, 0), Qt::Key_Backspace);
    QTest::keyClicks(field(dialog, 0), QStringLiteral("1.25"));
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1.25);
}

// What the clerk types is what is returned: the field keeps the keys as they are typed
// (an Arabic-Indic digit as its digit, a letter not at all), shows the stored quantity
// once editing ends, and more than is left brings the field down to what is left at once,
// with the reason in sight. The return stored and the stock it moves carry the same quantity.
TEST_F(PurchaseReturnDialogTest, TypedQuantitiesAreStoredAsTyped)
{
    openStore();
    // One typed text and what must come of it: the field after each key, the quantity held, and in
    // `settled` the field once the focus has left it.
    struct Case
    {
        QString typed;
        QStringList shown; // the field after each key
        double stored;
        QString settled;
        bool clamped;
    };
    // The purchase has 20 bottles, so 15, 12 and 1.26 fit. In "1e13" the refused e leaves "1"
    // standing and the later digits build "113", which is held as 0. In "0.0005" the fourth
    // decimal is not taken, so the field stops at "0.000" and settles as "0".
    const std::vector<Case> cases = {
        {"15", {"1", "15"}, 15, "15", false},
        {"12", {"1", "12"}, 12, "12", false},
        {"1.26", {"1", "1.", "1.2", "1.26"}, 1.26, "1.26", false},
        // Typed after a refused key: no quantity (not 113, nor the 20 it came down to).
        {"1e13", {"1", "1", "11", "113"}, 0, "113", false},
        {"١٥", {"1", "15"}, 15, "15", false},
        {"0.0005", {"0", "0.", "0.0", "0.00", "0.000", "0.000"}, 0, "0", false},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE((language + QLatin1Char(' ') + c.typed).toStdString());
            // Each case buys anew, because a return stored by an earlier case would lower what is
            // left of a shared purchase.
            const Buy bought = storePurchase(
                QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 20, 10)});
            // Read after the purchase has raised the stock, so that the difference checked at the
            // end comes from the return alone.
            const double stock = stockOf(QStringLiteral("water"));
            auto *dialog = openDialog(bought);
            QLineEdit *edit = field(dialog, 0);
            QTest::mouseClick(edit, Qt::LeftButton);
            // There must be one expected text for each key, since the loop uses the same index for
            // both. An Arabic-Indic digit is a single QChar, so size() counts keys in that case
            // too.
            ASSERT_EQ(c.shown.size(), c.typed.size());
            for (qsizetype i = 0; i < c.typed.size(); ++i) {
                // The keys go in one at a time because they are accepted or refused one by one,
                // and the text between two keys is part of what is checked.
                typeKeys(edit, c.typed.mid(i, 1));
                EXPECT_EQ(edit->text().toStdString(), c.shown[i].toStdString()) << "key " << i;
            }
            EXPECT_DOUBLE_EQ(dialog->quantity(0), c.stored);
            auto *available = dialog->findChild<QLabel *>(QStringLiteral("availableLabel_0"));
            EXPECT_EQ(available->property("clamped").toBool(), c.clamped);
            if (c.clamped) {
                ASSERT_TRUE(FloatingMessage::current(dialog));
                EXPECT_EQ(FloatingMessage::current(dialog)->text().toStdString(),
                          language == QLatin1String("en") ? "Only 20 of Water left to return" : "المتبقي للإرجاع من مياه: 20 فقط");
            }
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(edit->text().toStdString(), c.settled.toStdString());
            // With a quantity of 0 there is nothing to process and the dialog does not close by
            // itself, so it is closed here before the next case opens its own.
            if (!(c.stored > 0)) {
                EXPECT_FALSE(button(dialog, QStringLiteral("processButton"))->isEnabled());
                closeOverlayDialogs();
                flushDeletes();
                continue;
            }
            QTest::mouseClick(button(dialog, QStringLiteral("processButton")), Qt::LeftButton);
            ASSERT_TRUE(dialog->isClosed());
            const std::vector<Buy> returns = returnsOf(bought);
            ASSERT_EQ(returns.size(), 1u);
            ASSERT_EQ(returns[0].items.size(), 1);
            EXPECT_DOUBLE_EQ(returns[0].items[0].qty, c.stored);
            // A bottle counts as one in the stock, so the stock falls by exactly the quantity
            // typed: 1.26 for "1.26".
            EXPECT_DOUBLE_EQ(stockOf(QStringLiteral("water")), stock - c.stored);
            flushDeletes();
        }
    }
}

// Neither the first key nor any later one, nor switching between a full and a partial
// return, moves the buttons, the mode cards or the quantity fields: growing content
// scrolls inside the list. Both languages, both window sizes.
TEST_F(PurchaseReturnDialogTest, NothingMovesWhileTypingOrSwitchingModes)
{
    openStore();
    const Buy few = storePurchase(
        QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 20, 10, 1.5),
                                 line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 6, 4)});
    // Six lines, bottles and cans in turn with 10 to 15 of each, give the list more to hold than
    // the two lines of `few`.
    QList<BuyItem> manyLines;
    for (int i = 0; i < 6; ++i)
        manyLines.append(line(i % 2 ? QStringLiteral("juice") : QStringLiteral("water"), i % 2 ? QStringLiteral("u-can") : QStringLiteral("u-bottle"),
                              i % 2 ? QStringLiteral("Can") : QStringLiteral("Bottle"), 10 + i, 5));
    const Buy many = storePurchase(QStringLiteral("Delayed"), manyLines);
    // These controls are compared in both modes. The quantity fields and their buttons, added in
    // `fields`, are compared in partial mode alone.
    const QStringList fixed = {QStringLiteral("processButton"), QStringLiteral("cancelButton"), QStringLiteral("closeButton"),
                               QStringLiteral("fullReturnCard"), QStringLiteral("partialReturnCard"),
                               QStringLiteral("returnHeader"), QStringLiteral("returnSummary")};
    const QStringList fields = fixed + QStringList{QStringLiteral("quantityField_0"), QStringLiteral("quantityField_1"),
                                                   QStringLiteral("plusButton_0"), QStringLiteral("minusButton_1")};
    for (const Buy &purchase : {few, many}) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            setLanguage(language);
            for (const QSize &size : kScreenSizes) {
                m_window->resize(size);
                // Gives the event loop time to handle the resize before the dialog is opened and
                // measured.
                QTest::qWait(50);
                const QString where = QStringLiteral("%1 lines %2 %3").arg(purchase.items.size()).arg(language).arg(size.width());
                SCOPED_TRACE(where.toStdString());
                auto *dialog = openDialog(purchase);
                settleDialog(dialog);
                // The places are taken once, after the dialog has settled, and each later check
                // compares with them. Small shifts therefore add up and show, instead of passing
                // one step at a time.
                const DialogPlaces opened = dialogPlaces(dialog, fields);
                // Waits briefly for pending layout, then cuts a copy of the opening places down to
                // the named controls before comparing. Without that cut, a control left out of
                // `names` would be in one set and not in the other. An empty text from movedPlaces
                // means that nothing moved.
                const auto expectStill = [&](const QStringList &names, const char *after) {
                    QTest::qWait(20);
                    DialogPlaces before = opened;
                    for (auto it = before.controls.begin(); it != before.controls.end();)
                        it = names.contains(it.key()) ? std::next(it) : before.controls.erase(it);
                    EXPECT_EQ(movedPlaces(before, dialogPlaces(dialog, names), dialog), "") << after;
                };
                QTest::mouseClick(field(dialog, 0), Qt::LeftButton);
                // On `few` these keys make 1, 15 and then 150, which is more than the 20 left, so
                // the places are also compared when the field is brought down to the limit. On
                // `many` the second key already passes the 10 left.
                for (const QString key : {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0")}) {
                    QTest::keyClicks(field(dialog, 0), key);
                    expectStill(fields, "a key in the first field");
                }
                QTest::mouseClick(field(dialog, 1), Qt::LeftButton);
                QTest::keyClicks(field(dialog, 1), QStringLiteral("2"));
                expectStill(fields, "a key in the second field");
                saveScreenshot(m_window.get(), QStringLiteral("purchase_return_typed_%1_%2_%3").arg(purchase.items.size()).arg(language).arg(size.width()), 0);
                QTest::mouseClick(button(dialog, QStringLiteral("fullReturnCard")), Qt::LeftButton);
                // Stops if the click on the card did not change the mode, since the comparison
                // below would then say nothing about switching.
                ASSERT_TRUE(dialog->isFullReturn());
                expectStill(fixed, "full return");
                saveScreenshot(m_window.get(), QStringLiteral("purchase_return_full_%1_%2_%3").arg(purchase.items.size()).arg(language).arg(size.width()), 0);
                QTest::mouseClick(button(dialog, QStringLiteral("partialReturnCard")), Qt::LeftButton);
                ASSERT_FALSE(dialog->isFullReturn());
                expectStill(fields, "back to partial");
                // Nothing was processed, so the same stored purchase serves the next size and
                // language with all its quantities still available.
                closeOverlayDialogs();
                flushDeletes();
            }
        }
    }
}

// The earlier return goes through the helper and not through the dialog, so what is available has
// to come from the store: 2 bought less 1 returned leaves 1.
TEST_F(PurchaseReturnDialogTest, EarlierReturnsLowerWhatIsAvailable)
{
    openStore();
    const Buy bought = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    BuyItem one = bought.items.first();
    one.qty = 1;
    ASSERT_TRUE(m_service->purchaseHelper().processReturn(false, *bought.id, QStringLiteral("Return to supplier"), {one},
                                                          m_app->user()->id.value_or(QString()), m_app->user()->name));
    // `bought` still says 2 bottles, as the copy in `one` was the line changed. The dialog has to
    // find the return by itself.
    auto *dialog = openDialog(bought);
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_0")), QStringLiteral("Available: 1.0"));
    // A quantity set by code is held to the same limit as a typed one: 2 asked for with 1 left
    // gives 1.
    dialog->updateQuantity(0, 2);
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);
    EXPECT_FALSE(button(dialog, QStringLiteral("plusButton_0"))->isEnabled());
}

// A refusal names its reasons under "Error saving data"; nothing is stored and
// the dialog stays open with what was entered.
TEST_F(PurchaseReturnDialogTest, RefusalShowsTheReasonAndKeepsTheDialog)
{
    // The purchase is dated 91 days back, one day past the limit of 90 that the message names.
    openStore();
    const Buy old = storePurchase(QStringLiteral("Cash"),
                                  {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)},
                                  QDateTime::currentDateTime().addDays(-91));
    auto *dialog = openDialog(old);
    dialog->updateQuantity(0, 1);
    dialog->processReturn();
    EXPECT_FALSE(dialog->isClosed());
    // The refusal must also end the busy state, as the dialog is used again below.
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(m_returned, 0);
    const FloatingMessage *message = FloatingMessage::current(dialog);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Error saving data\nReturn period expired (90 days limit)"));
    EXPECT_TRUE(returnsOf(old).empty());
    EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);

    // Partial mode without a quantity asks for one and stores nothing.
    dialog->updateQuantity(0, 0);
    // Called directly, because the button is disabled while nothing is entered and a click would
    // not get this far.
    dialog->processReturn();
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("Please fill in all required fields"));
}

// A full return needs no quantities: the fields are left empty, and choosing the mode is enough to
// enable the button.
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
    // The box gives back 100 + 15 and the four cans 20, so the return comes to -135 and holds both
    // lines in one document.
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
    // Two bottles at 11.50 and four cans at 3 make the 35 that the two returns have to give back
    // between them.
    ASSERT_DOUBLE_EQ(bought.total, 35);
    BuyItem bottle = bought.items.first();
    bottle.qty = 1;
    ASSERT_TRUE(m_service->purchaseHelper().processReturn(false, *bought.id, QStringLiteral("Return to supplier"), {bottle},
                                                          m_app->user()->id.value_or(QString()), m_app->user()->name));

    // The bottle took back 10.00 and its own tax, 1.50; the untaxed cans keep none.
    auto *dialog = openDialog(bought);
    // One bottle and four cans are left: 10 + 12 = 22 net and 1.50 of tax, so full mode offers
    // 23.50 and not the 35 of the purchase.
    dialog->setFullReturn(true);
    EXPECT_EQ(textOf(dialog, QStringLiteral("subtotalValue")), QStringLiteral("22.00"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("taxValue")), QStringLiteral("1.50"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("23.50"));
    ASSERT_TRUE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    button(dialog, QStringLiteral("processButton"))->click();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(m_returned, 1);
    std::vector<Buy> returns = returnsOf(bought);
    ASSERT_EQ(returns.size(), 2u);
    double returned = 0;
    for (const Buy &r : returns)
        returned += r.total;
    // The first return gave back 11.50 and the second 23.50, so together they undo the purchase
    // without giving back more.
    EXPECT_DOUBLE_EQ(returned, -35);
    flushDeletes();

    // Everything went back: neither mode offers anything.
    dialog = openDialog(bought);
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_0")), QStringLiteral("Available: 0.0"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("availableLabel_1")), QStringLiteral("Available: 0.0"));
    dialog->setFullReturn(true);
    EXPECT_EQ(textOf(dialog, QStringLiteral("totalValue")), QStringLiteral("0.00"));
    EXPECT_FALSE(button(dialog, QStringLiteral("processButton"))->isEnabled());
    // Goes past the disabled button to show that the dialog itself refuses an empty return: it
    // asks for the fields, stays open and stores no third document.
    dialog->processReturn();
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("Please fill in all required fields"));
    EXPECT_EQ(returnsOf(bought).size(), 2u);
}

// On an Arabic screen the dialog's messages, the helper's refusals among them, are Arabic.
TEST_F(PurchaseReturnDialogTest, MessagesReadInArabicOnAnArabicScreen)
{
    openStore();
    // Set before the dialog is opened, so that the dialog is built on an Arabic screen.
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
    // The refused dialog is still open, so it is closed before the next one; the messages read
    // below then belong to the new dialog.
    closeOverlayDialogs();
    flushDeletes();

    const Buy recent = storePurchase(QStringLiteral("Cash"),
                                     {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2, 50, 7.5)});
    dialog = openDialog(recent);
    dialog->updateQuantity(0, 1);
    dialog->processReturn();
    EXPECT_TRUE(dialog->isClosed());
    // The dialog has closed by now, so the message of success is looked up with floatingText() and
    // not on the dialog, as the refusals above are.
    EXPECT_EQ(floatingText(), QStringLiteral("تم الحفظ بنجاح"));
}

// A store made read-only while the dialog is open: "Process Return" says so in the
// program's words and the interface language, with what to do (not "Error saving data"),
// in one message that stays until it is closed (nothing else on the alert stack); nothing
// is stored and the dialog keeps what was entered. Once the store can be written again,
// the same dialog's return is stored.
TEST_F(PurchaseReturnDialogTest, AStoreMadeReadOnlyIsSaidInTheProgramsWordsUntilRead)
{
    openStore();
    // Both rounds share one store, and each buys its own purchase while the store can still be
    // written.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        setLanguage(QString::fromLatin1(language));
        const Buy bought = storePurchase(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"),
                                                                       QStringLiteral("Bottle"), 2, 50, 7.5)});
        auto *dialog = openDialog(bought);
        dialog->updateQuantity(0, 1);
        {
            // Keeps the store read-only until the end of this block. The click after the block
            // then finds it writable with the same dialog still open.
            const UnwritableStore readOnly(m_service->database().path());
            button(dialog, QStringLiteral("processButton"))->click();
            ASSERT_FALSE(dialog->isClosed());
            EXPECT_FALSE(dialog->isBusy());
            // The pointer is kept to compare it again after the wait: the same message must still
            // be current, not a second one shown in its place.
            const FloatingMessage *message = FloatingMessage::current(dialog);
            ASSERT_TRUE(message);
            EXPECT_EQ(message->text(), storeRefusalText(QString::fromLatin1(language)));
            EXPECT_EQ(m_service->alertStack().count(), 0);
            EXPECT_TRUE(returnsOf(bought).empty());
            EXPECT_DOUBLE_EQ(dialog->quantity(0), 1);
            EXPECT_EQ(m_returned, 0);
            // Still there long after a message's time.
            QTest::qWait(FloatingMessage::kLifetimeMs + 500);
            EXPECT_EQ(FloatingMessage::current(dialog), message);
            // Comparing with a std::string compares the characters; two plain char pointers would
            // be compared by address.
            if (language == std::string("en"))
                shootAtScreenSizes(QStringLiteral("purchase-return-read-only-en"), 0);
        }
        // No quantity is entered again. The dialog still holds the 1 from before the refusal,
        // which comes to 50 + 7.50 = 57.50.
        button(dialog, QStringLiteral("processButton"))->click();
        EXPECT_TRUE(dialog->isClosed());
        EXPECT_EQ(m_returned, 1);
        // One return in all shows that the refused attempt left nothing behind that the second one
        // added to.
        ASSERT_EQ(returnsOf(bought).size(), 1u);
        EXPECT_DOUBLE_EQ(returnsOf(bought)[0].total, -57.5);
        // Clears the closed dialog and its message away before the next language opens its own.
        closeOverlayDialogs();
        flushDeletes();
    }
}
