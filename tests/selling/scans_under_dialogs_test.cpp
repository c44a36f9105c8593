// A scan made while a dialog of the selling screen is open is no figure of the dialog: a
// scanner's keys (5 ms apart, then Enter) leave every field of the dialog as it was and
// confirm nothing (no line changed, no sale, customer or quotation stored). Under a dialog
// that can become a line of the tab (the line dialogs, the unit choice, the searches, the
// service entry, "Add Customer", the quotations) the code becomes a line of the tab once
// the dialog has closed; under the payment dialogs and the print choice it is refused
// with a notice naming the code, and the dialog stays. A person's "100" and Enter at 40 ms
// a key go into the field: the invoice discount reads 1.00 and no code is looked up.
// Through the real main window, in both languages, at both shop sizes.
#include "main_window_fixture.h"
#include "dialog_fields.h"
#include "keyboard.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/helpers/item_helper.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/change_quantity.h"
#include "widgets/overlay_dialog.h"
#include "widgets/searchable_dropdown.h"

#include <QDialog>
#include <QLineEdit>
#include <QWindow>

#include <functional>

namespace {

const QString kScannedCan = QStringLiteral("62810017");

struct DialogScanRun
{
    const char *language;
    int width;
};

class DialogScanFixture : public MainWindowTest
{
protected:
    SellScreen *sell() const { return topAs<SellScreen>(); }
    const SellTab &tab() const { return *sellTabs().activeTab(); }
    double cans() const
    {
        double qty = 0;
        for (const SellItem &line : tab().sellItems())
            if (line.unit == kCan)
                qty += line.qty;
        return qty;
    }
    // The quantities of the tab's lines, in order: what a confirmed dialog would change.
    QList<double> quantities() const
    {
        QList<double> out;
        for (const SellItem &line : tab().sellItems())
            out << line.qty << line.priceWithTax() << line.discount;
        return out;
    }
    int rows(const char *table)
    {
        return db().scalar("SELECT COUNT(*) FROM " + std::string(table)).get<int>();
    }
    QLineEdit *discountField() const
    {
        return sell()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    }
    // A store to sell from: the can of juice carries an 8-digit barcode, prices are set,
    // and there are an add-on and a service.
    void prepareStore()
    {
        db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'water'");
        db().execute("UPDATE item_units SET price = 115, minSellPrice = 50 WHERE id = 'u-bottle'");
        db().execute("UPDATE item_units SET price = 1380 WHERE id = 'u-box'");
        db().execute("UPDATE item_units SET price = 5, serialNo = '62810017' WHERE id = 'u-can'");
        addItem(QStringLiteral("cheese"), QStringLiteral("جبن"), QStringLiteral("u-cheese"), 0);
        addItemUnit(QStringLiteral("u-cheese"), QStringLiteral("cheese"), QStringLiteral("Slice"), 1);
        addItem(QStringLiteral("wash"), QStringLiteral("غسيل"), QStringLiteral("u-wash"), 0);
        addItemUnit(QStringLiteral("u-wash"), QStringLiteral("wash"), QStringLiteral("Time"), 1);
        db().execute("UPDATE items SET type = 'add', price = 3 WHERE id = 'cheese'");
        db().execute("UPDATE items SET type = 'service', taxPerc = 15 WHERE id = 'wash'");
        addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
        svc().accountChart().reload();
    }
};

class ScansUnderDialogsTest : public DialogScanFixture, public ::testing::WithParamInterface<DialogScanRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
};

} // namespace

TEST_P(ScansUnderDialogsTest, AScanChangesNoDialogAndIsALineOnceItClosesOrRefusedWhilePaying)
{
    prepareStore();
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(tab().sellItems().size(), 1);
    const quint64 key = tab().sellItems().front().lineKey;
    const Item water = *svc().itemHelper().findItemById(kWater);
    const Item wash = *svc().itemHelper().findItemById(QStringLiteral("wash"));

    struct Case
    {
        const char *what;
        std::function<void()> open;
        bool refused;
    };
    const Case cases[] = {
        {"quantity", [&] { sell()->changeItemQuantity(key); }, false},
        {"price", [&] { sell()->changeItemPrice(key); }, false},
        {"line-discount", [&] { sell()->changeItemDiscount(key); }, false},
        {"add-ons", [&] { sell()->manageItemAdditives(key); }, false},
        {"line-options", [&] { sell()->linesTable()->showPriceOptionsDialog(key); }, false},
        {"unit-choice", [&] { sell()->addItemToActiveTab(water); }, false},
        {"item-search", [&] { sell()->searchAndAddItem(); }, false},
        {"service-search", [&] { sell()->searchAndAddService(); }, false},
        {"service-entry", [&] { sell()->addService(wash); }, false},
        {"add-customer", [&] { sell()->invoicePanel()->addCustomer(); }, false},
        {"quotation-save", [&] { sell()->handlePricePreview(); }, false},
        {"quotation-list", [&] { (new PricePreviewListDialog(*m_app, sell()))->open(); }, false},
        {"cash", [&] { sell()->processTransaction(QStringLiteral("Cash")); }, true},
        {"dual", [&] { sell()->processTransaction(QStringLiteral("Dual")); }, true},
        {"print-choice", [&] { sell()->processTransaction(QStringLiteral("E-Payment")); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        OverlayDialog *dialog = shownTopDialog();
        ASSERT_TRUE(dialog);
        waitUntilAtRest(QString::fromLatin1(c.what));
        const QStringList fields = dialogFieldTexts(dialog);
        const QList<double> figures = quantities();
        const double before = cans();
        const int sales = rows("sales");
        const int accounts = rows("accounts");
        const int quotations = rows("price_previews");
        const qsizetype alerts = alertTexts().size();

        typeKeys(nullptr, kScannedCan, Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return sell()->scanner()->held().isEmpty(); }));
        EXPECT_TRUE(dialog->isVisible() && !dialog->isClosed()) << "the scan's Enter confirmed nothing";
        EXPECT_EQ(dialogFieldTexts(dialog), fields);
        EXPECT_EQ(quantities(), figures);
        EXPECT_EQ(rows("sales"), sales);
        EXPECT_EQ(rows("accounts"), accounts);
        EXPECT_EQ(rows("price_previews"), quotations);
        if (c.refused) {
            ASSERT_EQ(alertTexts().size(), alerts + 1) << alertTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(alertTexts().back().contains(kScannedCan)) << alertTexts().back().toStdString();
            EXPECT_TRUE(alertTexts().back().contains(language() == QLatin1String("ar") ? QStringLiteral("الدفع")
                                                                                       : QStringLiteral("payment")))
                << alertTexts().back().toStdString();
        } else {
            EXPECT_EQ(alertTexts().size(), alerts) << alertTexts().join(QLatin1Char('|')).toStdString();
        }
        shoot(QStringLiteral("scan-under-%1-%2-%3").arg(QString::fromLatin1(c.what), language()).arg(GetParam().width));

        closeOverlayDialogs();
        flushDeletes();
        if (c.refused) {
            EXPECT_EQ(cans(), before);
        } else {
            EXPECT_TRUE(eventually([&] { return cans() == before + 1; })) << cans();
        }
        EXPECT_TRUE(tab().heldScans().isEmpty());
        ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
    }
    EXPECT_EQ(rows("sales"), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScansUnderDialogsTest,
                         ::testing::Values(DialogScanRun{"en", 1366}, DialogScanRun{"ar", 1366}, DialogScanRun{"en", 1024},
                                           DialogScanRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<DialogScanRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });

namespace {
class TypedFiguresTest : public DialogScanFixture
{
};
} // namespace

// Three digits and Enter at 40 ms a key are a person's: in the invoice discount field
// they make a discount of 1.00 and no code is looked up; in the quantity dialog they are
// the quantity its Enter confirms. A scanner's code whose keys reach the window late (its
// first keys went into the field before the rest came) is still a scan: the field gets
// back what it held, and the discount on the lines is as it was.
TEST_F(TypedFiguresTest, APersonsDigitsAt40MsAKeyGoInAndALateScanIsTakenBack)
{
    prepareStore();
    startProgram();
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(tab().sellItems().size(), 1);
    ASSERT_TRUE(eventually([&] { return discountField()->isVisible(); }));

    discountField()->setFocus();
    ASSERT_TRUE(eventually([&] { return discountField()->hasFocus(); }));
    typeKeys(nullptr, QStringLiteral("100"), Qt::Key_Return, 40);
    ASSERT_TRUE(eventually([&] { return discountField()->text() == QStringLiteral("1.00"); }))
        << discountField()->text().toStdString();
    EXPECT_TRUE(eventually([&] { return sell()->actionButtons()->hasFocus(); }));
    EXPECT_NEAR(tab().sellItems().front().discount * 1.15, 1.00, 0.005);
    EXPECT_EQ(tab().sellItems().size(), 1);
    EXPECT_TRUE(alertTexts().isEmpty()) << alertTexts().join(QLatin1Char('|')).toStdString();

    // The quantity dialog: 100 typed and confirmed by the person's Enter.
    sell()->changeItemQuantity(tab().sellItems().front().lineKey);
    ChangeQuantity *quantity = nullptr;
    ASSERT_TRUE(eventually([&] { return (quantity = openOverlayDialog<ChangeQuantity>()) != nullptr; }));
    waitUntilAtRest(QStringLiteral("quantity"));
    typeKeys(nullptr, QStringLiteral("100"), Qt::Key_Return, 40);
    EXPECT_TRUE(eventually([&] { return openOverlayDialogs().isEmpty(); }));
    EXPECT_TRUE(eventually([&] { return tab().sellItems().front().qty == 100; })) << tab().sellItems().front().qty;
    EXPECT_TRUE(alertTexts().isEmpty()) << alertTexts().join(QLatin1Char('|')).toStdString();

    // A scan whose third key reaches the window late, into the discount field (100.00 now,
    // the line's 1.00 a bottle) selected: its first two keys replace it meanwhile, and are
    // spread over the line.
    discountField()->setFocus();
    ASSERT_TRUE(eventually([&] { return discountField()->hasFocus(); }));
    discountField()->selectAll();
    const QString discountText = discountField()->text();
    ASSERT_EQ(discountText, QStringLiteral("100.00"));
    const double discount = tab().sellItems().front().discount;
    QWindow *handle = window().windowHandle();
    quint64 pressed = 50000000;
    for (qsizetype i = 0; i < kScannedCan.size(); ++i) {
        if (i == 2) {
            // The first two went in meanwhile.
            EXPECT_TRUE(eventually([&] { return discountField()->text() == QStringLiteral("0.62"); }))
                << discountField()->text().toStdString();
            EXPECT_NE(tab().sellItems().front().discount, discount);
        }
        sendTimedKey(handle, keyOf(kScannedCan[i]), QString(kScannedCan[i]), pressed += 5);
    }
    sendTimedKey(handle, Qt::Key_Return, QStringLiteral("\r"), pressed += 5);
    EXPECT_EQ(cans(), 1);
    EXPECT_EQ(discountField()->text(), discountText);
    EXPECT_EQ(sell()->scanner()->takenBack(), 1);
    EXPECT_EQ(tab().sellItems().size(), 2);
    for (const SellItem &line : tab().sellItems())
        if (line.unit == kBottle)
            EXPECT_DOUBLE_EQ(line.discount, discount);
    EXPECT_TRUE(alertTexts().isEmpty()) << alertTexts().join(QLatin1Char('|')).toStdString();
}

namespace {
class HeldScansTest : public DialogScanFixture
{
protected:
    QStringList units() const
    {
        QStringList out;
        for (const SellItem &line : tab().sellItems())
            out << QStringLiteral("%1 x%2").arg(line.unit).arg(line.qty);
        return out;
    }
};
} // namespace

// Codes scanned under a modal window that is no dialog of the screen are held, and once it
// closes they are the lines they would have been with nothing open, in the order scanned,
// at once: nothing waits on a timer.
TEST_F(HeldScansTest, CodesHeldUnderAModalWindowAreLinesInTheirOrderOnceItCloses)
{
    prepareStore();
    startProgram();
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    const QStringList codes = {kScannedCan, QStringLiteral("serial-u-bottle"), QStringLiteral("serial-u-box"), kScannedCan};
    for (const QString &code : codes)
        sell()->handleBarcodeScanned(code);
    const QStringList unheld = units();
    ASSERT_EQ(unheld.size(), 3) << unheld.join(QLatin1Char('|')).toStdString();
    sellTabs().clearActiveTab();
    ASSERT_TRUE(tab().sellItems().empty());

    auto *modal = new QDialog(&window());
    modal->setAttribute(Qt::WA_DeleteOnClose);
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
    ASSERT_TRUE(eventually([&] { return QApplication::activeModalWidget() == modal; }));
    for (const QString &code : codes)
        sell()->handleBarcodeScanned(code);
    QApplication::processEvents();
    EXPECT_TRUE(tab().sellItems().empty());
    EXPECT_EQ(tab().heldScans(), codes);

    modal->reject();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(units(), unheld);
    EXPECT_TRUE(tab().heldScans().isEmpty());
    EXPECT_TRUE(alertTexts().isEmpty()) << alertTexts().join(QLatin1Char('|')).toStdString();
}
