/*
 * Drives the catalog's item form through its widgets and compares the result with what the store
 * then holds. Two plain tests check the number and barcode rules without a window; the others open
 * a catalog on a store, type into fields found by object name, call save() and read the item, its
 * unit rows and its stock movements back. A refused save is recognised by a form that is still
 * open, a field carrying an error text and unchanged row counts. The fixture's helpers share the
 * open window, app and service, so a catalog must be opened before a form can be. Where a test
 * builds several forms, it closes the earlier ones before relying on the next.
 */
#include "catalog_screens_fixture.h"

#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/item_form.h"
#include "models/sell_item.h"
#include "screens/catalog/unit_variation.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "widgets/floating_message.h"
#include "widgets/held_number_field.h"
#include "keyboard.h"
#include "screenshots.h"

#include <cmath>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Adds form helpers to the catalog fixture. GoogleTest builds a fresh object for each test, so the
// category and unit kept here start empty and must be filled by the test that needs them.
class ItemFormTest : public CatalogScreensTest
{
protected:
    // Dialogs are closed before the base class tears down, because a form left open by a test
    // still refers to the app and window it was built on.
    void TearDown() override
    {
        closeOverlayDialogs();
        CatalogScreensTest::TearDown();
    }
    // Opens a form for a new item, or for editing when an item is passed, and returns once it has
    // finished loading. The window is its parent. The wait is an EXPECT because GoogleTest's
    // ASSERT macros need a void function, so after a timeout the failure is recorded and the form
    // is returned all the same.
    ItemForm *openForm(const std::optional<Item> &item = std::nullopt)
    {
        auto *form = new ItemForm(*m_app, item, m_window.get());
        form->open();
        EXPECT_TRUE(eventually([form] { return !form->isLoading(); }));
        return form;
    }
    // Finds a line edit by object name. Field names inside the variation cards repeat from card to
    // card, so those need the card's index, counted from 0; the default of -1 searches the whole
    // form. The card must exist: with no such card the scope is null and the lookup on it would
    // crash.
    QLineEdit *field(ItemForm *form, const QString &name, int card = -1) const
    {
        QWidget *scope = form;
        if (card >= 0)
            scope = form->findChild<QWidget *>(QStringLiteral("variationCard_%1").arg(card));
        return scope->findChild<QLineEdit *>(name);
    }
    // Types as the user does (the field's filter applies).
    static void type(QLineEdit *field, const QString &text)
    {
        // The old text is removed first, so the new text replaces it instead of being appended.
        // Passing an empty string sends no keys and simply leaves the field empty, which several
        // tests use to clear it.
        field->selectAll();
        field->del();
        QTest::keyClicks(field, text);
    }
    // Reads the error from the widget's dynamic property. A property that was never set converts
    // to an empty string, so an empty result means that no error is marked.
    static QString errorOf(QWidget *field) { return field->property("error").toString(); }
    // Fills in the name and category that the saving tests start from. The category comes from the
    // fixture, so the test must have stored one in m_category first.
    void fillBasics(ItemForm *form, const QString &name)
    {
        type(field(form, QStringLiteral("nameField")), name);
        form->selectCategory(m_category);
    }

    Category m_category;
    Unit m_piece;
};

} // namespace

TEST(ItemFormRulesTest, GeneratedSerialBounds)
{
    // The drawn number is added to 9999999999: a draw of 0 gives that base, and 999999999 gives
    // 9999999999 + 999999999 = 10999999998. Serials therefore have ten or eleven digits.
    EXPECT_EQ(generateBarcode([] { return quint32(0); }), QStringLiteral("9999999999"));
    EXPECT_EQ(generateBarcode([] { return quint32(999999999); }), QStringLiteral("10999999998"));
    // The built-in random source cannot be pinned to a value, so a handful of draws are only
    // checked against the two bounds found above. They need 64 bits, as both are beyond the range
    // of a 32-bit integer.
    for (int i = 0; i < 20; ++i) {
        const qulonglong value = generateBarcode().toULongLong();
        EXPECT_GE(value, 9999999999ULL);
        EXPECT_LE(value, 10999999998ULL);
    }
}

TEST(ItemFormRulesTest, TextsAndChecks)
{
    // Factors show at least two decimals but keep a third one when it matters: 12.5 becomes
    // "12.50", while 0.125 stays "0.125" instead of being rounded.
    const std::pair<double, const char *> factors[] = {{12, "12.00"}, {0.125, "0.125"}, {1, "1.00"}, {12.5, "12.50"}};
    for (const auto &[value, text] : factors)
        EXPECT_EQ(UnitVariationData::factorText(value), QString::fromLatin1(text));
    // The filter cuts and does not round, so "12.345" becomes "12.34". Commas are dropped and
    // reading goes on, whereas a refused character ends the number: "1.2.3" gives "1.2" and "-4"
    // gives nothing, not 4. A trailing point as in "5." survives, or a decimal could never be
    // typed key by key.
    const std::pair<const char *, const char *> typed[] = {
        {"12.345", "12.34"}, {"1,250.00", "1250.00"}, {"abc", ""}, {"5.", "5."}, {"1.2.3", "1.2"}, {"-4", ""}};
    for (const auto &[in, out] : typed)
        EXPECT_EQ(ItemFormRules::filterNumber(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // The minimum price comes first and the sell price second. Equal prices are allowed; one
    // hundredth above is already refused.
    EXPECT_EQ(ItemFormRules::minPriceError(QStringLiteral("10.01"), QStringLiteral("10")), QStringLiteral("Cannot exceed sell price"));
    EXPECT_EQ(ItemFormRules::minPriceError(QStringLiteral("10"), QStringLiteral("10")), QString());
    // A conversion of zero is told apart from a missing one, since each has its own text.
    // Fractions below one are valid.
    EXPECT_EQ(ItemFormRules::conversionError(QStringLiteral("0")), QStringLiteral("Invalid"));
    EXPECT_EQ(ItemFormRules::conversionError(QString()), QStringLiteral("Required"));
    EXPECT_EQ(ItemFormRules::conversionError(QStringLiteral("0.5")), QString());
    // An empty tax is an error, unlike an empty threshold below, which is accepted and replaced at
    // the save. A lone point is not empty but holds no number, so it needs its own answer.
    EXPECT_EQ(ItemFormRules::taxError(QString()), QStringLiteral("Tax % is required"));
    EXPECT_EQ(ItemFormRules::taxError(QStringLiteral(".")), QStringLiteral("Invalid number"));
    EXPECT_EQ(ItemFormRules::thresholdError(QString()), QString());
    // The grouping comma has to pass, because the form itself shows stored prices that way, as in
    // "1,250.00".
    EXPECT_EQ(ItemFormRules::sellPriceError(QStringLiteral("1,250.00")), QString());
}

TEST_F(ItemFormTest, NewItemTaxComesFromTheDevice)
{
    for (const bool withDevice : {true, false}) {
        openCatalog(withDevice);
        auto *form = openForm();
        // With a device the tax starts at its rate, shown with one decimal; without one it falls
        // back to a plain "0".
        EXPECT_EQ(field(form, QStringLiteral("taxField"))->text(), withDevice ? QStringLiteral("15.0") : QStringLiteral("0"));
        ASSERT_EQ(form->variations().size(), 1u);
        EXPECT_TRUE(form->variations().front().isPrim);
        EXPECT_FALSE(form->variations().front().unit); // a store without units
        // The loop opens a second catalog on the same fixture, so the first must be gone
        // completely. The order runs from the users to what they use: the form, then the router,
        // then the window, and last the store with its settings and folder.
        closeOverlayDialogs();
        flushDeletes();
        m_router.reset();
        m_window.reset();
        releaseStore(m_app, m_service, m_settings, m_dir);
    }
}

TEST_F(ItemFormTest, SavesAnItemWithVariationsAndMarksBadFields)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("حبة"), QStringLiteral("Piece"));
    const Unit box = addUnit(QStringLiteral("كرتون"), QStringLiteral("Box"));
    auto *form = openForm();
    // The spaces around the name are deliberate: the stored name checked at the end is "Rice", so
    // the save trims it.
    fillBasics(form, QStringLiteral("  Rice  "));
    type(field(form, QStringLiteral("thresholdField")), QString());
    // The new variation becomes card 1, behind the primary one at card 0, which the form made by
    // itself.
    form->addVariation();
    form->setVariationUnit(1, box);
    type(field(form, QStringLiteral("priceField"), 0), QStringLiteral("10"));
    type(field(form, QStringLiteral("minPriceField"), 0), QStringLiteral("10.01"));
    type(field(form, QStringLiteral("conversionField"), 1), QStringLiteral("0"));
    // The third decimal is refused as it is typed, so the field already shows the figure that will
    // be stored.
    type(field(form, QStringLiteral("priceField"), 1), QStringLiteral("12.345"));
    EXPECT_EQ(field(form, QStringLiteral("priceField"), 1)->text(), QStringLiteral("12.34"));
    // Two fields on different cards are wrong here, and a single save marks both: checking goes on
    // after the first error. Nothing may reach the store, and the form stays open for correction.
    form->save();
    EXPECT_EQ(errorOf(field(form, QStringLiteral("minPriceField"), 0)), QStringLiteral("Cannot exceed sell price"));
    EXPECT_EQ(errorOf(field(form, QStringLiteral("conversionField"), 1)), QStringLiteral("Invalid"));
    EXPECT_EQ(itemCount(), 0);
    EXPECT_FALSE(form->isClosed());

    // Raised to exactly the sell price, the minimum is now acceptable. The same form is saved
    // again, which shows that earlier errors do not block a later save.
    type(field(form, QStringLiteral("minPriceField"), 0), QStringLiteral("10"));
    type(field(form, QStringLiteral("conversionField"), 1), QStringLiteral("12"));
    form->save();
    ASSERT_TRUE(form->isClosed());
    ASSERT_TRUE(form->storedItem());
    // The item is read back from the store by its id, so the checks below cover what was written
    // and not just the form's own copy.
    const Item stored = *m_service->itemHelper().findItemById(*form->storedItem()->id);
    EXPECT_EQ(stored.name, QStringLiteral("Rice"));
    EXPECT_EQ(stored.lowStockThreshold, 10); // an empty threshold
    EXPECT_EQ(stored.taxPerc, 15);
    ASSERT_EQ(stored.units.size(), 2u);
    // The item's unit refers to the id of its primary unit row, not to an entry of the units
    // table.
    EXPECT_EQ(stored.unit, stored.units[0].id.value());
    // No unit was ever chosen for card 0 in this test, so the form preselected this one when it
    // opened.
    EXPECT_EQ(stored.units[0].name, QStringLiteral("حبة"));
    // The conversion typed on the card is stored as the row's quantity: one Box counts as 12 of
    // the primary unit.
    EXPECT_EQ(stored.units[1].qty, 12);
    EXPECT_EQ(stored.units[1].price, 12.34);
}

TEST_F(ItemFormTest, SerialClashesAreRefusedBeforeAnyWrite)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    // Occupies serial 555 in the store, so that the form can clash with another item as well as
    // with itself.
    addItem(QStringLiteral("Old"), {QStringLiteral("555")});
    auto *form = openForm();
    fillBasics(form, QStringLiteral("New"));
    form->addVariation();
    form->setVariationUnit(1, m_piece);
    form->addVariation();
    form->setVariationUnit(2, m_piece);

    // Within the form, then against the store.
    type(field(form, QStringLiteral("serialField"), 0), QStringLiteral("777"));
    // Cards 0 and 1 share 777. The first to use a serial keeps it and the later one is marked,
    // which is why card 0 must come out without an error.
    type(field(form, QStringLiteral("serialField"), 1), QStringLiteral("777"));
    type(field(form, QStringLiteral("serialField"), 2), QStringLiteral("555"));
    form->save();
    EXPECT_EQ(errorOf(field(form, QStringLiteral("serialField"), 0)), QString());
    EXPECT_EQ(errorOf(field(form, QStringLiteral("serialField"), 1)), QStringLiteral("Serial number already exists"));
    EXPECT_EQ(errorOf(field(form, QStringLiteral("serialField"), 2)), QStringLiteral("Serial number already exists"));
    // The error has to be readable on the card too, not just set as a property on the field.
    // isHidden() looks at the label's own state, so the check does not depend on whether its
    // parents are on screen.
    auto *clash = form->findChild<QWidget *>(QStringLiteral("variationCard_1"))->findChild<QLabel *>(QStringLiteral("serialError"));
    EXPECT_FALSE(clash->isHidden());
    EXPECT_EQ(clash->text(), QStringLiteral("Serial number already exists"));
    // The one item is "Old": neither the valid card 0 nor anything else of the refused form was
    // written.
    EXPECT_EQ(itemCount(), 1);

    // Empty serials mean "no barcode" and may repeat, here and in another item.
    addItem(QStringLiteral("No barcode"), {QString()});
    // Cards 1 and 2 lose their serials, while card 0 keeps 777, which no longer clashes with
    // anything.
    for (int i = 1; i <= 2; ++i)
        type(field(form, QStringLiteral("serialField"), i), QString());
    form->save();
    ASSERT_TRUE(form->isClosed());
    // The three are "Old", "No barcode" and the item just saved.
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(m_service->itemHelper().findItemById(*form->storedItem()->id)->units.size(), 3u);
}

// The barcode field exists to take a code: a scanner's keys (5 ms apart, then Enter) typed
// into it are its text, and the Enter that ends them neither saves nor closes the form.
TEST_F(ItemFormTest, AScanIntoTheBarcodeFieldIsItsBarcode)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    auto *form = openForm();
    fillBasics(form, QStringLiteral("Tea"));
    // A widget reports focus only while its window is the active one, so the window is activated
    // first and the focus is then waited for. Keys sent earlier could land elsewhere.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QLineEdit *serial = field(form, QStringLiteral("serialField"), 0);
    serial->setFocus();
    ASSERT_TRUE(eventually([serial] { return serial->hasFocus(); }));
    // Whatever serial the field already holds is selected, so the scanned digits replace it;
    // otherwise they would be added to it and the exact comparison below would fail.
    serial->selectAll();
    typeKeys(nullptr, QStringLiteral("6281000000017"), Qt::Key_Return);
    EXPECT_EQ(serial->text(), QStringLiteral("6281000000017"));
    EXPECT_FALSE(form->isClosed());
    EXPECT_EQ(itemCount(), 0);
    // Saving is a separate, explicit step here, which shows that the scanned code survives into
    // the stored unit row.
    form->save();
    ASSERT_TRUE(form->isClosed());
    const Item stored = *m_service->itemHelper().findItemById(*form->storedItem()->id);
    ASSERT_EQ(stored.units.size(), 1u);
    EXPECT_EQ(stored.units[0].serialNo, QStringLiteral("6281000000017"));
}

TEST_F(ItemFormTest, AFailureMidwayStoresNothingAndARetryWorks)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    // Makes SQLite abort the insert of a unit row whose serial is 'boom'. That serial is typed on
    // the second variation, so the failure strikes inside the save, after the form's own checks
    // have passed.
    m_service->database().execute("CREATE TRIGGER failing BEFORE INSERT ON item_units WHEN NEW.serialNo = 'boom'"
                                  " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    auto *form = openForm();
    fillBasics(form, QStringLiteral("Tea"));
    form->addVariation();
    form->setVariationUnit(1, m_piece);
    type(field(form, QStringLiteral("serialField"), 1), QStringLiteral("boom"));
    form->save();
    EXPECT_FALSE(form->isClosed());
    // The saving state must be released after a failure, or the retry below could not be relied on
    // to start.
    EXPECT_FALSE(form->isSaving());
    auto *message = FloatingMessage::current(form);
    ASSERT_NE(message, nullptr);
    // The store's refusal in the program's words (SQLite's go to the log).
    EXPECT_EQ(message->text(), QStringLiteral("The store refused this record (it conflicts with one already stored, or "
                                              "lacks a required value): this was not saved. Correct it, then save again."));
    // Both tables are counted, because an item without its units, or units without an item, would
    // be the trace of a half-finished save.
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(unitRowCount(), 0);

    // The trigger is still in place; the retry gets through because the new serial does not match
    // its condition. The same form then stores one item with two unit rows.
    type(field(form, QStringLiteral("serialField"), 1), QStringLiteral("fine"));
    form->save();
    EXPECT_TRUE(form->isClosed());
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(unitRowCount(), 2);
}

TEST_F(ItemFormTest, EditingKeepsUnchangedValuesAndAdoptsAPrimary)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    // The item starts with a stock of 5, a tax of 15 and two unit rows, one for each serial.
    Item item = addItem(QStringLiteral("Oil"), {QStringLiteral("1"), QStringLiteral("2")}, 5, 15, m_category);
    const QString firstId = item.units[0].id.value();
    ItemUnit second = item.units[1];
    // These values test the display: the conversion needs a third decimal, the price gets a
    // grouping comma, and the purchase price has more decimals than its field shows.
    second.qty = 0.125;
    second.price = 1250;
    second.purchasePrice = 1.005;
    m_service->itemHelper().updateItemUnit(second);
    item.unit = QStringLiteral("gone"); // matches none of its rows
    item = *m_service->itemHelper().updateItem(item);

    auto *form = openForm(item);
    EXPECT_EQ(form->selectedCategory()->id, m_category.id);
    EXPECT_EQ(field(form, QStringLiteral("stockField"))->text(), QStringLiteral("5.0"));
    ASSERT_EQ(form->variations().size(), 2u);
    // With no row matching the item's unit, the form takes the first one as primary. Saving then
    // repairs the reference, which is checked against firstId below.
    EXPECT_TRUE(form->variations()[0].isPrim);
    EXPECT_EQ(field(form, QStringLiteral("conversionField"), 1)->text(), QStringLiteral("0.125"));
    EXPECT_EQ(field(form, QStringLiteral("priceField"), 1)->text(), QStringLiteral("1,250.00"));
    // Editing differs from a new item: the button says "Update", and the switch for entering
    // several items in a row does not exist at all.
    EXPECT_EQ(form->findChild<QPushButton *>(QStringLiteral("saveButton"))->text(), QStringLiteral("Update"));
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("multiEntrySwitch")), nullptr);
    form->save();
    ASSERT_TRUE(form->isClosed());
    const Item stored = *m_service->itemHelper().findItemById(*item.id);
    EXPECT_EQ(stored.unit, firstId);
    // No number was typed, so each must come back exactly as it was stored. Reading them back from
    // the field texts would turn 1.005 into 1.01.
    EXPECT_EQ(stored.units[1].qty, 0.125);
    EXPECT_EQ(stored.units[1].price, 1250);
    EXPECT_EQ(stored.units[1].purchasePrice, 1.005); // shown as 1.01, saved unchanged
}

// The category and unit choices name their records in the interface's language, and
// follow a switch of it while the form is open: an English form never lists "قطعة".
TEST_F(ItemFormTest, TheChoicesNameCategoriesAndUnitsInTheInterfaceLanguage)
{
    openCatalog();
    Category drinks;
    drinks.name = QStringLiteral("مشروبات");
    drinks.nameEn = QStringLiteral("Drinks");
    drinks.type = QStringLiteral("sellAndPurchase");
    drinks = *m_service->categoryHelper().createCategory(drinks);
    const Category plain = addCategory(QStringLiteral("بقالة")); // no English name
    m_piece = addUnit(QStringLiteral("قطعة"), QStringLiteral("Piece"));
    const Unit carton = addUnit(QStringLiteral("كرتون"), QStringLiteral("Carton"));
    addUnit(QStringLiteral("كيس")); // no English name
    // Collects a list's entries sorted by text, so the checks do not depend on the order in which
    // the form lists them. The expected lists below must be written in that same sorted order.
    const auto texts = [](QComboBox *choice) {
        QStringList out;
        for (int i = 0; i < choice->count(); ++i)
            out << choice->itemText(i);
        out.sort();
        return out;
    };
    // The third unit has no English name, so its Arabic one stands in both lists. An entry is
    // never left blank or dropped for want of a translation.
    const QStringList english{QStringLiteral("Carton"), QStringLiteral("Piece"), QStringLiteral("كيس")};
    const QStringList arabic{QStringLiteral("قطعة"), QStringLiteral("كرتون"), QStringLiteral("كيس")};

    // A new item in English; the unit chosen stays chosen across the switches.
    ItemForm *form = openForm();
    auto *category = form->findChild<QComboBox *>(QStringLiteral("categoryChoice"));
    auto *unit = form->findChild<QComboBox *>(QStringLiteral("unitChoice"));
    ASSERT_TRUE(category && unit);
    form->selectCategory(drinks);
    form->setVariationUnit(0, carton);
    EXPECT_EQ(texts(unit), english);
    EXPECT_EQ(texts(category), (QStringList{QStringLiteral("Drinks"), QStringLiteral("بقالة")}));
    EXPECT_EQ(unit->currentText(), QStringLiteral("Carton"));
    EXPECT_EQ(category->currentText(), QStringLiteral("Drinks"));
    // The form stays open during the switch, and the combo boxes are not fetched again: the same
    // widgets must rename their entries and keep the current choice.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(texts(unit), arabic);
    EXPECT_EQ(unit->currentText(), QStringLiteral("كرتون"));
    EXPECT_EQ(category->currentText(), QStringLiteral("مشروبات"));
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("Carton"));
    EXPECT_EQ(category->currentText(), QStringLiteral("Drinks"));
    // The text alone could match by chance, so the id confirms that the variation still holds the
    // same unit record after two switches.
    EXPECT_EQ(form->variations().front().unit->id, carton.id);
    // The first form is gone after this, and the pointers to its combo boxes with it. They must be
    // looked up again on the next form before use.
    closeOverlayDialogs();
    flushDeletes();

    // A stored item names its variation by the names copied into it, in either language,
    // also for a unit no longer in the units table.
    Item item = addItem(QStringLiteral("عصير"), {QStringLiteral("77")}, 0, 15, plain);
    ItemUnit stored = item.units.front();
    // The row now points at no existing unit and has names of its own, so a name shown for it can
    // only come from the row itself.
    stored.unitId = QStringLiteral("gone");
    stored.name = QStringLiteral("علبة");
    stored.nameEn = QStringLiteral("Can");
    m_service->itemHelper().updateItemUnit(stored);
    item = *m_service->itemHelper().findItemById(*item.id);
    form = openForm(item);
    unit = form->findChild<QComboBox *>(QStringLiteral("unitChoice"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("Can"));
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("categoryChoice"))->currentText(), QStringLiteral("بقالة"));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(unit->currentText(), QStringLiteral("علبة"));
}

TEST_F(ItemFormTest, RemovedVariationsGoOnlyWithASaveAndMultiEntryKeepsCategoryTaxAndImage)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    Item item = addItem(QStringLiteral("Oil"), {QStringLiteral("1"), QStringLiteral("2")}, 5, 15, m_category);
    auto *edit = openForm(item);
    // Removal touches just the form. The local item still lists both variations, so it can open
    // the second form below unchanged.
    edit->removeVariation(1);
    // The badge puts the count before a fixed word, so a single variation also reads "variations".
    EXPECT_EQ(edit->findChild<QLabel *>(QStringLiteral("variationsBadge"))->text(), QStringLiteral("1 variations"));
    closeOverlayDialogs();
    EXPECT_EQ(unitRowCount(), 2); // left without saving
    edit = openForm(item);
    edit->removeVariation(1);
    edit->save();
    EXPECT_EQ(unitRowCount(), 1);

    auto *form = openForm();
    form->setMultiEntry(true);
    fillBasics(form, QStringLiteral("First"));
    // A rate other than the device's 15 is used on purpose: finding 5 after the save proves that
    // the tax was kept and not set afresh.
    type(field(form, QStringLiteral("taxField")), QStringLiteral("5"));
    form->setImage(m_dir->file(QStringLiteral("pic.png")));
    form->save();
    // In this mode a successful save leaves the form open. The name is emptied for the next item,
    // and the variations go back to a single one with a preselected unit.
    EXPECT_FALSE(form->isClosed());
    // The two are "Oil" and "First".
    EXPECT_EQ(itemCount(), 2);
    EXPECT_EQ(field(form, QStringLiteral("nameField"))->text(), QString());
    EXPECT_EQ(field(form, QStringLiteral("taxField"))->text(), QStringLiteral("5"));
    EXPECT_EQ(form->selectedCategory()->id, m_category.id);
    EXPECT_EQ(form->image(), m_dir->file(QStringLiteral("pic.png")));
    ASSERT_EQ(form->variations().size(), 1u);
    EXPECT_EQ(form->variations()[0].unit->id, m_piece.id);

    // A taken name: a red message, nothing stored, the form stays.
    type(field(form, QStringLiteral("nameField")), QStringLiteral("First"));
    form->save();
    EXPECT_EQ(FloatingMessage::current(form)->text(), QStringLiteral("This name already exists"));
    EXPECT_EQ(itemCount(), 2);
}

namespace {

// The contrast ratio of two colours (1 to 21), as accessibility guides measure it.
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each channel is first turned from its sRGB value into linear light, then
    // weighted by how bright the eye sees it. The weights add up to 1, so black gives 0 and white
    // gives 1.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21 and equal colours give 1; the added 0.05 also keeps black from
    // dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between a row's background (taken at its far end, where no text
// lies) and any pixel inside it: how well its text reads.
double rowContrast(const QImage &picture, const QRect &row)
{
    // A row can reach past the grabbed picture, and a pixel outside an image has no valid colour,
    // so the scan is limited to the part that was drawn.
    const QRect shown = row.intersected(picture.rect());
    const QColor background = picture.pixelColor(shown.right() - 2, shown.center().y());
    // Equal colours give 1, the lowest ratio there is, so a row without any visible text returns 1
    // and fails the checks.
    double best = 1;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            best = std::max(best, contrast(background, picture.pixelColor(x, y)));
    return best;
}

} // namespace

TEST_F(ItemFormTest, TheCategoryAndUnitListsShowSixRowsOrMoreReadably)
{
    openCatalog();
    // Eight entries of each kind are more than the six rows demanded below, so a short list cannot
    // be explained by a lack of entries.
    for (int i = 1; i <= 8; ++i) {
        m_category = addCategory(QStringLiteral("Category %1").arg(i));
        m_piece = addUnit(QStringLiteral("Unit %1").arg(i));
    }
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        ItemForm *form = openForm();
        for (const QString &name : {QStringLiteral("categoryChoice"), QStringLiteral("unitChoice")}) {
            auto *choice = form->findChild<QComboBox *>(name);
            ASSERT_NE(choice, nullptr) << name.toStdString();
            ASSERT_EQ(choice->count(), 8);
            // Row 2 becomes the current entry, so that the hover on row 4 later is a real change.
            choice->setCurrentIndex(2);
            // The field near the screen's bottom edge, as a unit field low on a shop's screen.
            const QRect screen = choice->screen()->availableGeometry();
            // The field's bottom edge is measured inside the window, and the window is then moved
            // so that this edge lies 40 pixels above the bottom of the screen. With a screen
            // bottom of 1079 and the field's bottom at 600, the window goes to 439, and 439 + 600
            // = 1039.
            const QPoint fieldBottom = choice->mapTo(m_window.get(), QPoint(0, choice->height()));
            m_window->move(screen.x(), screen.bottom() - 40 - fieldBottom.y());
            QApplication::processEvents();
            choice->showPopup();
            QAbstractItemView *list = choice->view();
            ASSERT_TRUE(eventually([list] { return list->isVisible(); }));
            QTest::qWait(300); // the popup's fade
            const int rowHeight = list->sizeHintForRow(0);
            // Integer division counts whole rows only, so a row that is partly cut off does not
            // help to reach six.
            EXPECT_GE(list->viewport()->height() / rowHeight, 6) << name.toStdString() << " " << language.toStdString();
            // No scroll marks over the list: every entry is reached by scrolling the list itself.
            for (QWidget *part : list->window()->findChildren<QWidget *>())
                EXPECT_FALSE(part->isVisible() && QByteArray(part->metaObject()->className()).contains("Scroller"));

            // The current entry and a hovered one read clearly.
            const QImage picture = list->viewport()->grab().toImage();
            // The row rectangle is in the viewport's coordinates, which is why the viewport was
            // grabbed and not the whole popup.
            const QRect current = list->visualRect(list->currentIndex());
            EXPECT_GE(rowContrast(picture, current), 4.5) << name.toStdString() << " current";
            const QModelIndex other = list->model()->index(4, 0);
            QTest::mouseMove(list->viewport(), list->visualRect(other).center());
            // The popup moves its current entry to the one under the mouse. Waiting for that, and
            // then briefly for the repaint, keeps the second picture from showing the old
            // highlight.
            ASSERT_TRUE(eventually([&] { return list->currentIndex() == other; }));
            QTest::qWait(50);
            const QImage hovered = list->viewport()->grab().toImage();
            EXPECT_GE(rowContrast(hovered, list->visualRect(other)), 4.5) << name.toStdString() << " hovered";
            saveScreenshot(list->window(), QStringLiteral("dropdown_%1_%2").arg(name, language));
            choice->hidePopup();
            m_window->move(screen.topLeft());
        }
        closeOverlayDialogs();
        flushDeletes();
    }
}

// Stock typed into the form is a movement of the difference; a stock left as shown keeps
// what the store holds at the save (a sale made while the form was open stays).
TEST_F(ItemFormTest, TypedStockIsAMovementAndAnUntouchedStockKeepsTheStore)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    const QString user = m_service->user()->id.value_or(QString());
    // Lists an item's movements in the order they were written, each as one text such as "IN 4
    // Opening stock". The itemUnit column is matched against the item's id.
    auto movements = [this](const QString &itemId) {
        std::vector<std::string> out;
        for (const Json &m : m_service->database().query(
                 "SELECT type, quantity, reference FROM stock_movements WHERE itemUnit = ? ORDER BY rowid",
                 Json::array({ss(itemId)})))
            out.push_back(m["type"].get<std::string>() + " " + QString::number(m["quantity"].get<double>()).toStdString()
                          + " " + m["reference"].get<std::string>());
        return out;
    };

    auto *form = openForm();
    fillBasics(form, QStringLiteral("Rice"));
    form->setVariationUnit(0, m_piece);
    type(field(form, QStringLiteral("priceField"), 0), QStringLiteral("10"));
    type(field(form, QStringLiteral("stockField")), QStringLiteral("4"));
    form->save();
    ASSERT_TRUE(form->isClosed());
    const QString id = form->storedItem()->id.value_or(QString());
    // A new item starts from nothing, so its whole typed stock is booked as one opening movement.
    EXPECT_EQ(movements(id), (std::vector<std::string>{"IN 4 Opening stock"}));
    // No filter is needed, since this is the only movement in the store so far.
    EXPECT_EQ(m_service->database().scalar("SELECT user FROM stock_movements").get<std::string>(), user.toStdString());

    // A sale while the form is open; the stock field is left as it was shown.
    form = openForm(*m_service->itemHelper().findItemById(id));
    // Brings the store from 4 to 1 while the form still shows 4. This call records no movement
    // itself, which is why one movement is still expected below.
    m_service->itemHelper().addToStock(id, -3);
    // Changing the name gives the save something to write, while the stock field remains
    // untouched.
    type(field(form, QStringLiteral("nameField")), QStringLiteral("Rice 1kg"));
    form->save();
    ASSERT_TRUE(form->isClosed());
    EXPECT_EQ(m_service->itemHelper().findItemById(id)->qty, 1);
    EXPECT_EQ(movements(id).size(), 1u);

    form = openForm(*m_service->itemHelper().findItemById(id));
    type(field(form, QStringLiteral("stockField")), QStringLiteral("12"));
    form->save();
    ASSERT_TRUE(form->isClosed());
    EXPECT_EQ(m_service->itemHelper().findItemById(id)->qty, 12);
    // The reopened form showed 1 and 12 was typed, so the adjustment is 12 - 1 = 11. The sale of 3
    // does not appear in this list.
    EXPECT_EQ(movements(id), (std::vector<std::string>{"IN 4 Opening stock", "IN 11 Stock adjustment"}));
}

// A stock typed over an item moves it by what the user typed less what the form showed:
// a sale made while the form was open stays, whatever figure was typed.
TEST_F(ItemFormTest, ATypedStockMovesByTheDifferenceTypedWhileASaleStays)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    const Item item = addItem(QStringLiteral("Rice"), {QStringLiteral("1")}, 0, 15, m_category);
    ASSERT_TRUE(m_service->itemHelper().adjustStock(*item.id, 4));
    auto *form = openForm(*m_service->itemHelper().findItemById(*item.id));
    EXPECT_EQ(field(form, QStringLiteral("stockField"))->text(), QStringLiteral("4.0"));
    m_service->itemHelper().addToStock(*item.id, -3); // a sale of 3 meanwhile
    type(field(form, QStringLiteral("stockField")), QStringLiteral("12"));
    form->save();
    ASSERT_TRUE(form->isClosed());
    // The form showed 4 and 12 was typed, a difference of 8. Applied to the 1 left by the sale,
    // that gives 9 and not the 12 in the field.
    EXPECT_EQ(m_service->itemHelper().findItemById(*item.id)->qty, 1 + 8);
    // The highest rowid is the latest movement, so this skips the one from setting the stock up.
    const Json last = *m_service->database().queryOne(
        "SELECT type, quantity, reference FROM stock_movements WHERE itemUnit = ? ORDER BY rowid DESC LIMIT 1",
        Json::array({ss(*item.id)}));
    EXPECT_EQ(last, (Json{{"type", "IN"}, {"quantity", 8.0}, {"reference", "Stock adjustment"}}));
}

// A stock typed over an item's is stored as typed, edit after edit, also over a stock
// of 999,980 (where working the difference in binary stored 1.2600000000093132), and
// each movement carries the difference in whole thousandths.
TEST_F(ItemFormTest, ATypedStockIsStoredAsTyped)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    const Item item = addItem(QStringLiteral("Rice"), {QStringLiteral("1")}, 0, 15, m_category);
    ASSERT_TRUE(m_service->itemHelper().adjustStock(*item.id, 999980));
    struct Edit
    {
        const char *typed;
        double stored;
        const char *movement;
    };
    // Each edit starts from the stock left by the one before, so the rows cannot be reordered or
    // removed alone. From 999980, typing 1.26 takes out 999978.74; from 1.26, typing 100.1 brings
    // in 98.84.
    const Edit edits[] = {
        {"1.26", 1.26, "OUT 999978.74"},        {"100.1", 100.1, "IN 98.84"},        {"0.3", 0.3, "OUT 99.8"},
        {"999980.76", 999980.76, "IN 999980.46"}, {"1.26", 1.26, "OUT 999979.5"},   {"12.34", 12.34, "IN 11.08"},
        {"999980", 999980, "IN 999967.66"},     {"0.3", 0.3, "OUT 999979.7"},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.typed);
        auto *form = openForm(*m_service->itemHelper().findItemById(*item.id));
        type(field(form, QStringLiteral("stockField")), QString::fromLatin1(edit.typed));
        form->save();
        ASSERT_TRUE(form->isClosed());
        // The comparison is exact on purpose: a tolerance would hide the tiny remainders of binary
        // subtraction that this test is about.
        EXPECT_EQ(m_service->itemHelper().findItemById(*item.id)->qty, edit.stored);
        const Json last = *m_service->database().queryOne(
            "SELECT type, quantity FROM stock_movements WHERE itemUnit = ? ORDER BY rowid DESC LIMIT 1",
            Json::array({ss(*item.id)}));
        // The shortest text that reads back as the same number is used, so a stray remainder in
        // the quantity would show. The default of six digits would round it away, and would
        // shorten 999978.74 as well.
        EXPECT_EQ(last["type"].get<std::string>() + " "
                      + QString::number(last["quantity"].get<double>(), 'g', QLocale::FloatingPointShortest).toStdString(),
                  edit.movement);
        flushDeletes();
    }
}

// The size of a variation a stored document names stays: the save is refused with the
// reason beside the field and in a message, in the interface's language, and a button
// adds a variation of the same unit and prices with the new size, the old one keeping
// its own. Removed, such a variation is kept hidden; the form no longer shows it.
TEST_F(ItemFormTest, ASizeThatDocumentsNameStaysAndANewVariationTakesTheNewSize)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    Item item = addItem(QStringLiteral("Oil"), {QStringLiteral("1"), QStringLiteral("2")}, 5, 15, m_category);
    ItemUnit box = item.units[1];
    box.name = QStringLiteral("كرتون");
    box.nameEn = QStringLiteral("Box");
    box.qty = 12;
    box.price = 100;
    ASSERT_TRUE(m_service->itemHelper().updateItemUnit(box));
    // A sales line that names the box by its unit id is what fixes the size. It is inserted
    // straight into the table, so no whole sale has to be made.
    SellItem line;
    line.item = *item.id;
    line.name = item.name;
    line.unit = *box.id;
    line.unitName = box.name;
    line.qty = 1;
    line.price = 100;
    m_service->database().insert("sales_items", line.toMap(QStringLiteral("sale-1")));

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        auto *form = openForm(*m_service->itemHelper().findItemById(*item.id));
        // The only change is the size, 6 in place of the stored 12, so the refusal can have no
        // other cause.
        type(field(form, QStringLiteral("conversionField"), 1), QStringLiteral("6"));
        form->save();
        EXPECT_FALSE(form->isClosed());
        auto *card = form->findChild<QWidget *>(QStringLiteral("variationCard_1"));
        auto *reason = card->findChild<QLabel *>(QStringLiteral("conversionError"));
        auto *newSize = card->findChild<QPushButton *>(QStringLiteral("newSizeButton"));
        // The invisible marks in the Arabic text isolate the unit's name and the numbers, so that
        // right-to-left layout does not reorder them. They are part of the expected string and
        // must match exactly.
        const QString expected = language == QLatin1String("en")
                                     ? QStringLiteral("The size of Box stays 12: sales or purchases were made in it and are "
                                                      "returned by it. Add a new variation for the size 6.")
                                     : QStringLiteral("يبقى حجم \u2068كرتون\u2069 \u206612\u2069: تمت به مبيعات أو مشتريات "
                                                      "وتُرد به. أضف تنوعاً جديداً بالحجم \u20666\u2069.");
        EXPECT_TRUE(reason->isVisible());
        EXPECT_EQ(reason->text(), expected);
        EXPECT_EQ(FloatingMessage::current(form)->text(), expected);
        EXPECT_TRUE(newSize->isVisible());
        EXPECT_EQ(newSize->text(), language == QLatin1String("en") ? QStringLiteral("Add as a new variation")
                                                                   : QStringLiteral("إضافة كتنوع جديد"));
        EXPECT_EQ(m_service->itemHelper().findItemUnit(*box.id)->qty, 12);
        shootAtScreenSizes(QStringLiteral("item_form_fixed_size_%1").arg(language), 400);
        // The other language while the form stays open: the reason follows.
        setLanguage(language == QLatin1String("en") ? QStringLiteral("ar") : QStringLiteral("en"));
        // The text must have been worded again in the other language, still with the size 12 in
        // it, without another save.
        EXPECT_NE(reason->text(), expected);
        EXPECT_TRUE(reason->text().contains(QStringLiteral("12")));
        EXPECT_EQ(newSize->text(), language == QLatin1String("en") ? QStringLiteral("إضافة كتنوع جديد")
                                                                   : QStringLiteral("Add as a new variation"));
        setLanguage(language);
        EXPECT_EQ(reason->text(), expected);
        closeOverlayDialogs();
        flushDeletes();
    }
    // The loop ended in Arabic, so the language is set back for the rest of the test.
    setLanguage(QStringLiteral("en"));

    auto *form = openForm(*m_service->itemHelper().findItemById(*item.id));
    type(field(form, QStringLiteral("conversionField"), 1), QStringLiteral("6"));
    // A new price is typed along with the new size, to see which of the two the button moves to
    // the new variation and which stay on the old one.
    type(field(form, QStringLiteral("priceField"), 1), QStringLiteral("55"));
    form->save();
    // The button appears on the refused card after the save. Clicking it appends card 2 with the
    // typed size and price and the same unit, and returns card 1 to its stored size of 12.
    form->findChild<QWidget *>(QStringLiteral("variationCard_1"))->findChild<QPushButton *>(QStringLiteral("newSizeButton"))->click();
    ASSERT_EQ(form->variations().size(), 3u);
    EXPECT_EQ(field(form, QStringLiteral("conversionField"), 1)->text(), QStringLiteral("12.00"));
    EXPECT_EQ(field(form, QStringLiteral("conversionField"), 2)->text(), QStringLiteral("6"));
    EXPECT_EQ(field(form, QStringLiteral("priceField"), 2)->text(), QStringLiteral("55"));
    EXPECT_EQ(form->variations()[2].unit->id, form->variations()[1].unit->id);
    // The serial is the one thing that may not be copied, since two cards with the same serial
    // would be refused at the save.
    EXPECT_NE(form->variations()[2].serialNo, form->variations()[1].serialNo);
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("variationCard_1"))
                    ->findChild<QPushButton *>(QStringLiteral("newSizeButton"))
                    ->isHidden());
    form->save();
    ASSERT_TRUE(form->isClosed());
    Item stored = *m_service->itemHelper().findItemById(*item.id);
    ASSERT_EQ(stored.units.size(), 3u);
    EXPECT_EQ(stored.units[1].qty, 12);
    // Only the size went back on the old variation: its typed price of 55 replaces the former 100,
    // so both rows end up with that price.
    EXPECT_EQ(stored.units[1].price, 55);
    EXPECT_EQ(stored.units[2].qty, 6);

    // Removed, the box is kept hidden and no longer shown.
    form = openForm(stored);
    form->removeVariation(1);
    form->save();
    ASSERT_TRUE(form->isClosed());
    // The row can still be found by its id, so the sales line that names it keeps a valid unit. It
    // is marked as hidden instead of being deleted, and its size is unchanged.
    const auto kept = m_service->itemHelper().findItemUnit(*box.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->syncStatus, ItemHelper::kHidden);
    EXPECT_EQ(kept->qty, 12);
    form = openForm(*m_service->itemHelper().findItemById(*item.id));
    // Three variations less the hidden one.
    EXPECT_EQ(form->variations().size(), 2u);
}

// Amounts and quantities beyond the limit are refused in the form with the documents'
// text, and nothing is stored.
TEST_F(ItemFormTest, AmountsBeyondTheLimitAreRefusedWithTheDocumentsText)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    // A 1 followed by 300 zeros still fits in a double, so it reaches the check as a real, finite
    // number and not as infinity.
    const QString huge = QStringLiteral("1") + QString(300, QLatin1Char('0'));
    // Each field is paired with its card. The stock field lies outside the cards, hence -1, and
    // the conversion is tried on card 1, which is not the primary variation.
    const std::pair<const char *, int> fields[] = {{"stockField", -1},  {"priceField", 0},         {"minPriceField", 0},
                                                   {"purchasePriceField", 0}, {"conversionField", 1}};
    for (const auto &[name, card] : fields) {
        SCOPED_TRACE(name);
        auto *form = openForm();
        fillBasics(form, QStringLiteral("Rice"));
        form->setVariationUnit(0, m_piece);
        form->addVariation();
        form->setVariationUnit(1, m_piece);
        // Both cards get a valid price first, so the field under test is the only one that can
        // stop the save.
        type(field(form, QStringLiteral("priceField"), 0), QStringLiteral("10"));
        type(field(form, QStringLiteral("priceField"), 1), QStringLiteral("10"));
        QLineEdit *target = field(form, QString::fromLatin1(name), card);
        type(target, huge);
        form->save();
        EXPECT_FALSE(form->isClosed());
        // The limit comes before the other rules: the huge minimum price is also above the sell
        // price of 10, yet the text about the limit is what it shows.
        EXPECT_EQ(errorOf(target), QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
        EXPECT_EQ(FloatingMessage::current(form)->text(), QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"));
        EXPECT_EQ(itemCount(), 0);
        closeOverlayDialogs();
        flushDeletes();
    }
}

// A key a number field refuses holds what is typed after it: "1e13" typed as a price is no
// price of 113 but the field's error until it is cleared back; a refused third decimal or
// a letter alone leaves the field as it was, and grouping commas are taken as before.
TEST_F(ItemFormTest, KeysTypedAfterARefusedOneMakeNoPrice)
{
    openCatalog();
    m_category = addCategory(QStringLiteral("Food"));
    m_piece = addUnit(QStringLiteral("Piece"));
    auto *form = openForm();
    fillBasics(form, QStringLiteral("Rice"));
    form->setVariationUnit(0, m_piece);
    QLineEdit *price = field(form, QStringLiteral("priceField"), 0);
    const QString held = QStringLiteral("Only digits and one decimal point can be entered\nClear the field to type the number again");

    // The refused letter leaves no trace in the text. The digits typed next do enter the field,
    // and it is these that the save must not accept as a price.
    type(price, QStringLiteral("1e"));
    EXPECT_EQ(price->text(), QStringLiteral("1"));
    QTest::keyClicks(price, QStringLiteral("13"));
    form->save();
    EXPECT_FALSE(form->isClosed());
    EXPECT_EQ(errorOf(price), held);
    EXPECT_EQ(FloatingMessage::current(form)->text(), held);
    EXPECT_EQ(itemCount(), 0);
    saveScreenshot(m_window.get(), QStringLiteral("item_form_held_en"), 300, screenshotFolder(), kScreenSizes);
    // Said in the language of the moment it is asked.
    setLanguage(QStringLiteral("ar"));
    // Saving again words the same refusal anew, now in Arabic, while the field's content has not
    // changed.
    form->save();
    EXPECT_EQ(errorOf(price), QStringLiteral("يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط\nامسح الحقل لكتابة الرقم من جديد"));
    saveScreenshot(m_window.get(), QStringLiteral("item_form_held_ar"), 300, screenshotFolder(), kScreenSizes);
    setLanguage(QStringLiteral("en"));

    // Cleared back to what it held when "e" was refused, it takes digits again.
    price->end(false);
    // Two backspaces take away the "1" and "3" typed after the letter. With "1" left, the field
    // accepts digits again, and "2.505" makes it 12.50, its third decimal dropped.
    QTest::keyClick(price, Qt::Key_Backspace);
    QTest::keyClick(price, Qt::Key_Backspace);
    QTest::keyClicks(price, QStringLiteral("2.505"));
    EXPECT_EQ(price->text(), QStringLiteral("12.50"));
    QLineEdit *threshold = field(form, QStringLiteral("thresholdField"));
    // The threshold takes whole numbers, so the point is refused. That alone gives no reason to
    // hold the field; the 5 typed afterwards does, since 1.5 would otherwise pass as 15.
    type(threshold, QStringLiteral("1."));
    EXPECT_EQ(threshold->text(), QStringLiteral("1"));
    EXPECT_EQ(HeldNumberField::heldReason(threshold), QString());
    QTest::keyClicks(threshold, QStringLiteral("5"));
    EXPECT_EQ(threshold->text(), QStringLiteral("15"));
    EXPECT_FALSE(HeldNumberField::heldReason(threshold).isEmpty());
    // Emptying the field also lets the last save through, as an empty threshold is allowed.
    type(threshold, QString());
    EXPECT_EQ(HeldNumberField::heldReason(threshold), QString()) << "a field emptied holds nothing";
    // Text set by the program may carry a grouping comma. The first edit passes it through the
    // filter, which drops the comma without holding the field, so the save below succeeds.
    price->setText(QStringLiteral("1,250.00"));
    price->end(false);
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text(), QStringLiteral("1250.0"));
    form->save();
    EXPECT_TRUE(eventually([form] { return form->isClosed(); }));
    EXPECT_EQ(itemCount(), 1);
}
