/*
 * Drives the selling screen and its dialogs through fixed states and hands each state to
 * saveScreenshot(). One test varies layout, language and open tabs; the other opens a dialog,
 * pictures it and closes it before the next. The sale lines come from real scans, so the pictures
 * show what the screen itself built from the seeded catalog.
 */
#include "sell_fixture.h"
#include "screenshots.h"

#include "l10n/s.h"
#include "screens/selling/add_service_dialog.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/select_item_adds.h"
#include "services/helpers/item_helper.h"
#include "test_support.h"
#include "widgets/search_item_dialog.h"
#include "widgets/unit_selection_dialog.h"

#include <QLineEdit>

namespace {
using SellScreenshotsTest = SellTest;
} // namespace

// Pictures for looking at the screen (SARVO_SCREENSHOTS=folder); without the variable
// it only walks the screen in both languages.
TEST_F(SellScreenshotsTest, BothLanguagesAndLayouts)
{
    openSell();
    scan(QStringLiteral("111"));
    scan(QStringLiteral("111"));
    scan(QStringLiteral("222"));
    scan(QStringLiteral("333"));
    // Scans of the same code gather on one line, so the four scans leave three lines and index 2
    // is the last.
    screen()->applyAdditive(lines()[2].lineKey, QStringLiteral("cheese"), +1);
    // lines() answers a copy, so a change made on it directly would be lost. The edited line is
    // put back into a full list, which then replaces the tab's items.
    SellItem discounted = lines()[1];
    discounted.discount = 10;
    QList<SellItem> all = lines();
    all[1] = discounted;
    m_tabs->updateActiveTabItems(all);
    m_tabs->createTab();
    // Brings the filled tab to the front again, with the empty second one still open beside it.
    m_tabs->switchToTab(0);
    saveScreenshot(m_window.get(), QStringLiteral("sell_en"), 450, screenshotFolder(), kScreenSizes);
    setLanguage(QStringLiteral("ar"));
    saveScreenshot(m_window.get(), QStringLiteral("sell_ar"), 450, screenshotFolder(), kScreenSizes);
    m_app->setIsCategorized(true);
    saveScreenshot(m_window.get(), QStringLiteral("sell_categorized_ar"));
    setLanguage(QStringLiteral("en"));
    saveScreenshot(m_window.get(), QStringLiteral("sell_categorized_en"));
    m_tabs->closeTab(0);
    // The remaining tab has moved up to index 0, so the same index closes it as well.
    m_tabs->closeTab(0);
    saveScreenshot(m_window.get(), QStringLiteral("sell_no_tab_en"));
    EXPECT_FALSE(m_tabs->hasActiveTabs());
}

// Each dialog of the screen, in both languages.
TEST_F(SellScreenshotsTest, Dialogs)
{
    openSell();
    scan(QStringLiteral("111"));
    scan(QStringLiteral("111"));
    const Item water = *m_service->itemHelper().findItemById(QStringLiteral("water"));
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        // The dialogs below find their line by this key, not by its row.
        const quint64 key = lines().front().lineKey;
        const QString suffix = QLatin1Char('_') + language;
        // Water has two units, bottle and box, so there is a choice to show.
        screen()->addItemToActiveTab(water);
        ASSERT_NE(openOverlayDialog<UnitSelectionDialog>(), nullptr);
        saveScreenshot(m_window.get(), QStringLiteral("dialog_unit") + suffix);
        closeOverlayDialogs();
        // Closing and flushing go together, so that the next lookup by type does not meet an
        // earlier dialog.
        flushDeletes();
        screen()->searchAndAddItem();
        auto *search = openOverlayDialog<SearchItemDialog>();
        ASSERT_NE(search, nullptr);
        search->searchField()->setText(QStringLiteral("DRINK"));
        // setText() does not emit textEdited, so the signal is sent by hand as if the cashier had
        // typed.
        Q_EMIT search->searchField()->textEdited(QStringLiteral("DRINK"));
        search->performSearch();
        saveScreenshot(m_window.get(), QStringLiteral("dialog_search_item") + suffix);
        closeOverlayDialogs();
        flushDeletes();
        screen()->searchAndAddService();
        ASSERT_NE(openOverlayDialog<SearchServiceDialog>(), nullptr);
        saveScreenshot(m_window.get(), QStringLiteral("dialog_search_service") + suffix);
        closeOverlayDialogs();
        flushDeletes();
        screen()->addService(wash);
        auto *service = openOverlayDialog<AddServiceDialog>();
        ASSERT_NE(service, nullptr);
        service->priceField()->setText(QStringLiteral("115"));
        // The keypad belongs to the focused price field, so the focus is what brings it into the
        // picture.
        service->priceField()->setFocus();
        saveScreenshot(m_window.get(), QStringLiteral("dialog_service") + suffix);
        closeOverlayDialogs();
        flushDeletes();
        screen()->changeItemDiscount(key);
        auto *discount = openOverlayDialog<ItemDiscountDialog>();
        ASSERT_NE(discount, nullptr);
        discount->amountField()->setText(QStringLiteral("20"));
        saveScreenshot(m_window.get(), QStringLiteral("dialog_discount") + suffix);
        closeOverlayDialogs();
        flushDeletes();
        screen()->manageItemAdditives(key);
        auto *adds = openOverlayDialog<SelectItemAdds>();
        ASSERT_NE(adds, nullptr);
        adds->toggleSelection(QStringLiteral("cheese"));
        saveScreenshot(m_window.get(), QStringLiteral("dialog_addons") + suffix);
        closeOverlayDialogs();
        flushDeletes();
        screen()->linesTable()->showPriceOptionsDialog(key);
        saveScreenshot(m_window.get(), QStringLiteral("dialog_price_options") + suffix);
        closeOverlayDialogs();
        flushDeletes();
    }
}
