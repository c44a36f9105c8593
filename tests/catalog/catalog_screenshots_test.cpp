/*
 * Renders the catalog's lists, forms and label dialog to pictures in English and Arabic. Both
 * tests first fill the store, then set each language in turn and open every form anew under it.
 * The first test writes to /tmp and checks nothing; the second also runs as an ordinary test,
 * where its expectations are that the item forms finish loading.
 */
#include "catalog_screens_fixture.h"
#include "screenshots.h"

#include "screens/catalog/barcode_print_dialog.h"
#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/item_form.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>

// Pictures of the catalog's lists and forms in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/catalog-*.png.
using CatalogShots = CatalogScreensTest;

// Stores varied records once, then goes through five lists and the forms for each language. The
// new-record forms are saved with nothing typed in, so their pictures show the state after such an
// attempt.
TEST_F(CatalogShots, DISABLED_AllPictures)
{
    openCatalog();
    QImage picture(400, 300, QImage::Format_RGB32);
    {
        // The block destroys the painter before the image is saved. The gradient covers the whole
        // picture, whose pixels start out uninitialised.
        QPainter p(&picture);
        QLinearGradient g(0, 0, 400, 300);
        g.setColorAt(0, QColor(0x42, 0xA5, 0xF5));
        g.setColorAt(1, QColor(0xFF, 0xB3, 0x00));
        p.fillRect(picture.rect(), g);
    }
    const QString pictureFile = m_dir->file(QStringLiteral("pic.png"));
    picture.save(pictureFile);
    const Category drinks = addCategory(QStringLiteral("مشروبات"), QStringLiteral("sellOnly"));
    addCategory(QStringLiteral("Raw"), QStringLiteral("purchaseOnly"));
    addUnit(QStringLiteral("حبة"), QStringLiteral("Piece"));
    addUnit(QStringLiteral("كرتون"), QStringLiteral("Box"));
    // Two serials give this item two units, the first of them primary.
    Item first = addItem(QStringLiteral("قهوة عربية"), {QStringLiteral("10012345678"), QStringLiteral("2")}, 24, 15, drinks);
    first.image = pictureFile;
    first.nameEn = QStringLiteral("Arabic coffee");
    // addItem takes neither an image nor an English name, so both are added by a second write.
    m_service->itemHelper().updateItem(first);
    addItem(QStringLiteral("Tea with a rather long name that does not fit"), {QStringLiteral("6281000000013")}, 0, 15, drinks);
    // No serials means no unit rows and no primary unit; the item also has fractional stock, no
    // tax and no category.
    addItem(QStringLiteral("Sugar"), {}, 0.5, 0);
    // The helper creates this category on the first request, so it needs no setup of its own.
    const Category services = m_service->categoryHelper().getServiceCategory();
    Item wash;
    wash.name = QStringLiteral("غسيل");
    wash.type = QStringLiteral("service");
    wash.category = services.id;
    wash.categoryName = services.name;
    wash.taxPerc = 15;
    m_service->itemHelper().createItem(wash);
    const Category adds = m_service->categoryHelper().getAddsCategory();
    Item cheese;
    cheese.name = QStringLiteral("جبن");
    cheese.nameEn = QStringLiteral("Cheese");
    cheese.type = QStringLiteral("add");
    // The price sits on the item itself, since no unit row is created for it.
    cheese.price = 1234.5;
    cheese.category = adds.id;
    m_service->itemHelper().createItem(cheese);

    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        for (const char *route : {"products", "services", "adds", "categories", "units"}) {
            // Returning to /home before each push keeps the earlier lists from piling up under the
            // next one.
            m_router->clearAndOpen(QStringLiteral("/home"));
            m_router->push(QStringLiteral("/") + QString::fromLatin1(route));
            // qWait keeps the event loop running, so the screen can go on loading and painting
            // meanwhile.
            QTest::qWait(700);
            // The file name joins route and language, as in catalog-products-en; five routes in
            // two languages give ten list pictures.
            saveScreenshot(m_window.get(), QStringLiteral("catalog-%1-%2").arg(QString::fromLatin1(route), lang), 700, QStringLiteral("/tmp"));
        }
        auto *add = new ItemForm(*m_app, std::nullopt, m_window.get());
        add->open();
        QTest::qWait(300);
        add->addVariation();
        add->save();
        saveScreenshot(add, QStringLiteral("catalog-item-new-%1").arg(lang), 700, QStringLiteral("/tmp"));
        add->close();
        auto *edit = new ItemForm(*m_app, m_service->itemHelper().findItemById(*first.id), m_window.get());
        edit->open();
        saveScreenshot(edit, QStringLiteral("catalog-item-edit-%1").arg(lang), 700, QStringLiteral("/tmp"));
        edit->close();
        auto *labels = new BarcodePrintDialog(*m_app, m_service->itemHelper().findItemById(*first.id)->units, first.name,
                                              m_window.get(), [] {
                                                  // A fixed printer list keeps the picture independent
                                                  // of the printers installed on the machine.
                                                  return QList<SystemPrinter>{{QStringLiteral("PDF"), QStringLiteral("PDF")}};
                                              });
        labels->open();
        labels->setShowDates(true);
        saveScreenshot(m_window.get(), QStringLiteral("catalog-labels-%1").arg(lang), 700, QStringLiteral("/tmp"));
        labels->close();
        // The service and add forms take the special categories fetched above. Each form's
        // objectName becomes part of its picture's name, so two forms with the same name would
        // overwrite each other's file.
        const std::vector<CatalogForm *> forms = {
            new CategoryForm(*m_app, std::nullopt, CategoryType::defaultType, m_window.get()),
            new UnitForm(*m_app, std::nullopt, m_window.get()),
            new ServiceForm(*m_app, services, std::nullopt, m_window.get()),
            new AddForm(*m_app, adds, std::nullopt, m_window.get()),
        };
        for (CatalogForm *form : forms) {
            form->open();
            form->save();
            saveScreenshot(m_window.get(), QStringLiteral("catalog-%1-%2").arg(form->objectName(), lang), 700, QStringLiteral("/tmp"));
            form->close();
        }
    }
}

// The item form's choices and the label dialog's units at both window sizes, in both
// languages (pictures with SARVO_SCREENSHOTS=folder; without it only the walk).
TEST_F(CatalogShots, ChoicesNameRecordsInTheInterfaceLanguage)
{
    openCatalog();
    // Built by hand because addCategory takes no English name.
    Category drinks;
    drinks.name = QStringLiteral("مشروبات");
    drinks.nameEn = QStringLiteral("Drinks");
    drinks.type = QStringLiteral("sellAndPurchase");
    drinks = *m_service->categoryHelper().createCategory(drinks);
    addUnit(QStringLiteral("قطعة"), QStringLiteral("Piece"));
    addUnit(QStringLiteral("كرتون"), QStringLiteral("Carton"));
    Item coffee = addItem(QStringLiteral("قهوة"), {QStringLiteral("10012345678"), QStringLiteral("10012345679")}, 24, 15, drinks);
    coffee.nameEn = QStringLiteral("Coffee");
    m_service->itemHelper().updateItem(coffee);
    // addItem names every unit "Piece", so the two rows are renamed here. The indexes rely on the
    // two serials above, and the label dialog later gets this same vector with the new names.
    std::vector<ItemUnit> units = m_service->itemHelper().findItemById(*coffee.id)->units;
    units[0].name = QStringLiteral("قطعة");
    units[0].nameEn = QStringLiteral("Piece");
    units[1].name = QStringLiteral("كرتون");
    units[1].nameEn = QStringLiteral("Carton");
    for (const ItemUnit &unit : units)
        m_service->itemHelper().updateItemUnit(unit);

    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        // The language is set before the forms are constructed, so texts chosen during
        // construction follow it too.
        setLanguage(lang);
        auto *add = new ItemForm(*m_app, std::nullopt, m_window.get());
        add->open();
        // Loading goes on after open(), so the category is selected only once it has ended.
        EXPECT_TRUE(eventually([add] { return !add->isLoading(); }));
        add->selectCategory(drinks);
        shootAtScreenSizes(QStringLiteral("item_form_new_%1").arg(lang), 700);
        auto *choice = add->findChild<QComboBox *>(QStringLiteral("unitChoice"));
        choice->showPopup();
        // A combo box popup is a window of its own, so it is captured through its view and not
        // through the form.
        saveScreenshot(choice->view()->window(), QStringLiteral("item_form_units_%1").arg(lang), 300);
        choice->hidePopup();
        add->close();
        // Runs the pending deletions before the next form opens; the pointers to the closed form
        // must not be used after this.
        flushDeletes();
        auto *edit = new ItemForm(*m_app, m_service->itemHelper().findItemById(*coffee.id), m_window.get());
        edit->open();
        EXPECT_TRUE(eventually([edit] { return !edit->isLoading(); }));
        shootAtScreenSizes(QStringLiteral("item_form_edit_%1").arg(lang), 700);
        edit->close();
        flushDeletes();
        auto *labels = new BarcodePrintDialog(*m_app, units, coffee.name, m_window.get(), [] {
            return QList<SystemPrinter>{{QStringLiteral("PDF"), QStringLiteral("PDF")}};
        });
        labels->open();
        shootAtScreenSizes(QStringLiteral("label_units_%1").arg(lang), 700);
        labels->close();
        flushDeletes();
    }
}
