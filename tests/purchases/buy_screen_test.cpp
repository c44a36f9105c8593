// The purchase screen as lines are entered: scanned and searched items, the unit choice,
// the lines' dialogs, the payment buttons, and input it refuses.
#include "buy_screen_fixture.h"
#include "keyboard.h"
#include "screen_steps.h"
#include "screenshots.h"
#include "seeded_store_fixture.h"

#include "models/stock_movement.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_lines_table.h"
#include "screens/purchases/buy_screen.h"
#include "screens/purchases/expiry_inventory_alert.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/print_runner.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "widgets/account_form.h"
#include "widgets/change_quantity.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/floating_message.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/theme.h"
#include "widgets/unit_selection_dialog.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>

namespace {

using ScreenSteps::answerNumber;

} // namespace


// Scanned codes and searched items become lines: one per item and unit variation, newest
// on top, the tax-inclusive purchase price split at the item's rate.
TEST_F(BuyScreenTest, ScannerAndSearchEnterLines)
{
    openBuy();
    scan(QStringLiteral("serial-u-bottle"));
    scan(QStringLiteral("serial-u-bottle"));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_NEAR(lines()[0].price, 100, 1e-9);
    EXPECT_NEAR(lines()[0].tax, 15, 1e-9);
    EXPECT_EQ(cell(0, BuyLinesModel::Quantity), QStringLiteral("2.0"));
    EXPECT_EQ(cell(0, BuyLinesModel::Name), QStringLiteral("Water (Bottle)"));
    EXPECT_EQ(cell(0, BuyLinesModel::Total), QStringLiteral("230.00"));
    EXPECT_EQ(cell(0, BuyLinesModel::Expires), QStringLiteral("Set Expiry Date"));
    EXPECT_EQ(cell(1, BuyLinesModel::Name), QStringLiteral("Add Item"));

    // An unknown code changes nothing.
    scan(QStringLiteral("123"));
    EXPECT_EQ(floatingText(), QStringLiteral("Item not found for barcode: 123"));
    EXPECT_EQ(lines().size(), 1);

    // The search: water has two units, so the unit is asked for; cancelling adds nothing.
    buy()->searchAndAddItem();
    auto *search = openOverlayDialog<SearchItemDialog>();
    ASSERT_TRUE(search);
    ASSERT_EQ(search->shownItems().size(), 2u);
    const int waterRow = search->shownItems()[0].id == QStringLiteral("water") ? 0 : 1;
    search->selectItem(waterRow);
    ASSERT_TRUE(eventually([] { return openOverlayDialog<UnitSelectionDialog>() != nullptr; }));
    openOverlayDialog<UnitSelectionDialog>()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    flushDeletes();
    EXPECT_EQ(lines().size(), 1);

    // Another unit of the same item is a line of its own, on top.
    buy()->searchAndAddItem();
    openOverlayDialog<SearchItemDialog>()->selectItem(waterRow);
    ASSERT_TRUE(eventually([] { return openOverlayDialog<UnitSelectionDialog>() != nullptr; }));
    auto *units = openOverlayDialog<UnitSelectionDialog>();
    units->selectUnit(1);
    units->confirmSelection();
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(lines()[0].unit, QStringLiteral("u-box"));
    EXPECT_NEAR(lines()[0].price, 1200, 1e-9);
    EXPECT_EQ(cell(0, BuyLinesModel::Number), QStringLiteral("1"));
    EXPECT_EQ(cell(1, BuyLinesModel::Quantity), QStringLiteral("2.0"));

    // A goods item without units.
    Item bare;
    bare.id = QStringLiteral("bare");
    bare.name = QStringLiteral("bare");
    buy()->addItemToBuy(bare);
    EXPECT_EQ(floatingText(), QStringLiteral("Item has no units configured"));
    EXPECT_EQ(lines().size(), 2);
}

// The buying side shows what the shop pays: the item search and the unit choice show
// purchase prices (the price the line then takes), not selling prices, and the search
// names the category in the interface's language; the selling side keeps its prices.
TEST_F(BuyScreenTest, TheItemSearchAndUnitChoiceShowPurchasePrices)
{
    openBuy();
    Database &db = m_service->database();
    db.execute("UPDATE item_units SET price = 150 WHERE id = 'u-bottle'");
    db.execute("UPDATE item_units SET price = 1700 WHERE id = 'u-box'");
    db.execute("UPDATE item_units SET price = 7 WHERE id = 'u-can'");
    Category drinks;
    drinks.name = QStringLiteral("مشروبات");
    drinks.nameEn = QStringLiteral("Drinks");
    drinks.type = QStringLiteral("sellAndPurchase");
    drinks = *m_service->categoryHelper().createCategory(drinks);
    db.execute("UPDATE items SET category = ?, categoryName = ?", Json::array({ss(*drinks.id), ss(drinks.name)}));

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        const bool arabic = language == QLatin1String("ar");
        buy()->searchAndAddItem();
        auto *search = openOverlayDialog<SearchItemDialog>();
        ASSERT_TRUE(search);
        const QAbstractItemModel *results = search->findChild<QListView *>(QStringLiteral("resultsList"))->model();
        ASSERT_EQ(results->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const bool water = search->shownItems()[size_t(row)].id == QStringLiteral("water");
            const QString card = results->index(row, 0).data(Qt::AccessibleTextRole).toString();
            EXPECT_TRUE(card.contains(water ? QStringLiteral("115.00") : QStringLiteral("5.00"))) << card.toStdString();
            EXPECT_FALSE(card.contains(water ? QStringLiteral("150.00") : QStringLiteral("7.00"))) << card.toStdString();
            EXPECT_TRUE(card.contains(arabic ? QStringLiteral("مشروبات") : QStringLiteral("Drinks"))) << card.toStdString();
        }
        const int waterRow = search->shownItems()[0].id == QStringLiteral("water") ? 0 : 1;
        search->selectItem(waterRow);
        ASSERT_TRUE(eventually([] { return openOverlayDialog<UnitSelectionDialog>() != nullptr; }));
        auto *units = openOverlayDialog<UnitSelectionDialog>();
        const auto priceOf = [units](int card) {
            return units->findChild<QWidget *>(QStringLiteral("unitCard%1").arg(card))
                ->findChild<QLabel *>(QStringLiteral("unitPrice"))
                ->text();
        };
        EXPECT_EQ(priceOf(0), QStringLiteral("115.00"));
        EXPECT_EQ(priceOf(1), QStringLiteral("1,380.00"));
        units->selectUnit(1);
        EXPECT_EQ(units->findChild<QLabel *>(QStringLiteral("summaryPrice"))->text(), QStringLiteral("1,380.00"));
        units->confirmSelection();
        ASSERT_TRUE(eventually([this] { return !lines().isEmpty(); }));
        // The line takes the price shown: 1,380.00 with its tax.
        EXPECT_EQ(cell(0, BuyLinesModel::Total), QStringLiteral("1,380.00"));
        buy()->resetScreen();
        flushDeletes();
    }

    // The selling side's dialogs keep the selling prices.
    const Item water = *m_service->itemHelper().findItemById(QStringLiteral("water"));
    auto *selling = new UnitSelectionDialog(water, m_window.get());
    selling->open();
    EXPECT_EQ(selling->findChild<QWidget *>(QStringLiteral("unitCard1"))->findChild<QLabel *>(QStringLiteral("unitPrice"))->text(),
              QStringLiteral("1,700.00"));
    closeOverlayDialogs();
}

// Quantity and price dialogs: the price needs "sellEdit"; a price of 0 and then 115 keeps
// the item's rate; a quantity of 0 changes nothing.
// "Find Item" finds an item by each name it shows (English and Arabic) and by a barcode.
TEST_F(BuyScreenTest, FindItemFindsEveryShownNameAndBarcodes)
{
    openBuy();
    buy()->searchAndAddItem();
    auto *search = openOverlayDialog<SearchItemDialog>();
    ASSERT_TRUE(search);
    const struct
    {
        QString text;
        QString id;
    } cases[] = {
        {QStringLiteral("Water"), QStringLiteral("water")},         // the English name, as shown in English
        {QStringLiteral("wat"), QStringLiteral("water")},           // any case, any part
        {QStringLiteral("مياه"), QStringLiteral("water")},          // the Arabic name
        {QStringLiteral("serial-u-box"), QStringLiteral("water")},  // the barcode of its second unit
        {QStringLiteral("serial-u-can"), QStringLiteral("juice")},
    };
    for (const auto &c : cases) {
        search->searchField()->setText(c.text);
        Q_EMIT search->searchField()->textEdited(c.text);
        search->performSearch();
        ASSERT_EQ(search->shownItems().size(), 1u) << c.text.toStdString();
        EXPECT_EQ(search->shownItems()[0].id, c.id) << c.text.toStdString();
    }
    search->selectItem(0);
    ASSERT_TRUE(eventually([this] { return lines().size() == 1; }));
    EXPECT_EQ(lines()[0].item, QStringLiteral("juice"));
}

// Rows a plain SQLite client wrote that the store's readers refuse (an item without its
// reorderIndex, an item priced beyond the program's bound, a unit whose purchase price is
// not finite) never hide the good ones: "Find Item" typed key by key lists every other
// match, says no "Search failed", and a warning names each refused row once.
TEST_F(BuyScreenTest, RowsTheReadersRefuseDoNotHideTheOthersFromTheSearch)
{
    openBuy();
    Database &db = m_service->database();
    const std::string columns = "(id, name, nameEn, taxPerc, price, type, unit, category, categoryName, qty, "
                                "lowStockThreshold, qtyReminderEnabled, expiryReminderEnabled, reorderIndex, syncStatus,"
                                " lastModified)";
    db.execute("INSERT INTO items " + columns + " VALUES ('crate', 'Water crate', 'Water crate', 15, 10, 'item', 'u-crate',"
               " NULL, NULL, 0, 0, 0, 0, NULL, 0, '2025-01-02T03:04:05.006')");
    db.execute("INSERT INTO items " + columns + " VALUES ('drum', 'Water drum', 'Water drum', 15, 1e300, 'item', 'u-drum',"
               " NULL, NULL, 0, 0, 0, 0, 7, 0, '2025-01-02T03:04:05.006')");
    db.execute("INSERT INTO item_units (id, item, unitId, name, nameEn, serialNo, price, minSellPrice, qty, purchasePrice,"
               " syncStatus, lastModified) VALUES ('u-jug', 'water', 'unit', 'Jug', 'Jug', 'serial-u-jug', 10, 5, 1, 9e999,"
               " 0, '2025-01-02T03:04:05.006')");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        std::vector<QString> found;
        const std::string printed = diagnosticsOf([&] {
            buy()->searchAndAddItem();
            auto *search = openOverlayDialog<SearchItemDialog>();
            ASSERT_TRUE(search);
            search->searchField()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(search->searchField(), QStringLiteral("Wat"));
            ASSERT_TRUE(eventually([&] { return search->hasSearched(); }));
            for (const Item &item : search->shownItems()) {
                found.push_back(item.id.value_or(QString()));
                if (item.id == QStringLiteral("water"))
                    EXPECT_EQ(item.units.size(), 2u); // the bottle and the box, not the jug
            }
            EXPECT_EQ(FloatingMessage::current(search), nullptr);
            closeOverlayDialogs();
            flushDeletes();
        });
        EXPECT_EQ(found, std::vector<QString>{QStringLiteral("water")});
        if (language == QLatin1String("en")) {
            for (const char *row : {"Error reading item crate: ", "Error reading item drum: field \"price\"",
                                    "Error reading item unit u-jug: field \"purchasePrice\""})
                EXPECT_NE(printed.find(row), std::string::npos) << row << "\n" << printed;
        } else {
            EXPECT_EQ(printed.find("Error reading"), std::string::npos) << printed; // said once
        }
    }
}

TEST_F(BuyScreenTest, LineEditsThroughTheirDialogs)
{
    openBuy();
    scan(QStringLiteral("serial-u-bottle"));
    buy()->changeItemPrice(0);
    EXPECT_EQ(floatingText(), QStringLiteral("Insufficient permissions to edit prices"));
    EXPECT_EQ(openOverlayDialog<ChangeQuantity>(), nullptr);

    User clerk = *m_app->user();
    clerk.roles << QStringLiteral("sellEdit");
    m_app->setUser(clerk);
    buy()->changeItemPrice(0);
    answerNumber(QStringLiteral("0"));
    EXPECT_EQ(lines()[0].price, 0);
    EXPECT_EQ(lines()[0].tax, 0);
    buy()->changeItemPrice(0);
    answerNumber(QStringLiteral("115"));
    EXPECT_NEAR(lines()[0].tax, 17.25, 1e-9);

    buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
    answerNumber(QStringLiteral("0"));
    EXPECT_EQ(lines()[0].qty, 1.0);
    buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
    answerNumber(QStringLiteral("2.5"));
    EXPECT_EQ(lines()[0].qty, 2.5);
    EXPECT_EQ(cell(0, BuyLinesModel::Total), QStringLiteral("330.63"));

    // Juice asks for no expiry date: its cell shows "-" and does nothing.
    scan(QStringLiteral("serial-u-can"));
    EXPECT_EQ(cell(0, BuyLinesModel::Expires), QStringLiteral("-"));
    buy()->linesTable()->activateCell(0, BuyLinesModel::Expires);
    EXPECT_EQ(openOverlayDialog<DatePickerDialog>(), nullptr);

    // The delete button removes a line at once.
    buy()->linesTable()->activateCell(0, BuyLinesModel::Actions);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0].item, QStringLiteral("water"));
}

// What blocks the payment buttons, and why each says so.
TEST_F(BuyScreenTest, PaymentButtonsSayWhyTheyAreInactive)
{
    openBuy();
    BuyActionBar *bar = buy()->actionBar();
    for (const QString &type : BuyActionBar::paymentTypes())
        EXPECT_FALSE(bar->isPaymentUsable(type)) << type.toStdString();
    EXPECT_FALSE(bar->isResetUsable());
    press("cashButton");
    EXPECT_EQ(floatingText(), QStringLiteral("No items in cart"));

    scan(QStringLiteral("serial-u-can"));
    press("cashButton");
    EXPECT_EQ(floatingText(), QStringLiteral("Please select a supplier"));
    press("delayedButton");
    EXPECT_EQ(floatingText(), QStringLiteral("Delayed payment requires customer"));
    EXPECT_TRUE(bar->isResetUsable());

    buy()->removeItem(0);
    buy()->updateSupplier(supplier());
    press("delayedButton");
    EXPECT_EQ(floatingText(), QStringLiteral("Delayed payment requires customer"));
    press("dualButton");
    EXPECT_EQ(floatingText(), QStringLiteral("No items in cart"));

    scan(QStringLiteral("serial-u-can"));
    for (const QString &type : BuyActionBar::paymentTypes())
        EXPECT_TRUE(bar->isPaymentUsable(type)) << type.toStdString();
    press("resetButton");
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(buy()->entry().supplier().has_value());
    EXPECT_EQ(purchaseCount(), 0);

    // Arabic: every reason reads Arabic.
    setLanguage(QStringLiteral("ar"));
    press("delayedButton");
    EXPECT_EQ(floatingText(), QStringLiteral("الدفع المؤجل يتطلب عميلًا"));
    press("cashButton");
    EXPECT_EQ(floatingText(), QStringLiteral("لا توجد عناصر في السلة"));
    scan(QStringLiteral("serial-u-can"));
    press("cashButton");
    EXPECT_EQ(floatingText(), QStringLiteral("الرجاء اختيار مورد"));
    scan(QStringLiteral("123"));
    EXPECT_EQ(floatingText(), QStringLiteral("لم يتم العثور على عنصر بالباركود: 123"));
}

// With the counter at 000000041, three boxes of 12 bought through the screen become
// purchase 000000042: 36 more in stock, one incoming movement, the expiry date kept.
TEST_F(BuyScreenTest, PurchaseSavedThroughTheScreen)
{
    openBuy();
    m_service->database().execute("UPDATE device SET currentBuy = '000000041'");
    m_service->deviceHelper().reloadCachedDevice();
    const double stockBefore = stockOf(QStringLiteral("water"));

    scan(QStringLiteral("serial-u-box"));
    buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
    answerNumber(QStringLiteral("3"));

    // The date picker opens 30 days ahead and offers up to 1825 days; the warning for
    // so much stock of a soon-expiring item is answered with "Continue".
    buy()->linesTable()->activateCell(0, BuyLinesModel::Expires);
    auto *picker = openOverlayDialog<DatePickerDialog>();
    ASSERT_TRUE(picker);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(picker->selectedDate(), today.addDays(30));
    EXPECT_EQ(picker->calendar()->minimumDate(), today);
    EXPECT_EQ(picker->calendar()->maximumDate(), today.addDays(1825));
    picker->selectDay(today.addDays(40));
    picker->confirm();
    ASSERT_TRUE(eventually([] { return openOverlayDialog<ExpiryInventoryAlert>() != nullptr; }));
    openOverlayDialog<ExpiryInventoryAlert>()->findChild<QPushButton *>(QStringLiteral("continueButton"))->click();
    const QDateTime expiry(today.addDays(40), QTime(0, 0));
    ASSERT_TRUE(eventually([this, expiry] { return lines()[0].expiryDate == expiry; }));
    EXPECT_EQ(cell(0, BuyLinesModel::Expires), BuyLinesModel::expiryText(expiry));

    buy()->updateSupplier(supplier());
    press("dualButton");
    ASSERT_EQ(purchaseCount(), 1);
    const Buy stored = m_service->rows().purchases().find().front();
    EXPECT_EQ(stored.invoiceNo, QStringLiteral("000000042"));
    EXPECT_EQ(m_service->device()->currentBuy, QStringLiteral("000000042"));
    EXPECT_EQ(stored.type, QStringLiteral("Dual"));
    EXPECT_NEAR(stored.total, 4140, 1e-9);
    EXPECT_NEAR(stored.cash, 2070, 1e-9);
    EXPECT_NEAR(stored.ePayment, 2070, 1e-9);
    EXPECT_EQ(stored.supplierName, QStringLiteral("Nour Trading"));
    EXPECT_EQ(stored.userName, QStringLiteral("Clerk"));
    ASSERT_EQ(stored.items.size(), 1);
    EXPECT_EQ(stored.items[0].expiryDate, expiry);
    EXPECT_EQ(stockOf(QStringLiteral("water")), stockBefore + 36);
    const std::vector<Json> moves = m_service->database().query("SELECT * FROM stock_movements");
    ASSERT_EQ(moves.size(), 1u);
    const StockMovement move = StockMovement::fromMap(moves[0]);
    EXPECT_EQ(move.type, QStringLiteral("IN"));
    EXPECT_EQ(move.quantity, 36);
    EXPECT_EQ(move.reference, QStringLiteral("Purchase 000000042"));

    // The screen is cleared for the next purchase.
    EXPECT_EQ(floatingText(), QStringLiteral("Saved successfully"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(buy()->entry().supplier().has_value());
    EXPECT_EQ(buy()->discountField()->text(), QStringLiteral("0.00"));
}

// Sixteen lines: the table has a row for each and one to add, scrolls, and the oldest
// line can still be removed; all sixteen are saved.
TEST_F(BuyScreenTest, SixteenLinesAreShownAndSaved)
{
    openBuy();
    for (int i = 0; i < 16; ++i) {
        Item item;
        item.id = QStringLiteral("item%1").arg(i);
        item.name = item.id.value();
        item.type = QStringLiteral("item");
        ItemUnit unit;
        unit.id = QStringLiteral("unit%1").arg(i);
        unit.item = *item.id;
        unit.name = QStringLiteral("Piece");
        unit.qty = 1;
        unit.purchasePrice = 10 + i;
        item.units.push_back(unit);
        item.unit = *unit.id;
        m_service->database().insert("items", item.toMap());
        m_service->database().insert("item_units", unit.toMap());
        buy()->addItemToBuy(item);
    }
    const BuyLinesModel *model = buy()->linesTable()->linesModel();
    EXPECT_EQ(model->rowCount(), 17);
    EXPECT_EQ(cell(15, BuyLinesModel::Number), QStringLiteral("16"));
    EXPECT_EQ(cell(15, BuyLinesModel::Name), QStringLiteral("item0 (Piece)"));
    EXPECT_TRUE(model->index(16, BuyLinesModel::Name).data(BuyLinesModel::IsAddItemRowRole).toBool());
    EXPECT_GT(buy()->linesTable()->verticalScrollBar()->maximum(), 0);

    buy()->linesTable()->activateCell(15, BuyLinesModel::Actions);
    EXPECT_EQ(lines().size(), 15);
    EXPECT_EQ(model->rowCount(), 16);
    buy()->addItemToBuy(*m_service->itemHelper().findItemById(QStringLiteral("item0")));

    buy()->updateSupplier(supplier());
    press("cashButton");
    ASSERT_EQ(purchaseCount(), 1);
    EXPECT_EQ(m_service->rows().purchases().find().front().items.size(), 16);
    EXPECT_NEAR(m_service->rows().purchases().find().front().total, 16 * 10 + 120, 1e-9);
}

// A line dragged towards the start side past the threshold goes; a short drag or a drag
// the other way leaves it.
TEST_F(BuyScreenTest, SwipingALineAwayRemovesIt)
{
    openBuy();
    scan(QStringLiteral("serial-u-can"));
    scan(QStringLiteral("serial-u-bottle"));
    BuyLinesTable *table = buy()->linesTable();
    QWidget *viewport = table->viewport();
    const QRect row = table->visualRect(table->model()->index(0, BuyLinesModel::Name));
    const auto drag = [&](int dx) {
        const QPoint from(viewport->width() - 80, row.center().y());
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + QPoint(dx / 2, 0));
        QTest::mouseMove(viewport, from + QPoint(dx, 0));
        const int shown = table->swipeDistance();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, 0));
        return shown;
    };
    EXPECT_EQ(drag(-60), 60);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(drag(200), 0);
    EXPECT_EQ(lines().size(), 2);
    drag(-int(viewport->width() * 0.6));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0].item, QStringLiteral("juice"));
    EXPECT_EQ(table->swipeRow(), -1);

    // Right to left the start side is on the right.
    setLanguage(QStringLiteral("ar"));
    drag(-int(viewport->width() * 0.6));
    EXPECT_EQ(lines().size(), 1);
}

// The line's quantity dialog takes a quantity pasted as the amount fields take one
// (a spreadsheet's line end, a leading space, a tab, a thousands separator), or says why
// it does not; a quantity too large keeps Confirm disabled. In both languages.
TEST_F(BuyScreenTest, TheQuantityDialogTakesPastesAndRefusesATooLargeQuantity)
{
    openBuy();
    scan(QStringLiteral("serial-u-can"));
    ASSERT_EQ(lines().size(), 1);
    const auto openQuantity = [this] {
        buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
        ChangeQuantity *dialog = nullptr;
        EXPECT_TRUE(eventually([&dialog] { return (dialog = openOverlayDialog<ChangeQuantity>()) != nullptr; }));
        return dialog;
    };
    const struct
    {
        const char *pasted;
        double qty;
    } pastes[] = {{"2.5\n", 2.5}, {" 3.5", 3.5}, {"4\t", 4}, {"1,500", 1500}, {"\t1,250.5\r\n", 1250.5}};
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const auto &p : pastes) {
            SCOPED_TRACE(language.toStdString() + " " + p.pasted);
            ChangeQuantity *dialog = openQuantity();
            ASSERT_NE(dialog, nullptr);
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("valueField"));
            QGuiApplication::clipboard()->setText(QString::fromUtf8(p.pasted));
            field->selectAll();
            QTest::keySequence(field, QKeySequence::Paste);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
            EXPECT_TRUE(eventually([&] { return lines()[0].qty == p.qty || qFuzzyCompare(lines()[0].qty, p.qty); })) << lines()[0].qty;
            flushDeletes();
        }
        // A quantity the program cannot take: refused as typed, Confirm disabled.
        ChangeQuantity *dialog = openQuantity();
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("valueField"));
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("10000000000000"));
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("errorLabel"))->isVisible());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(lines()[0].qty, 1250.5);
        saveScreenshot(m_window.get(), QStringLiteral("buy_quantity_refused_") + language, 300, screenshotFolder(), kScreenSizes);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_TRUE(confirm->isEnabled());
        dialog->done(OverlayDialog::NoValue);
        flushDeletes();
    }
}

// Bad input stores nothing and keeps the purchase being entered.
TEST_F(BuyScreenTest, BadInputStoresNothing)
{
    openBuy({QStringLiteral("sellEdit")});
    scan(QStringLiteral("serial-u-can"));
    buy()->updateSupplier(supplier());

    // The discount field takes no minus sign, and the digits typed after one are no
    // discount until the field is cleared back; a text that is not an amount is refused.
    QLineEdit *discount = buy()->discountField();
    discount->setFocus(Qt::MouseFocusReason);
    discount->selectAll();
    const QString kept = buy()->entry().discountText();
    QTest::keyClicks(discount, QStringLiteral("-"));
    EXPECT_EQ(discount->text(), QStringLiteral("0.00"));
    QTest::keyClicks(discount, QStringLiteral("250"));
    EXPECT_EQ(discount->text(), QStringLiteral("2.50"));
    EXPECT_EQ(buy()->entry().discountText(), kept);
    EXPECT_FALSE(buy()->validateDiscount());
    discount->selectAll();
    QTest::keyClick(discount, Qt::Key_Backspace);
    QTest::keyClicks(discount, QStringLiteral("250"));
    EXPECT_EQ(discount->text(), QStringLiteral("2.50"));
    EXPECT_EQ(buy()->entry().discountText(), QStringLiteral("2.50"));
    buy()->actionBar()->setFocus(Qt::MouseFocusReason);
    discount->setText(QStringLiteral("-5.00"));
    press("cashButton");
    EXPECT_EQ(floatingText(), QStringLiteral("Please fix form errors"));
    EXPECT_TRUE(discount->property("invalid").toBool());
    discount->setText(QString());
    EXPECT_TRUE(buy()->validateDiscount());

    // A price past the largest amount the program takes is refused where it is typed
    // (it once reached the helper): the line keeps its price.
    const double price = lines()[0].price;
    buy()->changeItemPrice(0);
    answerNumber(QStringLiteral("1") + QString(308, QLatin1Char('0')));
    auto *refused = openOverlayDialog<ChangeQuantity>();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->findChild<QLabel *>(QStringLiteral("errorLabel"))->text(),
              QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
    refused->done(OverlayDialog::NoValue);
    flushDeletes();
    EXPECT_EQ(lines()[0].price, price);
    // The purchase helper refuses a line past it: nothing is shown.
    buy()->changeItemPrice(0);
    answerNumber(QStringLiteral("1000000000000"));
    buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
    answerNumber(QStringLiteral("10"));
    std::string console = consoleOf([this] { press("cashButton"); });
    EXPECT_NE(console.find("Validation Error - purchases[new]"), std::string::npos) << console;
    EXPECT_EQ(purchaseCount(), 0);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines()[0].qty, 10);
    EXPECT_TRUE(buy()->entry().supplier().has_value());

    // A failure of the store: why in the program's words, nothing stored, the purchase kept.
    buy()->removeItem(0);
    scan(QStringLiteral("serial-u-can"));
    const QString counter = m_service->device()->currentBuy;
    m_service->database().exec(
        "CREATE TRIGGER no_vouchers BEFORE INSERT ON bonds BEGIN SELECT RAISE(ABORT, 'vouchers refused'); END");
    console = consoleOf([this] { press("depositButton"); });
    EXPECT_EQ(floatingText(), storeRefusedRecordText());
    EXPECT_NE(console.find("Transaction failed: "), std::string::npos) << console;
    EXPECT_EQ(purchaseCount(), 0);
    EXPECT_EQ(lines().size(), 1);
    EXPECT_FALSE(buy()->isProcessing());
    EXPECT_EQ(m_service->device()->currentBuy, counter);
}
