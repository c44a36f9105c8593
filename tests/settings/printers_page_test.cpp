/*
 * Drives the printers settings page from its cards through the form, the category dialog and the
 * delete dialog down to the rows in the database. The system's printers come from a lister handed
 * to open(), a fixed list of two by default, so the tests do not depend on the machine; the last
 * test takes the real list and prints through CUPS. Cards are found by record id and should be
 * looked up again after a change, since a reload makes new ones. Results are read in three places:
 * the rows, the primary printer in m_app and the floating message.
 */
#include "printing_settings_fixture.h"
#include "test_support.h"

#include "screens/settings/category_selection_dialog.h"
#include "screens/settings/printer_card.h"
#include "screens/settings/printer_delete_dialog.h"
#include "screens/settings/printer_form.h"
#include "screens/settings/printers_page.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "widgets/floating_message.h"
#include "widgets/settings_switch.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// The first string is the address that a printer record stores. Tests pick entries by position, so
// the order matters: 0 gives Front_Desk and 1 gives Office_A4.
QList<SystemPrinter> twoPrinters()
{
    return {{QStringLiteral("Front_Desk"), QStringLiteral("Front desk receipt printer")},
            {QStringLiteral("Office_A4"), QStringLiteral("Office_A4")}};
}

class PrintersPageTest : public PrintingSettingsTest
{
protected:
    // Waits until the page has read its printers, so a test can look for cards right away. Rows
    // and categories a test needs on the first drawing are added before this call. A failed ASSERT
    // here leaves open() only, not the test that called it.
    void open(SystemPrinters::Lister lister = twoPrinters)
    {
        m_page = new PrintersPage(*m_app, std::move(lister));
        host(m_page);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_page->isLoading(); }, 3000));
    }
    PrinterCard *card(const QString &id) const { return m_page->findChild<PrinterCard *>(QStringLiteral("printerCard_") + id); }
    // Cards with an empty object name are left out, and so do not count in the sizes the tests
    // compare.
    QList<PrinterCard *> cards() const
    {
        QList<PrinterCard *> shown;
        for (PrinterCard *c : m_page->findChildren<PrinterCard *>())
            if (!c->objectName().isEmpty())
                shown << c;
        return shown;
    }
    // Keeps the order in which findChildren() gives the labels, as the tests compare it with the
    // order of the category ids.
    QStringList chips(QWidget *in) const
    {
        QStringList out;
        for (QLabel *chip : in->findChildren<QLabel *>(QStringLiteral("categoryChip")))
            out << chip->text();
        return out;
    }
    // findChild() matches the class as well as the name, so a tool button asked for as the default
    // QPushButton would come back as null; such callers name T.
    template<typename T = QPushButton>
    T *button(QWidget *in, const char *name) const
    {
        return in->findChild<T *>(QLatin1String(name));
    }
    PrinterForm *openAddForm()
    {
        button(m_page, "addPrinterButton")->click();
        return dialog<PrinterForm>();
    }
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so the signal
    // is emitted by hand to make the form take the entry.
    void pick(PrinterForm *form, int index)
    {
        auto *choice = form->findChild<QComboBox *>(QStringLiteral("systemPrinterChoice"));
        choice->setCurrentIndex(index);
        Q_EMIT choice->activated(index);
    }
    // Queries the table on each call, so it shows what was really stored, whatever the cards
    // display.
    std::vector<PosPrinter> rows() const { return m_service->rows().printers().find(); }

    PrintersPage *m_page = nullptr;
};

TEST_F(PrintersPageTest, AFreshInstallationShowsLoadingThenTheEmptyState)
{
    // Built without open(), which would wait until the loading state is over.
    m_page = new PrintersPage(*m_app, twoPrinters);
    // Before the first read: the loading state.
    EXPECT_TRUE(m_page->isLoading());
    EXPECT_EQ(m_page->findChild<QLabel *>(QStringLiteral("loadingText"))->text(), QStringLiteral("Loading printers..."));
    host(m_page);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_page->isLoading(); }, 3000));
    EXPECT_TRUE(m_page->findChild<QWidget *>(QStringLiteral("emptyState"))->isVisible());
    EXPECT_EQ(m_page->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No printers configured"));
}

TEST_F(PrintersPageTest, AddingChecksTheFieldsTrimsAndShowsTheNewPrimaryCard)
{
    open();
    PrinterForm *form = openAddForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->type(), QStringLiteral("80mm"));
    EXPECT_EQ(button(form, "saveButton")->text(), QStringLiteral("Save"));
    // With both the name and the printer missing, one click has to mark both, not just the first
    // one found.
    button(form, "saveButton")->click();
    EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("nameError"))->isHidden());
    EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("choiceError"))->isHidden());
    EXPECT_TRUE(rows().empty());

    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("  Front  "));
    pick(form, 0);
    EXPECT_EQ(form->address(), QStringLiteral("Front_Desk"));
    button(form, "typeCard_A4")->click();
    button<SettingsSwitch>(form, "primarySwitch")->click();
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("categoriesSection"))->isHidden());
    button(form, "saveButton")->click();
    EXPECT_TRUE(form->isClosed());

    ASSERT_EQ(rows().size(), 1u);
    const PosPrinter stored = rows().front();
    EXPECT_EQ(stored.name, QStringLiteral("Front"));
    EXPECT_EQ(stored.address, QStringLiteral("Front_Desk"));
    EXPECT_EQ(stored.type, QStringLiteral("A4"));
    EXPECT_TRUE(stored.isPrimary);
    EXPECT_EQ(stored.id->size(), 24); // a fresh record identifier
    // Nothing here refreshes m_app, so the save itself has to bring its primary printer up to
    // date.
    EXPECT_EQ(m_app->primaryPrinter()->id, stored.id);
    EXPECT_EQ(messageText(), QStringLiteral("Saved successfully"));

    ASSERT_EQ(cards().size(), 1);
    PrinterCard *shown = cards().front();
    // The primary card carries the badge in place of the button that would make it primary.
    EXPECT_TRUE(shown->findChild<QLabel *>(QStringLiteral("primaryBadge")));
    EXPECT_FALSE(shown->findChild<QPushButton *>(QStringLiteral("setPrimaryButton")));
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("printerType"))->text(), QStringLiteral("Type: A4"));
    EXPECT_TRUE(shown->findChild<QLabel *>(QStringLiteral("typeIcon"))->property("document").toBool());
}

TEST_F(PrintersPageTest, ThePrimarySwitchEmptiesTheSelectionAndAnUntouchedOneKeepsIt)
{
    addCategory(QStringLiteral("c1"), QStringLiteral("مشروبات"), QStringLiteral("Drinks"));
    addCategory(QStringLiteral("c2"), QStringLiteral("حلويات"), QStringLiteral("Sweets"));
    // A primary printer that has categories all the same: the form hides their section, but must
    // not lose them.
    addPrinter(QStringLiteral("p1"), QStringLiteral("Bar"), QStringLiteral("Front_Desk"), QStringLiteral("thermal"), true,
               {QStringLiteral("c1"), QStringLiteral("c2")});
    open();
    button<QToolButton>(card(QStringLiteral("p1")), "editButton")->click();
    PrinterForm *form = dialog<PrinterForm>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("formTitle"))->text(), QStringLiteral("Edit Printer"));
    EXPECT_EQ(button(form, "saveButton")->text(), QStringLiteral("Update"));
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("categoriesSection"))->isHidden());
    // A type that is neither card is highlighted by none and kept.
    EXPECT_FALSE(button(form, "typeCard_80mm")->isChecked());
    EXPECT_FALSE(button(form, "typeCard_A4")->isChecked());
    // buildPrinter() gathers the form's present values into a record without storing it, which
    // lets the hidden categories be checked before anything is saved.
    EXPECT_EQ(form->buildPrinter().categories, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(form->buildPrinter().type, QStringLiteral("thermal"));
    EXPECT_EQ(form->buildPrinter().id, QStringLiteral("p1"));

    auto *primary = button<SettingsSwitch>(form, "primarySwitch");
    // Off and on again ends where it began, as primary, yet both categories are gone: using the
    // switch empties the selection, while opening the form on a primary printer does not.
    primary->click();
    primary->click();
    EXPECT_TRUE(form->selectedCategories().isEmpty());
    EXPECT_TRUE(form->isPrimary());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("categoriesText"))->text(), QStringLiteral("No categories selected"));
    // Closing without Save drops the emptied selection together with the form, so the row still
    // has c1 and c2.
    button(form, "closeButton")->click();
    EXPECT_EQ(rows().front().categories, (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
}

TEST_F(PrintersPageTest, TheCategoryDialogKeepsTheOrderOfTicking)
{
    for (int i = 1; i <= 4; ++i)
        addCategory(QStringLiteral("c%1").arg(i), QStringLiteral("فئة %1").arg(i), QStringLiteral("Cat %1").arg(i));
    // No category has the id gone; it stands for one that a printer still refers to.
    addPrinter(QStringLiteral("k"), QStringLiteral("Kitchen"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), false,
               {QStringLiteral("c1"), QStringLiteral("gone")});
    open();
    button<QToolButton>(card(QStringLiteral("k")), "editButton")->click();
    PrinterForm *form = dialog<PrinterForm>();
    ASSERT_TRUE(form);
    // An id without its category gives an empty chip and still counts.
    EXPECT_EQ(chips(form), (QStringList{QStringLiteral("Cat 1"), QString()}));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("categoriesText"))->text(), QStringLiteral("2 categories selected"));

    button(form, "selectCategoriesButton")->click();
    auto *choose = openOverlayDialog<CategorySelectionDialog>();
    ASSERT_TRUE(choose);
    choose->toggle(QStringLiteral("c3"));
    choose->toggle(QStringLiteral("c3")); // ticked and unticked: as it was
    EXPECT_EQ(choose->selectedCategories(), (QStringList{QStringLiteral("c1"), QStringLiteral("gone")}));
    // Starting from c1, gone: the first click leaves gone, the second gives gone, c1, and c4 and
    // c2 follow, which makes four.
    button(choose, "categoryRow_c1")->click(); // unticked and ticked again: moves to the end
    button(choose, "categoryRow_c1")->click();
    button(choose, "categoryRow_c4")->click();
    button(choose, "categoryRow_c2")->click();
    EXPECT_EQ(choose->findChild<QLabel *>(QStringLiteral("selectedCount"))->text(), QStringLiteral("4 selected"));
    // The dialog works on its own copy of the selection, so Cancel leaves the form with the two
    // ids it had.
    button(choose, "cancelButton")->click();
    EXPECT_EQ(form->selectedCategories(), (QStringList{QStringLiteral("c1"), QStringLiteral("gone")}));

    button(form, "selectCategoriesButton")->click();
    // choose still points at the cancelled dialog, so the new one has to be fetched before it is
    // used.
    choose = openOverlayDialog<CategorySelectionDialog>();
    ASSERT_TRUE(choose);
    // The form's selection is c1, gone again: the first toggle takes c1 out and the other three
    // are added behind gone, in the order of this list.
    for (const char *id : {"c1", "c4", "c2", "c3"})
        choose->toggle(QLatin1String(id));
    button(choose, "doneButton")->click();
    const QStringList expected{QStringLiteral("gone"), QStringLiteral("c4"), QStringLiteral("c2"), QStringLiteral("c3")};
    EXPECT_EQ(form->selectedCategories(), expected);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("categoriesText"))->text(), QStringLiteral("4 categories selected"));
    // Four ids are selected but three chips are drawn; the text above still counts all four.
    EXPECT_EQ(chips(form).size(), 3);
    button(form, "saveButton")->click();
    // The lists are compared with their order, which has to survive the store as well.
    EXPECT_EQ(rows().front().categories, expected);
    EXPECT_EQ(rows().front().id, QStringLiteral("k"));
}

TEST_F(PrintersPageTest, WithoutCategoriesTheDialogSaysSoAndDoneGivesNone)
{
    open();
    PrinterForm *form = openAddForm();
    // Put in by code, because without categories there is no row to tick.
    form->setSelectedCategories({QStringLiteral("x")});
    button(form, "selectCategoriesButton")->click();
    auto *choose = openOverlayDialog<CategorySelectionDialog>();
    ASSERT_TRUE(choose);
    EXPECT_EQ(choose->findChild<QLabel *>(QStringLiteral("noCategories"))->text(), QStringLiteral("No categories available"));
    // x was handed to the dialog as selected, so this toggle removes it and the count goes from 1
    // to 0.
    choose->toggle(QStringLiteral("x"));
    EXPECT_EQ(choose->findChild<QLabel *>(QStringLiteral("selectedCount"))->text(), QStringLiteral("0 selected"));
    // Done hands back the empty list, which has to replace the form's x and not be taken for no
    // answer.
    button(choose, "doneButton")->click();
    EXPECT_TRUE(form->selectedCategories().isEmpty());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("categoriesText"))->text(), QStringLiteral("No categories selected"));
}

TEST_F(PrintersPageTest, AnAddressTheSystemDoesNotListCanBeTestedButNotSaved)
{
    // This address is missing from twoPrinters(), as when a queue was removed from the system
    // after the printer had been saved.
    addPrinter(QStringLiteral("old"), QStringLiteral("Old"), QStringLiteral("Removed_Queue"), QStringLiteral("80mm"), false, {});
    open();
    button<QToolButton>(card(QStringLiteral("old")), "editButton")->click();
    PrinterForm *form = dialog<PrinterForm>();
    ASSERT_TRUE(form);
    // An index of -1 means no entry is chosen: the form does not fall back to the first printer,
    // which would quietly change the address.
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("systemPrinterChoice"))->currentIndex(), -1);
    // The test print goes to the address the record came with, so it works without a chosen entry.
    button(form, "testButton")->click();
    EXPECT_EQ(printed(), QStringList{QStringLiteral("yes|Removed_Queue")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messageText(form).isEmpty(); }, 3000));
    EXPECT_EQ(messageText(form), QStringLiteral("Printer test successful: request id is Removed_Queue-1"));

    // Unlike the test print, saving demands an entry of the system list, so the old address is not
    // enough.
    button(form, "saveButton")->click();
    EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("choiceError"))->isHidden());
    EXPECT_FALSE(form->isClosed());
    pick(form, 1);
    button(form, "saveButton")->click();
    EXPECT_TRUE(form->isClosed());
    EXPECT_EQ(rows().front().address, QStringLiteral("Office_A4"));
}

TEST_F(PrintersPageTest, WithoutSystemPrintersTheFormSaysSoAndTestNeedsAnAddress)
{
    // This lister gives an empty list, as a system without printers would.
    open([] { return QList<SystemPrinter>(); });
    PrinterForm *form = openAddForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->findChild<QLabel *>(QStringLiteral("noSystemPrinters"))->isVisible());
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("systemPrinterChoice"))->count(), 0);
    // The warning is read right after the click without waiting, because without an address no
    // print job is started.
    button(form, "testButton")->click();
    EXPECT_EQ(messageText(form), QStringLiteral("Please select printer address first"));
    EXPECT_EQ(message(form)->kind(), FloatingMessage::Kind::Warning);
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(PrintersPageTest, AMessageOverTheFormsButtonsLetsTheirClicksThrough)
{
    // Without system printers the form has no address, so the test button brings up a message at
    // once and no job is involved.
    open([] { return QList<SystemPrinter>(); });
    PrinterForm *form = openAddForm();
    ASSERT_TRUE(form);
    button(form, "testButton")->click();
    FloatingMessage *shown = message(form);
    ASSERT_NE(shown, nullptr);
    // Lay the message right over Cancel, as it lies on a form reaching the window's foot.
    QPushButton *cancel = button(form, "cancelButton");
    // Taken in the window's coordinates, which the button, the message's parent and the click
    // further down can all be related to.
    const QPoint onCancel = cancel->mapTo(m_window.get(), cancel->rect().center());
    // move() sets the top left corner in the parent's coordinates, so the offset of the message's
    // own centre is taken off to lay that centre on the middle of Cancel.
    shown->move(shown->parentWidget()->mapFrom(m_window.get(), onCancel) - shown->rect().center());
    ASSERT_TRUE(shown->geometry().contains(shown->parentWidget()->mapFrom(m_window.get(), onCancel)));
    // childAt() passes over widgets that are transparent for mouse events, so it finds Cancel, or
    // a child of it, only if the message lets the mouse through.
    QWidget *hit = m_window->childAt(onCancel);
    EXPECT_TRUE(hit == cancel || cancel->isAncestorOf(hit)) << (hit ? qPrintable(hit->objectName()) : "nothing");

    // The click goes through the real window, found by position as a user's would be. It
    // runs the event loop, so the form, deleted once closed, may be gone after it.
    QSignalSpy closed(form, &OverlayDialog::closedWith);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onCancel);
    // Asks the spy and not the form, whose pointer may no longer be valid here.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PrintersPageTest, TestPrintReportsWhatThePrintingProgramAnswered)
{
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true, {});
    // A leading dash could pass for an option on a command line, so such an address has to be
    // refused before a job starts.
    addPrinter(QStringLiteral("b"), QStringLiteral("Bad"), QStringLiteral("-oinjected"), QStringLiteral("A4"), false, {});
    open();
    button<QToolButton>(card(QStringLiteral("a")), "testPrintButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messageText().isEmpty(); }, 5000));
    EXPECT_EQ(messageText(), QStringLiteral("Printer test successful: request id is Front_Desk-1"));
    EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Success);

    // From here on the printing program fails with this text, which the page has to pass on to the
    // user.
    setPrinterFailure(QStringLiteral("lp: The printer or class does not exist."));
    button<QToolButton>(card(QStringLiteral("a")), "testPrintButton")->click();
    // Waiting for just some text could end on the success message of the first print, so the wait
    // is for the error kind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message() && message()->kind() == FloatingMessage::Kind::Error; }, 5000));
    EXPECT_EQ(messageText(), QStringLiteral("Printer test failed: lp: The printer or class does not exist."));

    // Read without waiting: the address is refused before the program runs, and the list of jobs
    // below has no entry for it.
    button<QToolButton>(card(QStringLiteral("b")), "testPrintButton")->click();
    EXPECT_EQ(messageText(), QStringLiteral("Printer test failed: invalid printer address"));
    // Each job printed an existing file, and the test files are gone afterwards.
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("yes|Front_Desk"), QStringLiteral("yes|Front_Desk")}));
    // This covers the failed job too, whose file must not stay behind either.
    EXPECT_TRUE(QDir(m_dir->path()).entryList({QStringLiteral("printer_test_*")}, QDir::Files).isEmpty());
}

TEST_F(PrintersPageTest, SetPrimaryMovesTheBadgeAndKeepsTheCategories)
{
    for (int i = 1; i <= 5; ++i)
        addCategory(QStringLiteral("c%1").arg(i), QStringLiteral("ف%1").arg(i), QStringLiteral("C%1").arg(i));
    const QStringList five{QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"), QStringLiteral("c4"),
                           QStringLiteral("c5")};
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true, {});
    addPrinter(QStringLiteral("b"), QStringLiteral("Kitchen"), QStringLiteral("Office_A4"), QStringLiteral("80mm"), false, five);
    open();
    // Of five categories the card draws the first three as chips; the record keeps all five, as
    // the last check shows.
    EXPECT_EQ(chips(card(QStringLiteral("b"))), (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}));
    button(card(QStringLiteral("b")), "setPrimaryButton")->click();
    EXPECT_EQ(messageText(), QStringLiteral("Kitchen set as primary printer"));
    // The badge has to leave a when b gets it, so that a single printer is primary. Both cards are
    // looked up again, as the change may have replaced them.
    EXPECT_TRUE(card(QStringLiteral("b"))->findChild<QLabel *>(QStringLiteral("primaryBadge")));
    EXPECT_FALSE(card(QStringLiteral("a"))->findChild<QLabel *>(QStringLiteral("primaryBadge")));
    EXPECT_TRUE(card(QStringLiteral("a"))->findChild<QPushButton *>(QStringLiteral("setPrimaryButton")));
    EXPECT_EQ(chips(card(QStringLiteral("b"))).size(), 3);
    EXPECT_EQ(m_app->primaryPrinter()->categories, five);
}

TEST_F(PrintersPageTest, DeletingAsksFirstAndLeavesNoPrimary)
{
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true, {});
    addPrinter(QStringLiteral("b"), QStringLiteral("Back"), QStringLiteral("Office_A4"), QStringLiteral("A4"), false, {});
    open();
    button<QToolButton>(card(QStringLiteral("a")), "deleteButton")->click();
    auto *ask = dialog<PrinterDeleteDialog>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->findChild<QLabel *>(QStringLiteral("dialogText"))->text(),
              QStringLiteral("Are you sure you want to delete \"Front\"?"));
    // Cancel has to leave both rows alone and stay silent.
    button(ask, "cancelButton")->click();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(message(), nullptr);

    button<QToolButton>(card(QStringLiteral("a")), "deleteButton")->click();
    // ask still points at the cancelled dialog, so the new one is fetched before its button is
    // used.
    ask = openOverlayDialog<PrinterDeleteDialog>();
    ASSERT_TRUE(ask);
    button(ask, "deleteButton")->click();
    EXPECT_EQ(messageText(), QStringLiteral("Printer deleted successfully"));
    ASSERT_EQ(rows().size(), 1u);
    // Back is not promoted in place of the deleted primary; both the row and the state in m_app
    // have to say so.
    EXPECT_FALSE(rows().front().isPrimary);
    EXPECT_FALSE(m_app->primaryPrinter());
    ASSERT_EQ(cards().size(), 1);
    EXPECT_FALSE(cards().front()->findChild<QLabel *>(QStringLiteral("primaryBadge")));
}

} // namespace

namespace {

TEST_F(PrintersPageTest, StoreFailuresAreReportedAndNothingIsReloaded)
{
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true, {});
    addPrinter(QStringLiteral("b"), QStringLiteral("Back"), QStringLiteral("Office_A4"), QStringLiteral("A4"), false, {});
    open();
    Database &db = m_service->database();
    // These triggers make writes fail while reads go on working, and RAISE(ABORT) undoes the
    // statement it stops. They are created after the rows have been added and the page has loaded,
    // because adding a printer would fail from here on.
    db.execute("CREATE TRIGGER no_update BEFORE UPDATE ON pos_printers BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    db.execute("CREATE TRIGGER no_delete BEFORE DELETE ON pos_printers BEGIN SELECT RAISE(ABORT, 'kept'); END");
    db.execute("CREATE TRIGGER no_insert BEFORE INSERT ON pos_printers BEGIN SELECT RAISE(ABORT, 'full'); END");
    // A reload makes new card widgets, so finding this same pointer after a failed write shows
    // that the page left its cards alone.
    PrinterCard *before = card(QStringLiteral("b"));

    // Each says why in the program's words (SQLite's go to the log).
    button(card(QStringLiteral("b")), "setPrimaryButton")->click();
    EXPECT_EQ(messageText(), storeRefusedRecordText());
    EXPECT_EQ(card(QStringLiteral("b")), before); // not reloaded

    button<QToolButton>(card(QStringLiteral("b")), "deleteButton")->click();
    button(dialog<PrinterDeleteDialog>(), "deleteButton")->click();
    EXPECT_EQ(messageText(), storeRefusedRecordText());
    EXPECT_EQ(card(QStringLiteral("b")), before);

    // The form stays open with its entries when the store throws.
    PrinterForm *form = openAddForm();
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("New"));
    pick(form, 1);
    button(form, "saveButton")->click();
    EXPECT_FALSE(form->isClosed());
    EXPECT_EQ(messageText(form), storeRefusedRecordText());
    // Save has to be usable again after the failed write, so that the user can try once more with
    // the same entries.
    EXPECT_TRUE(button(form, "saveButton")->isEnabled());
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("nameField"))->text(), QStringLiteral("New"));
    // Still the two rows from the start: neither the delete nor the insert got through.
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(PrintersPageTest, AnEditedPrinterDeletedMeanwhileShowsNothingAndStaysOpen)
{
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), false, {});
    open();
    button<QToolButton>(card(QStringLiteral("a")), "editButton")->click();
    PrinterForm *form = dialog<PrinterForm>();
    ASSERT_TRUE(form);
    // Deleted through the service and not through the page, so the open form still holds the old
    // record.
    m_service->posPrinterHelper().deletePosPrinter(rows().front());
    // The update finds no row to change. That is not a store error, so no error is shown, but the
    // form must not close as if it had saved.
    button(form, "saveButton")->click();
    EXPECT_FALSE(form->isClosed());
    EXPECT_EQ(message(form), nullptr);
    EXPECT_EQ(button(form, "saveButton")->text(), QStringLiteral("Update"));
    EXPECT_TRUE(button(form, "saveButton")->isEnabled());
    // Saving must not bring the deleted printer back as a new row.
    EXPECT_TRUE(rows().empty());
}

} // namespace

namespace {

TEST_F(PrintersPageTest, ALanguageSwitchRedrawsTheCardsInArabic)
{
    addCategory(QStringLiteral("c1"), QStringLiteral("مشروبات"), QStringLiteral("Drinks"));
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true,
               {QStringLiteral("c1")});
    open();
    EXPECT_EQ(chips(card(QStringLiteral("a"))), QStringList{QStringLiteral("Drinks")});
    setLanguage(QStringLiteral("ar"));
    // Fetched after the switch, since the redraw may have replaced the card.
    PrinterCard *shown = card(QStringLiteral("a"));
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("primaryBadge"))->text(), QStringLiteral("رئيسي"));
    // Only the label is translated; the type is stored data and stays 80mm.
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("printerType"))->text(), QStringLiteral("نوع: 80mm"));
    EXPECT_EQ(chips(shown), QStringList{QStringLiteral("مشروبات")});
    button<QToolButton>(shown, "deleteButton")->click();
    auto *ask = dialog<PrinterDeleteDialog>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->findChild<QLabel *>(QStringLiteral("dialogText"))->text(),
              QStringLiteral("هل أنت متأكد من أنك تريد حذف \"Front\"?"));
    button(ask, "deleteButton")->click();
    EXPECT_EQ(messageText(), QStringLiteral("تم حذف الطابعة بنجاح"));
    // The deleted printer was the only one, so the page falls back to the empty state, which has
    // to be in Arabic as well.
    EXPECT_EQ(m_page->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("لا توجد طابعات مهيأة"));
}

} // namespace

namespace {

// A printer of the real system list is added, test-printed through the printing
// program and CUPS, made primary and deleted. Runs where a CUPS-PDF queue exists.
TEST_F(PrintersPageTest, ACupsPdfQueueIsAddedTestedMadePrimaryAndDeleted)
{
    // An empty name means no such queue was found; the test is then skipped and not failed, so a
    // machine without CUPS can still run the suite.
    const QString queue = cupsPdfQueue();
    if (queue.isEmpty())
        GTEST_SKIP() << "no CUPS-PDF queue (CUPS not running, or no printer on the cups-pdf:/ device)";
    const QString program = QStringLiteral(SARVO_BINARY_DIR "/pos_printer");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "pos_printer is not built";
    // Has to come before the first test print, so that the job goes through the real printing
    // program.
    m_app->printRunner().setProgram(program);
    // Front begins as the primary printer, so the new one has to take that over from it later.
    addPrinter(QStringLiteral("a"), QStringLiteral("Front"), QStringLiteral("Front_Desk"), QStringLiteral("80mm"), true, {});
    open(SystemPrinters::list);

    PrinterForm *form = openAddForm();
    ASSERT_TRUE(form);
    auto *choice = form->findChild<QComboBox *>(QStringLiteral("systemPrinterChoice"));
    int index = -1;
    // Compares both the entry's data and its text with the queue's name, as the text shown may be
    // a description. Without a match index stays -1 and the check below stops the test.
    for (int i = 0; i < choice->count(); ++i)
        if (choice->itemData(i).toString() == queue || choice->itemText(i) == queue)
            index = i;
    ASSERT_GE(index, 0) << "the queue is not in the system list";
    pick(form, index);
    ASSERT_EQ(form->address(), queue);
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Office PDF"));
    button(form, "typeCard_A4")->click();
    button(form, "saveButton")->click();
    ASSERT_TRUE(form->isClosed());
    ASSERT_EQ(rows().size(), 2u);
    // The record gets its identifier on saving, so the new row is found by its name; the id is
    // then needed to find its card.
    QString id;
    for (const PosPrinter &p : rows())
        if (p.name == QLatin1String("Office PDF"))
            id = *p.id;
    ASSERT_FALSE(id.isEmpty());

    button<QToolButton>(card(id), "testPrintButton")->click();
    // The message from the save may still be showing, so the wait looks for the beginning of a
    // test print's answer, good or bad. The limit is a minute because a real print system does the
    // work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message() && messageText().startsWith(QLatin1String("Printer test")); },
                                60000));
    EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Success) << messageText().toStdString();

    button(card(id), "setPrimaryButton")->click();
    // Compared by address, which tells the new printer from Front.
    EXPECT_EQ(m_app->primaryPrinter()->address, queue);

    button<QToolButton>(card(id), "deleteButton")->click();
    auto *ask = dialog<PrinterDeleteDialog>();
    ASSERT_TRUE(ask);
    button(ask, "deleteButton")->click();
    EXPECT_EQ(messageText(), QStringLiteral("Printer deleted successfully"));
    ASSERT_EQ(rows().size(), 1u);
    // Front lost its primary mark to the new printer and does not get it back when that one is
    // deleted.
    EXPECT_FALSE(m_app->primaryPrinter());
}

} // namespace
