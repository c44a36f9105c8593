#include "sales_screens_fixture.h"
#include "sell_fixture.h"
#include "screenshots.h"

#include "screens/sales/sale_return_dialog.h"
#include "screens/selling/add_service_dialog.h"
#include "screens/selling/select_item_adds.h"
#include "screens/selling/sell_action_dialog.h"
#include "services/helpers/item_helper.h"
#include "widgets/card_effect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << p.x() << "," << p.y();
}

// A dialog keeps its place while the cashier works in it: its card's top-left corner and
// the controls named stay where they were when it had opened, whatever its content shows
// after an entry (a message, summary rows, a row of costs); what no longer fits scrolls.
// Checked on the shop's two screen sizes in both languages.

namespace {

const QSize kScreens[] = {QSize(1366, 768), QSize(1024, 768)};

// Where the card and the named controls of an open dialog lie in its window.
struct Places
{
    QRect card;
    QMap<QString, QRect> controls;
};

Places placesOf(OverlayDialog *dialog, const QStringList &names)
{
    Places places;
    places.card = dialog->card()->geometry();
    for (const QString &name : names) {
        const QWidget *control = dialog->findChild<QWidget *>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        if (control)
            places.controls.insert(name, QRect(control->mapTo(dialog, QPoint(0, 0)), control->size()));
    }
    return places;
}

// Waits for the dialog's opening animation and for its layout to settle.
void settle(OverlayDialog *dialog)
{
    EXPECT_TRUE(eventually([dialog] { return dialog->cardEffect()->opacity() == 1.0 && dialog->cardEffect()->scale() == 1.0; }));
    QTest::qWait(50);
}

// The card keeps its top-left corner and each control its rectangle; the card stays
// inside the window.
// A picture of the dialog's window when asked for (SARVO_SCREENSHOTS).
void shoot(OverlayDialog *dialog, const std::string &where)
{
    saveScreenshot(dialog->parentWidget()->window(), QString::fromStdString("geometry " + where).replace(QLatin1Char(' '), QLatin1Char('_')));
}

void expectKept(const Places &before, const Places &after, OverlayDialog *dialog, const std::string &where)
{
    EXPECT_EQ(after.card.topLeft(), before.card.topLeft()) << where;
    for (auto it = before.controls.cbegin(); it != before.controls.cend(); ++it)
        EXPECT_EQ(after.controls.value(it.key()), it.value()) << where << " " << it.key().toStdString();
    EXPECT_TRUE(dialog->rect().contains(after.card)) << where;
}

std::string whereOf(const char *dialog, const QSize &screen, const QString &language)
{
    return std::string(dialog) + " " + std::to_string(screen.width()) + " " + language.toStdString();
}

} // namespace

class SellDialogGeometryTest : public SellTest
{
};

class ReturnDialogGeometryTest : public SalesScreensTest
{
};

// Typing the service's price brings its subtotal and tax to the summary: "Add to Order"
// stays under the pointer.
TEST_F(SellDialogGeometryTest, TheServiceEntryKeepsItsPlaceWhileThePriceIsTyped)
{
    openSell();
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kScreens) {
            m_window->resize(size);
            QTest::qWait(50);
            const std::string where = whereOf("service", size, language);
            screen()->addService(wash);
            auto *dialog = openOverlayDialog<AddServiceDialog>();
            ASSERT_NE(dialog, nullptr);
            settle(dialog);
            ASSERT_TRUE(eventually([&] { return dialog->priceField()->hasFocus(); }));
            QTest::qWait(50);
            const QStringList names = {QStringLiteral("addButton"), QStringLiteral("cancelButton"),
                                       QStringLiteral("serviceKeypad")};
            const Places opened = placesOf(dialog, names);
            QTest::keyClicks(dialog->priceField(), QStringLiteral("115"));
            QTest::qWait(50);
            ASSERT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("addButton"))->isEnabled()) << where;
            expectKept(opened, placesOf(dialog, names), dialog, where);
            shoot(dialog, where);
            // The keypad whole, never squeezed by the window's height.
            const QWidget *keypad = dialog->findChild<QWidget *>(QStringLiteral("serviceKeypad"));
            EXPECT_TRUE(keypad->isVisible()) << where;
            EXPECT_GE(keypad->height(), keypad->sizeHint().height()) << where;
            closeOverlayDialogs();
            flushDeletes();
        }
    }
}

// "Incorrect Amount" under the cash part of a split payment: the keypad and Save stay.
TEST_F(SellDialogGeometryTest, TheSplitPaymentKeepsItsKeypadAndSaveWhenTheAmountIsRefused)
{
    openSell();
    m_app->addQuick(QStringLiteral("50"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kScreens) {
            m_window->resize(size);
            QTest::qWait(50);
            const std::string where = whereOf("dual", size, language);
            auto *dialog = new SellActionDialog(QStringLiteral("Dual"), 230, *m_app, m_window.get());
            dialog->open();
            settle(dialog);
            const QStringList names = {QStringLiteral("keyPad"), QStringLiteral("saveButton"), QStringLiteral("printButton"),
                                       QStringLiteral("amountField")};
            const Places opened = placesOf(dialog, names);
            dialog->submit(false); // the whole total in cash: no deposit left
            QTest::qWait(50);
            const auto *error = dialog->findChild<QLabel *>(QStringLiteral("amountError"));
            ASSERT_TRUE(error->isVisible()) << where;
            EXPECT_EQ(error->text(), language == QLatin1String("en") ? QStringLiteral("Incorrect Amount")
                                                                       : QStringLiteral("مبلغ غير صحيح"));
            EXPECT_FALSE(dialog->isClosed());
            expectKept(opened, placesOf(dialog, names), dialog, where);
            shoot(dialog, where);
            closeOverlayDialogs();
            flushDeletes();
        }
    }
}

// The first add-on picked brings the row of their cost: "Done" stays where it was.
TEST_F(SellDialogGeometryTest, TheAddOnSheetKeepsItsButtonsAfterThePicks)
{
    openSell();
    scan(QStringLiteral("111"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kScreens) {
            m_window->resize(size);
            QTest::qWait(50);
            const std::string where = whereOf("add-ons", size, language);
            screen()->manageItemAdditives(lines().front().lineKey);
            auto *dialog = openOverlayDialog<SelectItemAdds>();
            ASSERT_NE(dialog, nullptr);
            settle(dialog);
            const QStringList names = {QStringLiteral("doneButton"), QStringLiteral("clearAllButton")};
            const Places opened = placesOf(dialog, names);
            dialog->toggleSelection(QStringLiteral("cheese"));
            QTest::qWait(50);
            expectKept(opened, placesOf(dialog, names), dialog, where);
            shoot(dialog, where);
            dialog->toggleSelection(QStringLiteral("sauce"));
            dialog->toggleSelection(QStringLiteral("cheese"));
            dialog->toggleSelection(QStringLiteral("sauce"));
            QTest::qWait(50);
            expectKept(opened, placesOf(dialog, names), dialog, where + " all taken off");
            closeOverlayDialogs();
            flushDeletes();
        }
    }
}

// A quantity typed into a return brings its summary: the dialog's top and its buttons stay.
TEST_F(ReturnDialogGeometryTest, TheReturnDialogKeepsItsTopAndButtonsWhileQuantitiesAreTyped)
{
    openStore();
    // One sale as tall as the window, one that opens shorter than it.
    const Sell sales[] = {
        storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 3, 10, 1.5),
                                           line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 5, 0, 1),
                                           line(QStringLiteral("water"), QStringLiteral("u-box"), 1, 100, 15)}),
        storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 1, 20, 3, 2.61),
                                           line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 10, 1.5)}),
        storeSale(QStringLiteral("Cash"), {line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 10, 1.5)})};
    for (const Sell &sale : sales) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            setLanguage(language);
            for (const QSize &size : kScreens) {
                m_window->resize(size);
                QTest::qWait(50);
                const std::string where = whereOf("return", size, language) + " " + std::to_string(sale.items.size());
                auto *dialog = new SaleReturnDialog(sale, *m_service, m_window.get());
                dialog->open();
                const QPoint first = dialog->card()->pos();
                settle(dialog);
                EXPECT_EQ(dialog->card()->pos(), first) << where << ": the card stays where it opened";
                const QStringList names = {QStringLiteral("processButton"), QStringLiteral("cancelButton")};
                const Places opened = placesOf(dialog, names);
                QTest::keyClicks(dialog->quantityField(dialog->entryCount() - 1), QStringLiteral("1"));
                QTest::qWait(50);
                expectKept(opened, placesOf(dialog, names), dialog, where);
                QTest::keyClicks(dialog->quantityField(0), QStringLiteral("1"));
                QTest::qWait(50);
                expectKept(opened, placesOf(dialog, names), dialog, where + " first line too");
                shoot(dialog, where);
                QTest::mouseClick(dialog->fullReturnSwitch(), Qt::LeftButton);
                QTest::qWait(50);
                ASSERT_TRUE(dialog->isFullReturn());
                expectKept(opened, placesOf(dialog, names), dialog, where + " full return");
                closeOverlayDialogs();
                flushDeletes();
            }
        }
    }
}
