/*
 * Renders forms to picture files; the pictures are its result, and no line compares them. The one
 * test, which runs only on request, prepares sample records and hands shoot() a name and a factory
 * for each form. shoot() resizes the fixture's window, has the factory build a dialog, grabs it
 * and closes it before the next one. The window must be open before the first factory runs, since
 * the factories pass it to the dialogs they build.
 */
#include "screens_fixture.h"

#include "models/account.h"
#include "models/item_unit.h"
#include "screens/catalog/barcode_print_dialog.h"
#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/item_form.h"
#include "screens/finance/add_account_dialog.h"
#include "screens/finance/employee_form.h"
#include "screens/settings/contact_line_dialog.h"
#include "screens/settings/printer_form.h"
#include "screens/users/user_form.h"
#include "widgets/account_form.h"
#include "widgets/change_quantity.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker.h"
#include "widgets/image_crop_dialog.h"

#include <QDir>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

// Pictures of the forms that end in a cancel and a save button, in both languages at
// 1366 x 768 and 1024 x 768, for looking at; run with --gtest_also_run_disabled_tests
// and SARVO_SCREENSHOTS naming a folder. Each form is written twice: the window as it
// shows (<name>_<width>.png) and its card alone (<name>_card_<width>.png), the card
// being what two builds compare pixel for pixel (the window holds a clock).
class FormFooterShots : public ScreensTest
{
protected:
    // The factory is called once for each screen size, after the resize, so a picture never shows
    // a dialog that was built for the other size.
    void shoot(const QString &name, const std::function<OverlayDialog *()> &make)
    {
        const QString folder = QString::fromUtf8(qgetenv("SARVO_SCREENSHOTS"));
        // Creates missing parent folders too and succeeds when the folder is already there, so
        // repeating it for each form does no harm.
        QDir().mkpath(folder);
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
            m_window->resize(screen);
            OverlayDialog *dialog = make();
            dialog->open();
            QTest::qWait(900); // opening animations
            // The width alone tells the sizes apart, as both are 768 high: "item-en" gives
            // item-en_1366.png and item-en_card_1366.png.
            const QString suffix = QStringLiteral("_%1.png").arg(screen.width());
            m_window->grab().save(QDir(folder).filePath(name + suffix));
            dialog->card()->grab().save(QDir(folder).filePath(name + QStringLiteral("_card") + suffix));
            dialog->done(OverlayDialog::NoValue);
            // Gives the closing dialog time to go before the next one opens over the same window
            // and is grabbed.
            QTest::qWait(300);
        }
    }
};

TEST_F(FormFooterShots, DISABLED_AllForms)
{
    // Comes before open(), so a skipped run sets nothing up. A variable that is set but empty
    // counts as missing.
    if (qEnvironmentVariableIsEmpty("SARVO_SCREENSHOTS"))
        GTEST_SKIP() << "SARVO_SCREENSHOTS names no folder";
    open();
    // Deletes its folder when the test ends, so it has to live as long as the crop dialogs may
    // read the picture in it.
    QTemporaryDir pictures;
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(0x42, 0xA5, 0xF5));
    const QString pictureFile = pictures.filePath(QStringLiteral("p.png"));
    picture.save(pictureFile);
    Account customers;
    customers.id = QStringLiteral("customers-group");
    customers.name = QStringLiteral("Customers");
    customers.accountNo = QStringLiteral("125");
    ItemUnit bottle;
    bottle.name = QStringLiteral("Bottle");
    bottle.serialNo = QStringLiteral("6281234567890");
    bottle.qty = 1;
    bottle.price = 2.5;
    QWidget *w = m_window.get();
    // A fixed day keeps the date forms the same from run to run: the earlier date given to the
    // date picker is 12 February 2026, and the range starts on 11 March.
    const QDate today = QDate(2026, 3, 14);

    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        // Puts the language into the file name, so the Arabic pass does not overwrite the English
        // one: "item" becomes "item-ar".
        const auto named = [&lang](const char *form) { return QString::fromLatin1(form) + QLatin1Char('-') + lang; };
        // The factories capture by reference, which holds because shoot() calls them before it
        // returns. The empty printer list keeps this machine's printers out of the form.
        shoot(named("barcode"), [&] { return new BarcodePrintDialog(*m_app, {bottle}, QStringLiteral("Water"), w,
                                                                     [] { return QList<SystemPrinter>{}; }); });
        shoot(named("export"), [&] { return new DataExportDialog(*m_app, w); });
        shoot(named("item"), [&] { return new ItemForm(*m_app, std::nullopt, w); });
        shoot(named("unit"), [&] { return new UnitForm(*m_app, std::nullopt, w); });
        shoot(named("user"), [&] { return new UserForm(*m_app, std::nullopt, w); });
        shoot(named("employee"), [&] { return new EmployeeForm(*m_app, std::nullopt, w); });
        shoot(named("addAccount"), [&] { return new AddAccountDialog(*m_app, customers, m_service->accounts(), w); });
        shoot(named("printer"), [&] {
            return new PrinterForm(*m_app, std::nullopt, {}, [] { return QList<SystemPrinter>{}; }, w);
        });
        shoot(named("datePicker"), [&] { return new DatePickerDialog(today, today.addDays(-30), today, w); });
        shoot(named("account"), [&] { return new AccountForm(*m_app, customers, std::nullopt, w); });
        shoot(named("dateRange"), [&] { return new DateRangePicker(DateRange{today.addDays(-3), today}, w); });
        shoot(named("crop"), [&] { return new ImageCropDialog(pictureFile, w); });
        shoot(named("contactLine"), [&] { return new ContactLineDialog(w); });
        shoot(named("quantity"), [&] { return new ChangeQuantity(QStringLiteral("Quantity"), 3, false, w); });
    }
}
