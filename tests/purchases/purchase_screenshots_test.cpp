/*
 * Drives the purchase screens through fixed states and saves a picture of each, with a few
 * assertions that the states were reached. Both tests first store purchases through the fixture,
 * then open lists and dialogs over them. One works on the purchases list, its return dialog, date
 * range and search; the other on the dialogs of the buy screen and a return dialog built directly.
 * Dialogs are closed between pictures, because openOverlayDialog finds them by type and a leftover
 * one could be taken for the next.
 */
#include "purchase_screens_fixture.h"
#include "screenshots.h"

#include "screens/purchases/buy_screen.h"
#include "screens/purchases/purchase_return_dialog.h"
#include "services/database_service.h"
#include "services/helpers/purchase_helper.h"
#include "widgets/search_item_dialog.h"
#include "widgets/unit_selection_dialog.h"
#include "widgets/date_range_picker.h"
#include "widgets/document_list.h"


namespace {
using PurchaseScreenshotsTest = PurchaseScreensTest;
} // namespace

// Pictures for looking at the screens (SARVO_SCREENSHOTS=folder); without the variable
// it only walks them in both languages.
TEST_F(PurchaseScreenshotsTest, ListReturnAndRangeInBothLanguages)
{
    openStore();
    const QStringList types = {"Cash", "E-Payment", "Dual", "Delayed"};
    // Eight purchases, one per day going back from today, use each payment type twice. Water runs
    // from 2 to 9 units, and i = 0, 3 and 6 add a juice line.
    for (int i = 0; i < 8; ++i) {
        QList<BuyItem> lines = {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2 + i, 50, 7.5)};
        if (i % 3 == 0)
            lines.append(line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 4, 5));
        storePurchase(types[i % 4], lines, QDateTime::currentDateTime().addDays(-i));
    }
    openPurchases();
    // Full return is switched off before a single line's quantity is set to 2.
    screen()->openReturn(screen()->documents()[1])->setFullReturn(false);
    auto *dialog = openOverlayDialog<PurchaseReturnDialog>();
    ASSERT_TRUE(dialog);
    dialog->updateQuantity(0, 2);
    closeOverlayDialogs();
    saveScreenshot(m_window.get(), QStringLiteral("purchases_en"), 700);
    screen()->openReturn(screen()->documents()[0]);
    openOverlayDialog<PurchaseReturnDialog>()->updateQuantity(0, 1);
    saveScreenshot(m_window.get(), QStringLiteral("purchase_return_en"), 700);
    // The dialog stays open across the switch, so the same return is pictured in both languages.
    setLanguage(QStringLiteral("ar"));
    saveScreenshot(m_window.get(), QStringLiteral("purchase_return_ar"), 700);
    closeOverlayDialogs();
    saveScreenshot(m_window.get(), QStringLiteral("purchases_ar"), 700);
    DateRangePicker *picker = list()->selectDateRange();
    // Two picks make a range, from 5 to 2 days ago; the purchases stored with i = 2 to 5 carry
    // those days.
    picker->pickDay(QDate::currentDate().addDays(-5));
    picker->pickDay(QDate::currentDate().addDays(-2));
    saveScreenshot(m_window.get(), QStringLiteral("date_range_ar"), 700);
    picker->save();
    ASSERT_TRUE(listSettles(list()));
    setLanguage(QStringLiteral("en"));
    list()->selectDateRange();
    saveScreenshot(m_window.get(), QStringLiteral("date_range_en"), 700);
    closeOverlayDialogs();
    list()->searchField()->setText(QStringLiteral("nothing"));
    ASSERT_TRUE(listSettles(list()));
    saveScreenshot(m_window.get(), QStringLiteral("purchases_empty_en"), 700);
    EXPECT_EQ(list()->total(), 0);
}

// The buying side's item search and unit choice, and a full return of what earlier
// returns left, at both window sizes in both languages (SARVO_SCREENSHOTS=folder).
TEST_F(PurchaseScreenshotsTest, BuyingDialogsAndTheRestOfAPurchase)
{
    openStore();
    Database &db = m_service->database();
    db.execute("UPDATE item_units SET purchasePrice = 4, price = 6 WHERE id = 'u-bottle'");
    db.execute("UPDATE item_units SET purchasePrice = 38, price = 55 WHERE id = 'u-box'");
    db.execute("UPDATE item_units SET purchasePrice = 3, price = 5 WHERE id = 'u-can'");
    db.execute("UPDATE items SET nameEn = 'Water' WHERE id = 'water'");
    const Buy bought = storePurchase(
        QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 5, 4),
                                 line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 5, 3)});
    // A copy of the stored water line with its quantity cut to 2 makes a partial return, leaving 3
    // bottles and 5 cans for the return dialog below.
    BuyItem some = bought.items.first();
    some.qty = 2;
    ASSERT_TRUE(m_service->purchaseHelper().processReturn(false, *bought.id, PurchaseReturnDialog::kReason, {some},
                                                          m_app->user()->id.value_or(QString()), m_app->user()->name));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        // Each pass starts again from the home screen, so the buy screen of the first language is
        // not left under the second.
        m_router->clearAndOpen(QStringLiteral("/home"));
        ASSERT_TRUE(m_router->push(QStringLiteral("/buy")));
        auto *buy = qobject_cast<BuyScreen *>(m_router->top());
        ASSERT_TRUE(buy);
        buy->searchAndAddItem();
        auto *search = openOverlayDialog<SearchItemDialog>();
        ASSERT_TRUE(search);
        shootAtScreenSizes(QStringLiteral("buy_search_") + language, 700);
        // Water is picked wherever it is listed, first or second, because it has two units and so
        // brings up the unit choice; juice has one.
        search->selectItem(search->shownItems()[0].id == QStringLiteral("water") ? 0 : 1);
        ASSERT_TRUE(eventually([] { return openOverlayDialog<UnitSelectionDialog>() != nullptr; }));
        shootAtScreenSizes(QStringLiteral("buy_units_") + language, 700);
        closeOverlayDialogs();
        flushDeletes();

        // The purchase passed in was read before the partial return and still says 5 and 5, so
        // what came back has to be found through the service.
        auto *dialog = new PurchaseReturnDialog(bought, *m_service, {}, m_window.get());
        dialog->open();
        dialog->setFullReturn(true);
        shootAtScreenSizes(QStringLiteral("purchase_return_rest_") + language, 700);
        closeOverlayDialogs();
        flushDeletes();
    }
}
