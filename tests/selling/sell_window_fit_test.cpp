#include "sell_fixture.h"
#include "window_fit.h"

#include "screens/selling/add_service_dialog.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/select_item_adds.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/helpers/item_helper.h"
#include "widgets/search_item_dialog.h"
#include "widgets/unit_selection_dialog.h"

#include <gmock/gmock.h>

#include <QFrame>
#include <QLineEdit>

namespace {

class SellWindowFitTest : public SellTest
{
protected:
    // The window at a shop screen's size, its layouts settled.
    void fit(const QSize &size)
    {
        m_window->resize(size);
        QApplication::processEvents();
    }

    // Every visible button of the window lies whole inside it; a picture when asked.
    void expectButtonsInside(const QString &what)
    {
        QTest::qWait(50);
        const QString name = QStringLiteral("fit_%1_%2_%3").arg(what, m_language).arg(m_window->width());
        EXPECT_THAT(primaryButtonsOutsideWindow(m_window.get()), ::testing::IsEmpty()) << name.toStdString();
        saveScreenshot(m_window.get(), name);
    }

    template<typename T>
    T *opened()
    {
        T *dialog = openOverlayDialog<T>();
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            EXPECT_TRUE(eventually([dialog] { return dialog->card()->isVisible() && dialog->card()->height() > 0; }));
        return dialog;
    }

    void close()
    {
        closeOverlayDialogs();
        flushDeletes();
    }

    QString m_language;
};

const QSize kSizes[] = {QSize(1366, 768), QSize(1024, 768)};

} // namespace

// The selling screen and each of its dialogs at 1366 x 768 and 1024 x 768, in both
// languages: every button in sight, whole.
TEST_F(SellWindowFitTest, EveryDialogKeepsItsButtonsInsideAShopScreen)
{
    openSell();
    for (int i = 0; i < 12; ++i)
        scan(QStringLiteral("333"));
    scan(QStringLiteral("111"));
    const Item water = *m_service->itemHelper().findItemById(QStringLiteral("water"));
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        m_language = language;
        setLanguage(language);
        for (const QSize &size : kSizes) {
            fit(size);
            const quint64 key = lines().front().lineKey;
            expectButtonsInside(QStringLiteral("screen"));
            screen()->addItemToActiveTab(water);
            opened<UnitSelectionDialog>();
            expectButtonsInside(QStringLiteral("unit"));
            close();
            screen()->searchAndAddItem();
            opened<SearchItemDialog>();
            expectButtonsInside(QStringLiteral("search_item"));
            close();
            screen()->searchAndAddService();
            opened<SearchServiceDialog>();
            expectButtonsInside(QStringLiteral("search_service"));
            close();
            screen()->addService(wash);
            auto *service = opened<AddServiceDialog>();
            service->priceField()->setFocus();
            expectButtonsInside(QStringLiteral("service"));
            close();
            screen()->changeItemDiscount(key);
            opened<ItemDiscountDialog>();
            expectButtonsInside(QStringLiteral("discount"));
            close();
            screen()->manageItemAdditives(key);
            opened<SelectItemAdds>();
            expectButtonsInside(QStringLiteral("addons"));
            close();
            screen()->linesTable()->showPriceOptionsDialog(key);
            expectButtonsInside(QStringLiteral("price_options"));
            close();
            for (const char *type : {"Cash", "Dual"}) {
                (new SellActionDialog(QString::fromLatin1(type), 230, *m_app, screen()))->open();
                opened<SellActionDialog>();
                expectButtonsInside(QStringLiteral("payment_") + QString::fromLatin1(type));
                close();
            }
            (new SellPrintActionDialog(*m_app, screen()))->open();
            opened<SellPrintActionDialog>();
            expectButtonsInside(QStringLiteral("print_choice"));
            close();
            (new PricePreviewListDialog(*m_app, screen()))->open();
            opened<PricePreviewListDialog>();
            expectButtonsInside(QStringLiteral("quotations"));
            close();
        }
    }
}

// A dialog whose content grows while one works in it (a message, the keypad) keeps its
// top-left corner where it opened: nothing moves under the pointer.
TEST_F(SellWindowFitTest, DialogsStayWhereTheyOpenedWhileTheirContentGrows)
{
    openSell();
    scan(QStringLiteral("111"));
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    fit(kSizes[0]);
    const auto watch = [](OverlayDialog *dialog, const std::function<void()> &grow, const char *what) {
        ASSERT_NE(dialog, nullptr) << what;
        QFrame *card = dialog->card();
        ASSERT_TRUE(eventually([card] { return card->isVisible(); }));
        QTest::qWait(50);
        const QRect before = card->geometry();
        grow();
        ASSERT_TRUE(eventually([card, before] { return card->height() != before.height(); })) << what << " grew";
        QTest::qWait(50);
        EXPECT_EQ(card->geometry().topLeft(), before.topLeft()) << what;
    };

    screen()->changeItemDiscount(lines().front().lineKey);
    auto *discount = openOverlayDialog<ItemDiscountDialog>();
    watch(discount, [discount] {
        // More than the line allows: "Discount Exceeds Maximum" appears.
        discount->amountField()->setText(QStringLiteral("99999"));
    }, "line discount");
    close();

    screen()->addService(wash);
    auto *service = openOverlayDialog<AddServiceDialog>();
    // The keypad under the price goes once another field has the focus.
    watch(service, [service] { service->quantityField()->setFocus(); }, "service entry");
    close();

    auto *dual = new SellActionDialog(QStringLiteral("Dual"), 230, *m_app, screen());
    dual->open();
    watch(dual, [dual] { dual->submit(false); }, "Dual payment");
    close();
}
