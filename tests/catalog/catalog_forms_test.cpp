/*
 * Drives the catalog's four dialogs (category, unit, service and add-on) the way a user would: a
 * test opens a form over the fixture's window, types into fields found by object name, calls
 * save(), then reads either the stored record or the complaint on screen. Complaints come in two
 * kinds. A check on a field marks that field's error label, while a refusal by the helper appears
 * as a floating message over the form. In both cases the dialog must stay open and the row counts
 * must not change.
 */
#include "catalog_screens_fixture.h"

#include "screens/catalog/catalog_forms.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"
#include "widgets/floating_message.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

namespace {

class CatalogFormsTest : public CatalogScreensTest
{
protected:
    // The base set-up and openCatalog() come first, because the lines after them already query the
    // service. The two built-in categories are read once here, and the service and add-on forms of
    // each test are created under them.
    void SetUp() override
    {
        CatalogScreensTest::SetUp();
        openCatalog();
        m_services = m_service->categoryHelper().getServiceCategory();
        m_adds = m_service->categoryHelper().getAddsCategory();
    }
    // Tests that expect a refusal leave their dialogs open, and those dialogs were created on the
    // base fixture's window. They are closed while the base fixture still stands, before its own
    // tear-down runs.
    void TearDown() override
    {
        closeOverlayDialogs();
        CatalogScreensTest::TearDown();
    }
    // Returns the pointer with its concrete type, so a test can create, open and keep a form in
    // one expression and still reach members such as storedUnit() or setOptional().
    template<typename T>
    T *show(T *form)
    {
        form->open();
        return form;
    }
    // Finds the input by the naming rule field + "Field", so "tax" looks for "taxField". A failed
    // ASSERT leaves only this helper, not the calling test, which then carries on with the field
    // unfilled.
    static void fill(QWidget *form, const QString &field, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(field + QStringLiteral("Field"));
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setText(text);
    }
    // Uses isHidden() rather than isVisible(), since the latter also depends on whether the
    // parents are shown. An empty result means either no visible error or no label of that name,
    // so compare with the expected text when a message is due.
    static QString errorOf(QWidget *form, const QString &field)
    {
        auto *label = form->findChild<QLabel *>(field + QStringLiteral("Error"));
        return label && !label->isHidden() ? label->text() : QString();
    }

    Category m_services;
    Category m_adds;
};

} // namespace

TEST_F(CatalogFormsTest, NamesAreTrimmedAndABlankEnglishNameIsStoredByKind)
{
    auto *category = show(new CategoryForm(*m_app, std::nullopt, CategoryType::defaultType, m_window.get()));
    fill(category, QStringLiteral("name"), QStringLiteral("  Fruit  "));
    fill(category, QStringLiteral("nameEn"), QStringLiteral("   "));
    category->save();
    ASSERT_TRUE(category->storedCategory());
    EXPECT_EQ(category->storedCategory()->name, QStringLiteral("Fruit"));
    // A blank English name ends differently by kind: a category or a unit stores no value at all,
    // while a service or an add-on, checked below, stores an empty string.
    EXPECT_EQ(category->storedCategory()->nameEn, std::nullopt);
    // The test picks no type, so this is the one the form starts with when given
    // CategoryType::defaultType.
    EXPECT_EQ(category->storedCategory()->type, QStringLiteral("sellAndPurchase"));

    auto *unit = show(new UnitForm(*m_app, std::nullopt, m_window.get()));
    fill(unit, QStringLiteral("name"), QStringLiteral(" kg "));
    fill(unit, QStringLiteral("nameEn"), QStringLiteral("  "));
    unit->save();
    ASSERT_TRUE(unit->storedUnit());
    EXPECT_EQ(unit->storedUnit()->name, QStringLiteral("kg"));
    EXPECT_EQ(unit->storedUnit()->nameEn, std::nullopt);

    auto *service = show(new ServiceForm(*m_app, m_services, std::nullopt, m_window.get()));
    fill(service, QStringLiteral("name"), QStringLiteral(" Wash "));
    fill(service, QStringLiteral("nameEn"), QStringLiteral("  "));
    // A number with a trailing point is accepted: "5." is stored as 5. A lone "." is refused, as
    // the next test shows.
    fill(service, QStringLiteral("tax"), QStringLiteral("5."));
    service->save();
    ASSERT_TRUE(service->storedItem());
    EXPECT_EQ(service->storedItem()->nameEn, QString());
    EXPECT_EQ(service->storedItem()->taxPerc, 5);
    EXPECT_EQ(service->storedItem()->type, QStringLiteral("service"));
    EXPECT_EQ(service->storedItem()->category, m_services.id);

    auto *add = show(new AddForm(*m_app, m_adds, std::nullopt, m_window.get()));
    fill(add, QStringLiteral("name"), QStringLiteral("Cheese"));
    fill(add, QStringLiteral("price"), QStringLiteral("2.5"));
    add->save();
    ASSERT_TRUE(add->storedItem());
    EXPECT_EQ(add->storedItem()->nameEn, QString());
    EXPECT_EQ(add->storedItem()->price, 2.5);
    EXPECT_EQ(add->storedItem()->type, QStringLiteral("add"));
}

TEST_F(CatalogFormsTest, ChecksMarkTheirFieldsAndStoreNothing)
{
    auto *add = show(new AddForm(*m_app, m_adds, std::nullopt, m_window.get()));
    fill(add, QStringLiteral("name"), QStringLiteral("  "));
    fill(add, QStringLiteral("price"), QStringLiteral("."));
    add->save();
    EXPECT_EQ(errorOf(add, QStringLiteral("name")), QStringLiteral("Name is required"));
    EXPECT_EQ(errorOf(add, QStringLiteral("price")), QStringLiteral("Invalid number"));
    auto *service = show(new ServiceForm(*m_app, m_services, std::nullopt, m_window.get()));
    // The tax is emptied explicitly so that the check does not depend on what a new form puts
    // there. The name is left untouched, which must count as missing too.
    fill(service, QStringLiteral("tax"), QString());
    service->save();
    EXPECT_EQ(errorOf(service, QStringLiteral("name")), QStringLiteral("Field is required"));
    EXPECT_EQ(errorOf(service, QStringLiteral("tax")), QStringLiteral("Field is required"));
    EXPECT_FALSE(add->isClosed());
    EXPECT_FALSE(service->isClosed());
    EXPECT_EQ(itemCount(), 0);
}

TEST_F(CatalogFormsTest, ATakenNameShowsItsMessageAndKeepsTheDialog)
{
    addCategory(QStringLiteral("Fruit"));
    addUnit(QStringLiteral("kg"));
    addItem(QStringLiteral("Wash"));
    std::vector<CatalogForm *> forms = {
        new CategoryForm(*m_app, std::nullopt, CategoryType::defaultType, m_window.get()),
        new UnitForm(*m_app, std::nullopt, m_window.get()),
        new ServiceForm(*m_app, m_services, std::nullopt, m_window.get()),
        new AddForm(*m_app, m_adds, std::nullopt, m_window.get()),
    };
    // Matched to the forms by index. The service and the add-on both collide with "Wash", an item
    // added through addItem(), so a name must be free among the items whichever form creates it.
    const QString names[] = {QStringLiteral("Fruit"), QStringLiteral("kg"), QStringLiteral("Wash"), QStringLiteral("Wash")};
    for (size_t i = 0; i < forms.size(); ++i) {
        show(forms[i]);
        fill(forms[i], QStringLiteral("name"), names[i]);
        forms[i]->save();
        EXPECT_FALSE(forms[i]->isClosed()) << i;
        // A refused save must also end the saving state, not just leave the dialog open.
        EXPECT_FALSE(forms[i]->isSaving()) << i;
        // Looked up per form, because the forms refused in earlier rounds are still open at this
        // point.
        auto *message = FloatingMessage::current(forms[i]);
        ASSERT_NE(message, nullptr) << i;
        EXPECT_EQ(message->text(), QStringLiteral("This name already exists"));
        EXPECT_EQ(forms[i]->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), names[i]);
    }
    // The one item is the "Wash" added at the start.
    EXPECT_EQ(itemCount(), 1);
}

// Each form shows the reason its helper refused with, in the interface's language: a name
// (or a unit's English name) another record holds, an amount above the bound (a service's
// tax, an add-on's price); nothing is stored and the dialog keeps what was typed.
TEST_F(CatalogFormsTest, EachFormShowsTheReasonItsHelperRefusedWith)
{
    addCategory(QStringLiteral("Fruit"));
    addUnit(QStringLiteral("kg"), QStringLiteral("Kilogram"));
    addItem(QStringLiteral("Wash"));
    const QString nameTaken[] = {QStringLiteral("This name already exists"), QStringLiteral("هذا الاسم موجود مسبقاً")};
    // The unit case that expects this message types a free name, so only "Kilogram" can be the
    // cause of the refusal.
    const QString englishTaken[] = {QStringLiteral("This English name already exists"),
                                    QStringLiteral("هذا الاسم الإنجليزي موجود مسبقاً")};
    const QString aboveBound[] = {QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"),
                                  QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000")};
    // One above the bound of 1,000,000,000,000, the smallest whole number that must be refused.
    const QString tooLarge = QStringLiteral("1000000000001");
    const struct
    {
        const char *what;
        // A factory rather than a form, because each case runs once per language and needs a new
        // dialog each time: seven cases in two languages open fourteen forms.
        std::function<CatalogForm *()> open;
        std::vector<std::pair<QString, QString>> typed;
        // Points at a pair of texts, English at 0 and Arabic at 1, and is indexed with the loop's
        // language number. A new message array has to keep that order.
        const QString *said;
    } cases[] = {
        {"category, name taken", [&] { return new CategoryForm(*m_app, std::nullopt, CategoryType::defaultType, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("Fruit")}}, nameTaken},
        {"unit, name taken", [&] { return new UnitForm(*m_app, std::nullopt, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("kg")}}, nameTaken},
        {"unit, English name taken", [&] { return new UnitForm(*m_app, std::nullopt, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("كيلو")}, {QStringLiteral("nameEn"), QStringLiteral("Kilogram")}},
         englishTaken},
        {"service, name taken", [&] { return new ServiceForm(*m_app, m_services, std::nullopt, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("Wash")}}, nameTaken},
        {"service, tax above the bound", [&] { return new ServiceForm(*m_app, m_services, std::nullopt, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("Polish")}, {QStringLiteral("tax"), tooLarge}}, aboveBound},
        {"add-on, name taken", [&] { return new AddForm(*m_app, m_adds, std::nullopt, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("Wash")}}, nameTaken},
        {"add-on, price above the bound", [&] { return new AddForm(*m_app, m_adds, std::nullopt, m_window.get()); },
         {{QStringLiteral("name"), QStringLiteral("Cheese")}, {QStringLiteral("price"), tooLarge}}, aboveBound},
    };
    // Counted after the records above were added, so the comparison at the end covers only what
    // the forms did.
    const int items = itemCount();
    const int units = m_service->rows().units().count();
    const int categories = m_service->rows().categories().count();
    for (const int language : {0, 1}) {
        // Switched before the forms are created, so each one is built and refused under the
        // language being checked.
        setLanguage(language ? QStringLiteral("ar") : QStringLiteral("en"));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (language ? " (ar)" : " (en)"));
            CatalogForm *form = show(c.open());
            for (const auto &[field, text] : c.typed)
                fill(form, field, text);
            form->save();
            EXPECT_FALSE(form->isClosed());
            EXPECT_FALSE(form->isSaving());
            auto *message = FloatingMessage::current(form);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), c.said[language]);
            for (const auto &[field, text] : c.typed)
                EXPECT_EQ(form->findChild<QLineEdit *>(field + QStringLiteral("Field"))->text(), text);
            // The refused dialog is still open, so it is closed by hand before the next case opens
            // its own.
            form->done(OverlayDialog::NoValue);
        }
    }
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(itemCount(), items);
    EXPECT_EQ(m_service->rows().units().count(), units);
    EXPECT_EQ(m_service->rows().categories().count(), categories);
}

TEST_F(CatalogFormsTest, OptionalServiceAndAnEditThatResetsTheDefaults)
{
    auto *service = show(new ServiceForm(*m_app, m_services, std::nullopt, m_window.get()));
    fill(service, QStringLiteral("name"), QStringLiteral("typed"));
    service->setOptional(true);
    EXPECT_EQ(service->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QStringLiteral("إختياري"));
    service->setOptional(false);
    // Turning the option off clears the name; the "typed" text it replaced does not come back.
    EXPECT_EQ(service->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QString());
    service->setOptional(true);
    service->save();
    ASSERT_TRUE(service->storedItem());
    EXPECT_EQ(service->storedItem()->nameEn, QStringLiteral("Optional"));

    // Gives the stored service a price, a threshold and a reminder, so that the expectations below
    // can tell a reset from values that were never set.
    Item changed = *service->storedItem();
    changed.price = 4;
    changed.lowStockThreshold = 7;
    changed.qtyReminderEnabled = true;
    changed = *m_service->itemHelper().updateItem(changed);
    // The form is built from this copy, taken before the stock changes. A save that wrote the
    // copy's quantity back would lose the -3.
    auto *edit = show(new ServiceForm(*m_app, m_services, changed, m_window.get()));
    EXPECT_TRUE(edit->isOptional());
    // Sold three times while the form is open: the edit never touches its stock.
    m_service->itemHelper().addToStock(*changed.id, -3);
    edit->save();
    const Item stored = *m_service->itemHelper().findItemById(*changed.id);
    EXPECT_EQ(stored.price, std::nullopt);
    EXPECT_EQ(stored.qty, -3);
    EXPECT_EQ(stored.lowStockThreshold, 0);
    EXPECT_FALSE(stored.qtyReminderEnabled);
    EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM stock_movements").get<qint64>(), 0);
}

TEST_F(CatalogFormsTest, TheSpecialCategoriesKeepTheirType)
{
    auto *form = show(new CategoryForm(*m_app, m_services, CategoryType::defaultType, m_window.get()));
    EXPECT_EQ(form->findChild<QPushButton *>(QStringLiteral("type_sellOnly")), nullptr);
    // With no card to click, the type is set directly: even then the save must keep "services".
    form->selectType(QStringLiteral("sellOnly"));
    form->save();
    ASSERT_TRUE(form->storedCategory());
    EXPECT_EQ(form->storedCategory()->type, QStringLiteral("services"));

    // The counterpart: an ordinary category does have the cards, and clicking one changes its
    // stored type.
    auto *normal = show(new CategoryForm(*m_app, addCategory(QStringLiteral("Fruit")), CategoryType::defaultType, m_window.get()));
    normal->findChild<QPushButton *>(QStringLiteral("type_purchaseOnly"))->click();
    normal->save();
    EXPECT_EQ(normal->storedCategory()->type, QStringLiteral("purchaseOnly"));
}

TEST_F(CatalogFormsTest, AnAmpersandInATypeCardReadsAsWritten)
{
    auto *form = show(new CategoryForm(*m_app, std::nullopt, CategoryType::defaultType, m_window.get()));
    auto *both = form->findChild<QPushButton *>(QStringLiteral("type_sellAndPurchase"));
    ASSERT_NE(both, nullptr);
    // Qt takes a single "&" in a button's text as a shortcut marker and does not draw it, so the
    // text as shown is compared, not text() itself.
    EXPECT_TRUE(shownText(both).endsWith(QStringLiteral("Sell & Purchase"))) << both->text().toStdString();
}
