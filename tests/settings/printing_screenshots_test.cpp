/*
 * Walks through the printing settings pages and their dialogs in English and then Arabic, saving a
 * picture at each stage. It checks nothing about the pictures; they are meant for the eye. The
 * store is filled once, before the language loop, so both rounds show the same data. Within a
 * round each page is hosted in the fixture's single window, photographed and deleted before the
 * next one goes in, and dialogs are closed before the page that opened them is deleted.
 */
#include "printing_settings_fixture.h"
#include "screenshots.h"

#include "screens/router.h"
#include "screens/settings/category_selection_dialog.h"
#include "screens/settings/invoice_options_page.h"
#include "screens/settings/printer_form.h"
#include "screens/settings/printers_page.h"
#include "screens/settings/printing_settings.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/shop_invoice_page.h"
#include "services/helpers/pos_printer_helper.h"

#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTemporaryDir>

// Pictures of the printing settings pages in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/settings-*.png.
using PrintingScreenShots = PrintingSettingsTest;

TEST_F(PrintingScreenShots, DISABLED_AllPages)
{
    addCategory(QStringLiteral("c1"), QStringLiteral("مشروبات"), QStringLiteral("Drinks"));
    addCategory(QStringLiteral("c2"), QStringLiteral("حلويات"), QStringLiteral("Sweets"));
    addCategory(QStringLiteral("c3"), QStringLiteral("مخبوزات"), QStringLiteral("Bakery"));
    addCategory(QStringLiteral("c4"), QStringLiteral("وجبات"), QStringLiteral("Meals"));
    addPrinter(QStringLiteral("p1"), QStringLiteral("Front desk"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true, {});
    addPrinter(QStringLiteral("p2"), QStringLiteral("Kitchen"), QStringLiteral("Kitchen_1"), QStringLiteral("80mm"), false,
               {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4")});
    addPrinter(QStringLiteral("p3"), QStringLiteral("Office"), QStringLiteral("Office_A4"), QStringLiteral("A4"), false, {});
    // A fixed list of system printers keeps these pictures independent of the machine. Office_A4
    // is not in it, so p3 is a stored printer that the lister does not report.
    const auto lister = [] {
        return QList<SystemPrinter>{{QStringLiteral("Front_Desk"), QStringLiteral("Front desk receipt printer")},
                                    {QStringLiteral("Kitchen_1"), QStringLiteral("Kitchen_1")}};
    };
    InvoiceOptionsDetails options;
    options.orderNoEnabled = true;
    options.orderNoCounter = 42;
    m_app->setInvoiceOptions(options);

    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        auto *invoiceOptions = new InvoiceOptionsPage(*m_app);
        host(invoiceOptions);
        saveScreenshot(m_window.get(), QStringLiteral("settings-options-%1").arg(lang), 400, QStringLiteral("/tmp"));
        // host() only adds to the window's layout, so without this delete the next page would
        // share the window with this one.
        delete invoiceOptions;

        auto *shop = new ShopInvoicePage(*m_app);
        host(shop);
        saveScreenshot(m_window.get(), QStringLiteral("settings-shop-%1").arg(lang), 400, QStringLiteral("/tmp"));
        // The taller window gives a second picture with more of the page in view. The height then
        // goes back to 800, the fixture's own size, for the pictures that follow.
        m_window->resize(1100, 1700);
        saveScreenshot(m_window.get(), QStringLiteral("settings-shop-full-%1").arg(lang), 400, QStringLiteral("/tmp"));
        m_window->resize(1100, 800);
        {
            // A picture over 5 MiB is refused as it is picked.
            QTemporaryDir pickDir;
            const QString big = pickDir.filePath(QStringLiteral("big.png"));
            QFile file(big);
            file.open(QIODevice::WriteOnly);
            // 5 * 1024 * 1024 + 1 is 5242881 bytes, one more than 5 MiB.
            file.write(QByteArray(5 * 1024 * 1024 + 1, 'x'));
            // Closing flushes the buffered bytes, so the file has its full size on disk before the
            // page looks at it.
            file.close();
            shop->pickLogoFile(big);
            saveScreenshot(m_window.get(), QStringLiteral("settings-shop-too-large-%1").arg(lang), 400, QStringLiteral("/tmp"));
        }
        delete shop;

        auto *empty = new PrintersPage(*m_app, lister);
        host(empty);
        (void)QTest::qWaitFor([&] { return !empty->isLoading(); });
        // The result of the wait is dropped, so the picture is taken even if loading outlasts the
        // default timeout.
        saveScreenshot(m_window.get(), QStringLiteral("settings-printers-%1").arg(lang), 400, QStringLiteral("/tmp"));

        // p2 is the printer stored with all four categories. value() relies on it having been
        // added above.
        empty->showEditPrinterDialog(m_service->posPrinterHelper().findPosPrinter(QStringLiteral("p2")).value());
        PrinterForm *form = dialog<PrinterForm>();
        saveScreenshot(form->card(), QStringLiteral("settings-form-edit-%1").arg(lang), 400, QStringLiteral("/tmp"));
        form->findChild<QPushButton *>(QStringLiteral("selectCategoriesButton"))->click();
        auto *choose = openOverlayDialog<CategorySelectionDialog>();
        saveScreenshot(choose->card(), QStringLiteral("settings-categories-%1").arg(lang), 400, QStringLiteral("/tmp"));
        // The category dialog was opened from the form, so it is closed first.
        choose->done(OverlayDialog::NoValue);
        form->done(OverlayDialog::NoValue);

        empty->showAddPrinterDialog();
        PrinterForm *add = nullptr;
        (void)QTest::qWaitFor([&] {
            // The assignment inside the condition leaves the found form in add when the wait ends.
            return (add = openOverlayDialog<PrinterForm>()) != nullptr;
        });
        // Saving with nothing filled in shows how the form answers empty input; the form has to
        // stay open for the picture.
        add->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        saveScreenshot(add->card(), QStringLiteral("settings-form-add-%1").arg(lang), 400, QStringLiteral("/tmp"));
        add->done(OverlayDialog::NoValue);
        delete empty;

        // The pages inside the settings screen, as the program shows them.
        Router router;
        SettingsPages pages;
        addPrintingSettingsPages(pages, *m_app);
        auto *screen = new SettingsScreen(*m_app, router, pages);
        host(screen);
        for (int tab : {int(SettingsScreen::InvoiceDetails), int(SettingsScreen::InvoiceSettings), int(SettingsScreen::PrinterSettings)}) {
            screen->setCurrentIndex(tab);
            // The pages are out of reach inside the screen, so there is no isLoading() to poll. A
            // fixed wait keeps the event loop running while the tab loads and draws.
            QTest::qWait(1200);
            saveScreenshot(m_window.get(), QStringLiteral("settings-screen-%1-%2").arg(tab).arg(lang), 400, QStringLiteral("/tmp"));
        }
        // The screen was built with router and pages, both locals of this round, so it is deleted
        // while they still exist.
        delete screen;
    }
}
