/*
 * Measures the selling screen as laid out at two shop window sizes, mostly in both English and
 * Arabic. The tests bring the screen to a state, let events and short waits settle the layout,
 * then compare widget rectangles, column widths or grabbed pixels with the room they should have.
 * Rectangles are mapped to a common ancestor before they are compared. Pictures are saved along
 * the way, but the verdict comes from the measurements. Most checks inside the loops are EXPECTs,
 * so one bad size or language does not hide the others.
 */
#include "sell_fixture.h"
#include "screenshots.h"
#include "window_fit.h"

#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/add_service_dialog.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/select_item_adds.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/item_helper.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/floating_message.h"
#include "widgets/message_strip.h"
#include "widgets/search_item_dialog.h"
#include "widgets/unit_selection_dialog.h"

#include <gmock/gmock.h>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {

class SellWindowFitTest : public SellTest
{
protected:
    // The window at a shop screen's size, its layouts settled.
    void fit(const QSize &size)
    {
        m_window->resize(size);
        // The resize reaches child layouts through events; measuring before they are handled would
        // read the old geometry.
        QApplication::processEvents();
    }

    // Every visible button of the window lies whole inside it; a picture when asked.
    void expectButtonsInside(const QString &what)
    {
        QTest::qWait(50);
        // The two-argument arg() fills %1 and %2 in one go and the width then takes %3, as in
        // "fit_payment_Cash_en_1366".
        const QString name = QStringLiteral("fit_%1_%2_%3").arg(what, m_language).arg(m_window->width());
        // EXPECT rather than ASSERT: the picture below is still saved when a button sticks out,
        // and the walk goes on.
        EXPECT_THAT(primaryButtonsOutsideWindow(m_window.get()), ::testing::IsEmpty()) << name.toStdString();
        saveScreenshot(m_window.get(), name);
    }

    // Waits for a dialog of type T and then for its card to be visible with a real height, since
    // buttons measured earlier would not have their final place. Records a failure and answers
    // null when no such dialog opens.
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

    // Only labels the pictures and failures of expectButtonsInside(); setLanguage() does the
    // switching, so the two are set together.
    QString m_language;
};

// Both share a height and differ in width. The first, wider one is also the size used where a
// single size is enough.
const QSize kSizes[] = {QSize(1366, 768), QSize(1024, 768)};

} // namespace

// The selling screen and each of its dialogs at 1366 x 768 and 1024 x 768, in both
// languages: every button in sight, whole.
TEST_F(SellWindowFitTest, EveryDialogKeepsItsButtonsInsideAShopScreen)
{
    openSell();
    // The twelve scans gather on one line; with the bottle below the tab holds two lines.
    for (int i = 0; i < 12; ++i)
        scan(QStringLiteral("333"));
    scan(QStringLiteral("111"));
    // Dereferenced unchecked: openSell() has seeded both items, and the copies serve every pass.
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
            // This dialog is not looked up by type; the wait inside expectButtonsInside() gives it
            // time to appear.
            expectButtonsInside(QStringLiteral("price_options"));
            close();
            // Both types use the same dialog class, so close() has to run within the loop:
            // otherwise the lookup for "Dual" could meet the "Cash" dialog.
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

// A dialog whose content changes while one works in it (a message, the keypad going)
// keeps its place and its size: nothing moves under the pointer.
TEST_F(SellWindowFitTest, DialogsStayWhereTheyOpenedWhileTheirContentGrows)
{
    openSell();
    scan(QStringLiteral("111"));
    const Item wash = *m_service->itemHelper().findItemById(QStringLiteral("wash"));
    fit(kSizes[0]);
    // Records the card's rectangle, runs the change and compares. A failed ASSERT leaves only the
    // lambda, so the remaining dialogs are still tried.
    const auto watch = [](OverlayDialog *dialog, const std::function<void()> &grow, const char *what) {
        ASSERT_NE(dialog, nullptr) << what;
        QFrame *card = dialog->card();
        ASSERT_TRUE(eventually([card] { return card->isVisible(); }));
        // The place is recorded only after this pause, so that movement from opening is not taken
        // for a shift caused by the change.
        QTest::qWait(50);
        const QRect before = card->geometry();
        grow();
        // Gives the message or the keypad's removal time to reach the layout. The comparison is
        // exact, so a shift of one pixel fails.
        QTest::qWait(100);
        // The message or the keypad's going takes no room from the card's place: it keeps
        // its corner and its size.
        EXPECT_EQ(card->geometry(), before) << what;
    };

    screen()->changeItemDiscount(lines().front().lineKey);
    auto *discount = openOverlayDialog<ItemDiscountDialog>();
    // watch() tests the pointer before it runs the lambda, so a dialog that did not open fails
    // there and is never dereferenced. The line is one bottle at 115.00, far below the amount
    // entered.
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
    // Submitted with the fields as the dialog opened them; the test enters no amounts.
    watch(dual, [dual] { dual->submit(false); }, "Dual payment");
    close();
}

namespace {
// A widget's rectangle in its window.
QRect inWindow(const QWidget *widget)
{
    // Widgets under different parents each have their own coordinates; mapped to the window, their
    // rectangles can be intersected and contained.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}
} // namespace

// Beside the category grid, on both shop screens and in both languages, the lines table
// shows its headings whole ("Quantity", not "Quantit") and a five-digit total inside its
// own column: at the borders between the figure columns only the row's ground shows.
TEST_F(SellWindowFitTest, TheLinesTableShowsHeadingsAndFiveDigitTotalsWholeBesideTheCategoryGrid)
{
    openSell();
    m_app->setIsCategorized(true);
    ASSERT_TRUE(eventually([this] { return screen()->categorizedLayout() != nullptr; }));
    for (int i = 0; i < 12; ++i)
        scan(QStringLiteral("222")); // 12 boxes of 1,150.00 with 15 % tax: 15,870.00
    // Repeated scans raise the quantity of one line, so row 0 below is the only row and carries
    // the five-digit total.
    ASSERT_EQ(lines().size(), 1);
    // Fetched only once the categorized layout stands, so that it is the table shown beside the
    // grid.
    InvoiceLinesTable *table = screen()->linesTable();
    const int figures[] = {InvoiceLinesModel::Quantity, InvoiceLinesModel::Price, InvoiceLinesModel::Total};
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        m_language = language;
        setLanguage(language);
        for (const QSize &size : kSizes) {
            fit(size);
            QTest::qWait(50);
            const std::string where = language.toStdString() + " " + std::to_string(size.width());
            saveScreenshot(m_window.get(), QStringLiteral("lines_grid_%1_%2").arg(language).arg(size.width()));
            for (const int column : figures) {
                // The size hint is the width the heading asks for in the current language; a
                // narrower column would cut it.
                EXPECT_GE(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column))
                    << where << ": heading " << table->linesModel()->headerData(column, Qt::Horizontal).toString().toStdString();
            }
            // Grabbed from the viewport because visualRect() and columnViewportPosition() answer
            // viewport coordinates. They serve as pixel positions as long as the picture has one
            // pixel per logical unit.
            const QImage picture = table->viewport()->grab().toImage();
            const QRect row = table->visualRect(table->linesModel()->index(0, InvoiceLinesModel::Total));
            // The row's ground colour, taken one pixel below its top edge, where the figures do
            // not reach.
            const QColor ground = picture.pixelColor(row.center().x(), row.top() + 1);
            // Two borders are checked: Quantity to Price and Price to Total. Left to right, a
            // column starts at its viewport position; right to left it starts at its other edge.
            // With position 300 and width 90 the border is x = 300 in English and 300 + 89 = 389
            // in Arabic.
            for (const int column : {InvoiceLinesModel::Price, InvoiceLinesModel::Total}) {
                // The border on the start side of the column, where the previous one ends.
                const int border = table->columnViewportPosition(column)
                                   + (table->isRightToLeft() ? table->columnWidth(column) - 1 : 0);
                int inked = 0;
                // Leaves out the row's first and last pixel lines, where a separator would be
                // counted as text.
                for (int y = row.top() + 1; y < row.bottom(); ++y) {
                    const QColor pixel = picture.pixelColor(border, y);
                    // Lightness runs from 0 to 255. On a ground of 250, a pixel of 215 differs by
                    // 35 and is let through as shading, while one of 200 differs by 50 and counts
                    // as ink.
                    inked += qAbs(pixel.lightness() - ground.lightness()) > 40 ? 1 : 0;
                }
                EXPECT_EQ(inked, 0) << where << ": text across the border of column " << column;
            }
        }
    }
    m_app->setIsCategorized(false);
}

// The message that confirms a sale ("Saved successfully") stands in the window's message
// strip, clear of the checkout bar (Cash / Deposit / Dual), the totals and the customer
// row, the controls the cashier reaches for next.
TEST_F(SellWindowFitTest, TheSavedMessageKeepsClearOfTheCheckoutBar)
{
    openSell();
    EnhancedSalesExtension::initDeviceData(*m_service);
    // Written straight to the column, without the stock movements adjustStock() makes, as this
    // test looks only at the message. Two languages at two sizes sell four cans, well within 100.
    m_service->database().execute("UPDATE items SET qty = 100");
    InvoiceOptionsDetails options = m_app->invoiceOptions();
    // Fast-sell mode skips the payment dialog, so processTransaction() below needs no further
    // click.
    options.fastSellMode = true;
    m_app->setInvoiceOptions(options);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kSizes) {
            fit(size);
            const std::string where = language.toStdString() + " " + std::to_string(size.width());
            scan(QStringLiteral("333"));
            screen()->processTransaction(QStringLiteral("Cash"));
            FloatingMessage *message = nullptr;
            // The condition also stores the pointer, so the message found by the last poll is the
            // one measured. On a timeout the alerts are printed, as they may tell why the sale did
            // not go through.
            ASSERT_TRUE(eventually([&] { return (message = FloatingMessage::current(screen())) != nullptr; }))
                << where << " " << alertTexts().join(QLatin1Char('|')).toStdString();
            // Another kind of message could be the current one; measuring it would say nothing
            // about the confirmation.
            ASSERT_EQ(message->kind(), FloatingMessage::Kind::Success) << where;
            QTest::qWait(50);
            saveScreenshot(m_window.get(), QStringLiteral("saved_message_%1_%2").arg(language).arg(size.width()));
            const QRect shown = inWindow(message);
            EXPECT_TRUE(m_window->rect().contains(shown)) << where;
            EXPECT_TRUE(inWindow(MessageStrip::of(screen())).contains(shown)) << where;
            EXPECT_FALSE(shown.intersects(inWindow(screen()->actionButtons()))) << where << ": over the checkout bar";
            for (const char *name : {"summaryBox", "customerRow"}) {
                const QWidget *kept = screen()->findChild<QWidget *>(QString::fromLatin1(name));
                ASSERT_NE(kept, nullptr) << name;
                EXPECT_FALSE(shown.intersects(inWindow(kept))) << where << ": over " << name;
            }
            // Removed before the next pass, or current() could answer this message at once and the
            // next sale would be judged by an old one. The flush carries out the deferred
            // deletion.
            message->deleteLater();
            flushDeletes();
        }
    }
}

// The customer suggestions at both shop sizes and in both languages: each row is as tall
// as its two lines (the name, then the phone or tax number) and holds them one under the
// other, whole.
TEST_F(SellWindowFitTest, CustomerSuggestionRowsHoldTheirTwoLines)
{
    openSell();
    // The parent group, number 125 under 12. The customers below start as copies of it and keep
    // its type "debtor", while their parentNo "125" places them inside it.
    Account group;
    group.id = QStringLiteral("acc-125");
    group.name = QStringLiteral("العملاء");
    group.accountNo = QStringLiteral("125");
    group.parentNo = QStringLiteral("12");
    group.type = QStringLiteral("debtor");
    group.subType = QStringLiteral("group");
    m_service->database().insert("accounts", group.toMap());
    const QStringList names = {QStringLiteral("Sami Haddad"), QStringLiteral("سامي الحداد"), QStringLiteral("Salma")};
    for (int i = 0; i < names.size(); ++i) {
        Account customer = group;
        customer.id = QStringLiteral("acc-12500%1").arg(i);
        customer.name = names[i];
        customer.accountNo = QStringLiteral("12500%1").arg(i);
        customer.parentNo = QStringLiteral("125");
        customer.subType = QStringLiteral("budget");
        // Padded to two digits: the three customers get 0501112200, 0501112201 and 0501112202.
        customer.phone = QStringLiteral("05011122%1").arg(i, 2, 10, QLatin1Char('0'));
        customer.balance = 1234.5 * (i + 1);
        m_service->database().insert("accounts", customer.toMap());
    }
    // The rows went straight into the table, so the chart has to be read again before the picker
    // can offer them.
    m_service->accountChart().reload();
    m_window->activateWindow();
    // Focus moves only take effect in an active window, and the passes below rely on them to close
    // the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    auto *picker = screen()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
    ASSERT_NE(picker, nullptr);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        m_language = language;
        setLanguage(language);
        for (const QSize &size : kSizes) {
            fit(size);
            const std::string where = language.toStdString() + " " + std::to_string(size.width());
            // Taking the focus away closes the list left open by the previous pass, so each pass
            // opens it afresh at its own size and language.
            screen()->actionButtons()->setFocus();
            ASSERT_TRUE(eventually([&] { return !picker->isOpen(); })) << where;
            QTest::mouseClick(picker->field(), Qt::LeftButton);
            ASSERT_TRUE(eventually([&] { return picker->isOpen() && picker->listCard(); })) << where;
            // Waits out the opening animation with a margin; rectangles read halfway would not be
            // the final ones.
            QTest::qWait(SearchableDropdown::kAnimationMs + 50);
            saveScreenshot(m_window.get(), QStringLiteral("suggestions_%1_%2").arg(language).arg(size.width()), 0);
            const QList<QFrame *> rows = picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow"));
            // Exactly the three customers, without their group. An ASSERT, because with no rows
            // the loops below would pass without checking anything.
            ASSERT_EQ(rows.size(), names.size()) << where;
            for (const QFrame *row : rows) {
                const auto *name = row->findChild<QLabel *>(QStringLiteral("customerRowName"));
                const auto *second = row->findChild<QLabel *>(QStringLiteral("customerRowSecond"));
                ASSERT_TRUE(name && second) << where;
                // Both labels are mapped to the row, so their boxes compare with each other and
                // with the row's own rectangle.
                const QRect nameBox(name->mapTo(row, QPoint(0, 0)), name->size());
                const QRect secondBox(second->mapTo(row, QPoint(0, 0)), second->size());
                const std::string what = where + " " + name->text().toStdString();
                EXPECT_GE(row->height(), name->sizeHint().height() + second->sizeHint().height()) << what;
                EXPECT_GE(name->height(), name->sizeHint().height()) << what;
                EXPECT_GE(second->height(), second->sizeHint().height()) << what;
                // bottom() is the last pixel line inside a box: a name at y 4 and 20 high ends at
                // 23, so a second line starting at 24 passes and one starting at 20 fails.
                EXPECT_LE(nameBox.bottom(), secondBox.top()) << what << ": the lines overlap";
                EXPECT_TRUE(row->rect().contains(nameBox) && row->rect().contains(secondBox)) << what << ": cut";
            }
            // The list shows every row whole, above or below the field.
            const QFrame *card = picker->listCard();
            // Two steps: the card must lie inside the window, then each row inside the card, so a
            // row that would need scrolling fails too.
            EXPECT_TRUE(m_window->rect().contains(QRect(card->mapTo(m_window.get(), QPoint(0, 0)), card->size()))) << where;
            for (const QFrame *row : rows)
                EXPECT_TRUE(card->rect().contains(QRect(row->mapTo(card, QPoint(0, 0)), row->size()))) << where;
        }
    }
}
