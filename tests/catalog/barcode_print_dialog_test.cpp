/*
 * Runs the barcode print dialog over the catalog window with real settings and a real print
 * runner. The fixture opens the catalog, then each test builds a dialog from a list of units and a
 * callable that supplies the printers. Settings flow both ways: a dialog takes its size and
 * printer address from the store when it opens, and writes them back once a print has gone
 * through. Tests that depend on stored values therefore set them before opening a dialog.
 */
#include "catalog_screens_fixture.h"

#include "screens/catalog/barcode_print_dialog.h"
#include "services/print_runner.h"
#include "utils/local_shared.h"
#include "widgets/floating_message.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class BarcodePrintDialogTest : public CatalogScreensTest
{
protected:
    void SetUp() override
    {
        CatalogScreensTest::SetUp();
        openCatalog();
    }
    // Overlay dialogs go first: they were built with the app and the window that belong to the
    // base fixture, so both must still exist while the dialogs close.
    void TearDown() override
    {
        closeOverlayDialogs();
        CatalogScreensTest::TearDown();
    }
    // The box starts as a copy of the piece, so both cost 12.5 and differ in id, name and serial
    // number. The piece comes first in the list, which makes it the unit selected on opening.
    BarcodePrintDialog *openDialog()
    {
        ItemUnit piece;
        piece.id = QStringLiteral("u1");
        piece.name = QStringLiteral("Piece");
        piece.serialNo = QStringLiteral("10012345678");
        piece.price = 12.5;
        ItemUnit box = piece;
        box.id = QStringLiteral("u2");
        box.name = QStringLiteral("Box");
        box.serialNo = QStringLiteral("ABC-1");
        // The fixed list stands in for the printers of the machine running the test, and puts
        // "PDF" at index 0 of the printer choice.
        auto *dialog = new BarcodePrintDialog(*m_app, {piece, box}, QStringLiteral("Tea"), m_window.get(), [] {
            return QList<SystemPrinter>{{QStringLiteral("PDF"), QStringLiteral("PDF printer")},
                                        {QStringLiteral("Office"), QStringLiteral("Office")}};
        });
        dialog->open();
        return dialog;
    }
};

} // namespace

TEST_F(BarcodePrintDialogTest, StoredSizeSetsThePreview)
{
    // The size has to be stored before openDialog(), since the new dialog is expected to show it
    // at once.
    m_settings->setDouble(QStringLiteral("barcodeWidth"), 60);
    m_settings->setDouble(QStringLiteral("barcodeHeight"), 30);
    auto *dialog = openDialog();
    EXPECT_EQ(dialog->labelWidth(), 60);
    EXPECT_EQ(dialog->labelHeight(), 30);
    // The preview draws 3.78 units for each unit of label size: 60 * 3.78 = 226.8 and 30 * 3.78 =
    // 113.4. The tolerance absorbs rounding in the product.
    EXPECT_NEAR(dialog->preview()->labelSize().width(), 226.8, 1e-9);
    EXPECT_NEAR(dialog->preview()->labelSize().height(), 113.4, 1e-9);
    EXPECT_DOUBLE_EQ(dialog->preview()->textSize(), 9);
    EXPECT_EQ(dialog->selectedUnit()->id, QStringLiteral("u1"));
    dialog->setLabelSize(20, 10); // the smallest label: text size held at 6
    EXPECT_DOUBLE_EQ(dialog->preview()->textSize(), 6);
}

// The units to choose from are named in the interface's language, and follow a switch.
TEST_F(BarcodePrintDialogTest, UnitsAreNamedInTheInterfaceLanguage)
{
    ItemUnit piece;
    piece.id = QStringLiteral("u1");
    piece.name = QStringLiteral("قطعة");
    piece.nameEn = QStringLiteral("Piece");
    piece.serialNo = QStringLiteral("10012345678");
    ItemUnit bag = piece;
    bag.id = QStringLiteral("u2");
    bag.name = QStringLiteral("كيس");
    bag.nameEn.reset(); // no English name: its only name
    // Built directly because openDialog() has its own fixed units. An empty printer list is
    // enough, as nothing is printed here.
    auto *dialog = new BarcodePrintDialog(*m_app, {piece, bag}, QStringLiteral("شاي"), m_window.get(),
                                          [] { return QList<SystemPrinter>{}; });
    dialog->open();
    // The first text of each unit's card.
    const auto names = [dialog] {
        QStringList out;
        for (int i = 0; i < 2; ++i) {
            QWidget *card = dialog->findChild<QWidget *>(QStringLiteral("unitCard_%1").arg(i));
            // The lookup runs again on every call, so it holds even if a language switch rebuilds
            // the cards. A missing card or one without labels gives an empty string, which fails
            // the comparison instead of crashing.
            const QList<QLabel *> texts = card ? card->findChildren<QLabel *>() : QList<QLabel *>();
            out << (texts.isEmpty() ? QString() : texts.front()->text());
        }
        return out;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Piece"), QStringLiteral("كيس")}));
    // The dialog stays open through the switch. The piece changes to its Arabic name, while the
    // bag has one name and keeps it in both languages.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("قطعة"), QStringLiteral("كيس")}));
}

TEST_F(BarcodePrintDialogTest, CopiesKeepTheirCountOnBadInput)
{
    auto *dialog = openDialog();
    auto *minus = dialog->findChild<QPushButton *>(QStringLiteral("minusButton"));
    // A new dialog starts at one copy, the lowest count, so there is nothing to take away.
    EXPECT_FALSE(minus->isEnabled());
    // Zero, a negative number, letters, a number above the range and an empty text are all turned
    // down, leaving the count at 1.
    for (const char *text : {"0", "-1", "x", "501", ""}) {
        dialog->setCopiesText(QString::fromLatin1(text));
        EXPECT_EQ(dialog->copies(), 1) << text;
    }
    dialog->setCopiesText(QStringLiteral("7"));
    EXPECT_EQ(dialog->copies(), 7);
    EXPECT_TRUE(minus->isEnabled());
    // Stepping from 7 to 6 must also rewrite the text field, or the field and the count would
    // disagree.
    dialog->changeCopies(-1);
    EXPECT_EQ(dialog->copies(), 6);
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("copiesField"))->text(), QStringLiteral("6"));
}

TEST_F(BarcodePrintDialogTest, PrintNeedsAPrinterAndStoresTheSettingsOnlyAfterIt)
{
    auto *dialog = openDialog();
    auto *print = dialog->findChild<QPushButton *>(QStringLiteral("printButton"));
    EXPECT_FALSE(print->isEnabled());
    dialog->print(); // nothing happens without a printer
    EXPECT_FALSE(dialog->isClosed());
    dialog->setLabelSize(40, 20);
    dialog->setPrinterAddress(QStringLiteral("PDF"));
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("printerChoice"))->currentIndex(), 0);
    EXPECT_TRUE(print->isEnabled());
    // Choosing a size and a printer changes the dialog alone; both settings stay unset until a
    // print succeeds.
    EXPECT_FALSE(m_settings->getString(QStringLiteral("printerAddress")));
    EXPECT_FALSE(m_settings->getDouble(QStringLiteral("barcodeWidth")));

    print->click();
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(m_settings->getString(QStringLiteral("printerAddress")), QStringLiteral("PDF"));
    EXPECT_EQ(m_settings->getDouble(QStringLiteral("barcodeWidth")), 40);
    EXPECT_EQ(m_settings->getDouble(QStringLiteral("barcodeHeight")), 20);
    // After a successful print the dialog is closed, so the message is shown on the main window. A
    // refused print shows it on the dialog instead.
    ASSERT_NE(FloatingMessage::current(m_window.get()), nullptr);
    EXPECT_EQ(FloatingMessage::current(m_window.get())->text(), QStringLiteral("Barcode printed successfully!"));
    // The label file is the print's own: gone once its job has ended.
    EXPECT_TRUE(eventually([this] { return m_app->printRunner().idle(); }, 10000));
    // The print job goes on after the click returns, so the folder is listed only once the runner
    // is idle.
    EXPECT_TRUE(QDir(m_dir->path()).entryList({QStringLiteral("barcode-*.pdf")}).isEmpty());

    // Reopened: the same printer and size; an address no listed printer has is kept unshown.
    auto *again = openDialog();
    EXPECT_EQ(again->printerAddress(), QStringLiteral("PDF"));
    EXPECT_EQ(again->labelWidth(), 40);
    m_settings->setString(QStringLiteral("printerAddress"), QStringLiteral("Gone"));
    auto *unknown = openDialog();
    EXPECT_EQ(unknown->printerAddress(), QStringLiteral("Gone"));
    EXPECT_EQ(unknown->findChild<QComboBox *>(QStringLiteral("printerChoice"))->currentIndex(), -1);
    // An address is enough to allow printing, even when the printer choice has no entry selected
    // for it.
    EXPECT_TRUE(unknown->mayPrint());
}

TEST_F(BarcodePrintDialogTest, ARefusedPrintKeepsTheDialogAndTheSettings)
{
    auto *dialog = openDialog();
    // The leading dash makes print() refuse this address, whereas "PDF" goes through. The dialog
    // stays open so that the user can pick another printer.
    dialog->setPrinterAddress(QStringLiteral("-oinjected"));
    dialog->print();
    EXPECT_FALSE(dialog->isClosed());
    auto *message = FloatingMessage::current(dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Error printing barcode: ")));
    EXPECT_FALSE(m_settings->getString(QStringLiteral("printerAddress")));
    EXPECT_TRUE(QDir(m_dir->path()).entryList({QStringLiteral("barcode-*.pdf")}).isEmpty());
}
