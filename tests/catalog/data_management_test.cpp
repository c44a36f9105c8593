/*
 * Drives the data management page of the settings through its buttons: exporting the catalog to a
 * .qpos file and handing a picked file to the import. Folder chooser, file picker and folder
 * opener are replaced by callbacks, which have to be set before the button that uses them is
 * clicked. An export runs on after the click, so the tests poll for its end: the dialog disappears
 * on success and stays open with an error text on failure.
 */
#include "catalog_file_screens_fixture.h"

#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/data_management_page.h"
#include "screens/catalog/show_in_folder.h"
#include "screens/settings/settings_screen.h"
#include "services/export_service.h"
#include "services/helpers/device_helper.h"
#include "services/import_service.h"
#include "services/store_reader.h"
#include "shown_texts.h"
#include "widgets/floating_message.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>
#include <chrono>
#include <thread>

namespace {

// Adds the steps shared by the tests. The store has to be opened first, since openPage and
// fillCatalog both write to it, and openExport needs the page that openPage returns.
class DataManagement : public CatalogFileScreensTest
{
protected:
    // The settings screen on its data management page, an administrator signed in.
    DataManagementPage *openPage()
    {
        addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
        // The user is read back from the store as its first row, so a test that adds users of its
        // own beforehand would sign in a different one.
        m_app->setUser(m_service->rows().users().find()[0]);
        m_router->clearAndOpen(QStringLiteral("/home"));
        m_router->push(QStringLiteral("/settings"));
        auto *settings = qobject_cast<SettingsScreen *>(m_router->top());
        settings->setCurrentIndex(SettingsScreen::DataManagement);
        // findChild gives null when the page is not there, which is why some tests assert the
        // result before using it.
        return m_router->top()->findChild<DataManagementPage *>(QStringLiteral("dataManagementPage"));
    }

    // Waits until the dialog has stopped loading, whether the preview succeeded or failed; the
    // test without a device relies on getting the failed dialog back.
    DataExportDialog *openExport(DataManagementPage *page)
    {
        page->findChild<QPushButton *>(QStringLiteral("exportDataButton"))->click();
        auto *dialog = openOverlayDialog<DataExportDialog>();
        EXPECT_TRUE(dialog);
        EXPECT_TRUE(eventually([&] { return !dialog->isLoading(); }));
        return dialog;
    }

    // Inserts the rows directly into the tables, past the helpers and their checks. That allows
    // units whose item does not exist and gives the exact counts the tests expect: 3 categories,
    // 40 items, 55 item units and 4 units.
    void fillCatalog()
    {
        Database &db = m_service->database();
        for (int c = 0; c < 3; ++c)
            db.insert("categories", Json{{"id", "c" + std::to_string(c)}, {"name", "cat" + std::to_string(c)}, {"type", "item"}});
        // Item i names unit u with the same number as its primary one, which matches the unit rows
        // below.
        for (int i = 0; i < 40; ++i)
            db.insert("items", Json{{"id", "i" + std::to_string(i)}, {"name", "item" + std::to_string(i)}, {"type", "item"},
                                    {"unit", "u" + std::to_string(i)}, {"taxPerc", 15.0}, {"qty", 0.0}, {"price", nullptr},
                                    {"category", "c0"}, {"categoryName", "cat0"}, {"lowStockThreshold", 10},
                                    {"qtyReminderEnabled", 0}, {"expiryReminderEnabled", 0}, {"reorderIndex", 9999},
                                    {"syncStatus", 0}, {"lastModified", "2026-12-01T10:00:00.000"}});
        // The remainder by 45 runs past the 40 items: u0 to u39 belong to i0 to i39, u40 to u44
        // point at the missing i40 to i44, and u45 to u54 start again at i0, giving i0 to i9 a
        // second unit.
        for (int u = 0; u < 55; ++u)
            db.insert("item_units", Json{{"id", "u" + std::to_string(u)}, {"item", "i" + std::to_string(u % 45)},
                                         {"unitId", "m0"}, {"name", "حبة"}, {"nameEn", nullptr},
                                         {"serialNo", std::to_string(1000 + u)}, {"qty", 1.0}, {"price", 2.0},
                                         {"purchasePrice", 1.0}, {"minSellPrice", 0.0}, {"syncStatus", 0},
                                         {"lastModified", "2026-12-01T10:00:00.000"}});
        for (int m = 0; m < 4; ++m)
            db.insert("units", Json{{"id", "m" + std::to_string(m)}, {"name", "unit" + std::to_string(m)}});
    }
};

TEST_F(DataManagement, TheExportShowsTheCountsAndWritesTheNamedFile)
{
    open(true);
    fillCatalog();
    QTemporaryDir folder;
    DataExportDialog::setFolderChooser([&](QWidget *) { return folder.path(); });
    QStringList shown;
    // Records each path that would be shown in the file manager, so the button can be tested
    // without opening one.
    ShowInFolder::setHook([&](const QString &path) { shown.append(path); });
    DataManagementPage *page = openPage();
    ASSERT_TRUE(page);

    struct NameCase
    {
        QString typed;
        QString written;
    };
    // The ending is compared with its case: "ready.qpos" is kept as it is, while "x.QPOS" does not
    // count as having it and gets another one.
    const NameCase cases[] = {
        {QStringLiteral("a"), QStringLiteral("a.qpos")},
        {QStringLiteral("x.QPOS"), QStringLiteral("x.QPOS.qpos")},
        {QStringLiteral("ready.qpos"), QStringLiteral("ready.qpos")},
    };
    for (const NameCase &c : cases) {
        DataExportDialog *dialog = openExport(page);
        ASSERT_TRUE(dialog);
        // Every row of the four tables, those of missing items too.
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("exportCategoriesCount"))->text(), QStringLiteral("3"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("exportItemsCount"))->text(), QStringLiteral("40"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("exportItemUnitsCount"))->text(), QStringLiteral("55"));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("exportUnitsCount"))->text(), QStringLiteral("4"));
        // Each new dialog suggests the dated default again, not the name typed in the round
        // before.
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("exportFileName"))->text(),
                  DataExportDialog::defaultFileName(QDate::currentDate()));
        // The click runs the chooser set above, which answers with the temporary folder.
        dialog->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
        EXPECT_EQ(dialog->folder(), folder.path());
        dialog->findChild<QLineEdit *>(QStringLiteral("exportFileName"))->setText(c.typed);
        dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
        // The click only starts the export. The running state must show at once, with cancelling
        // disabled for as long as it lasts.
        EXPECT_TRUE(dialog->isExporting());
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled());
        // If the dialog does not go away, its error text is added to the failure message.
        ASSERT_TRUE(eventually([&] { return openOverlayDialog<DataExportDialog>() == nullptr; }))
            << dialog->errorText().value_or(QString()).toStdString();
        const QString written = QDir(folder.path()).filePath(c.written);
        EXPECT_TRUE(QFileInfo::exists(written)) << c.written.toStdString();
        // The page keeps the path after the dialog has gone, and the folder button below uses it.
        EXPECT_EQ(page->shownExport(), written);
        EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("exportSuccessText"))->text().startsWith(QStringLiteral("Export Successful\n")));
        page->findChild<QPushButton *>(QStringLiteral("openFolderButton"))->click();
        EXPECT_EQ(shown.last(), written);
        flushDeletes();
    }
    // One file for each typed name and no leftover beside them.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

// The catalog is read and written off the interface thread, by the store reader: while
// the reader is still busy with another long read, the dialog shows its export running and
// the window answers; the file comes once the reader gets to it.
TEST_F(DataManagement, TheExportRunsOffTheInterfaceThread)
{
    open(true);
    fillCatalog();
    QTemporaryDir folder;
    DataExportDialog::setFolderChooser([&](QWidget *) { return folder.path(); });
    DataManagementPage *page = openPage();
    // A QPointer turns null when the dialog is deleted, so the checks below can ask whether it
    // still exists.
    const QPointer<DataExportDialog> dialog = openExport(page);
    dialog->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
    dialog->findChild<QLineEdit *>(QStringLiteral("exportFileName"))->setText(QStringLiteral("shop"));

    // The flag is shared because the reader's thread may still look at it after the test function
    // has returned. The guard below holds a null pointer, but a shared_ptr given a deleter runs it
    // even then, so an early return through a failed ASSERT also ends the read.
    const auto letGo = std::make_shared<std::atomic<bool>>(false);
    // The long read ends whatever the test finds.
    const std::shared_ptr<void> ending(nullptr, [letGo](void *) { *letGo = true; });
    QObject longRead;
    // Started before the export button is clicked, so the export has to wait behind it in the
    // reader.
    m_app->storeReader().run<int>(
        &longRead,
        [letGo](const StoreRows &) {
            while (!*letGo)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        },
        [](int) {});
    dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
    // The zero timer fires only when the event loop gets a turn, so the flag shows that the
    // interface thread is not blocked by the waiting export.
    bool turned = false;
    QTimer::singleShot(0, dialog, [&] { turned = true; });
    EXPECT_TRUE(eventually([&] { return turned; }));
    // Expects the wait to fail: for 300 ms the export must neither end nor lose its dialog,
    // because the reader is still held.
    EXPECT_FALSE(eventually([&] { return !dialog || !dialog->isExporting(); }, 300));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->isEnabled());
    // Nothing may be in the folder yet, not even a file that has only been begun.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    *letGo = true;
    // With the flag set the reader can go on to the export; the longer limit leaves room for a
    // slow machine.
    ASSERT_TRUE(eventually([&] { return openOverlayDialog<DataExportDialog>() == nullptr; }, 20000));
    const QString written = QDir(folder.path()).filePath(QStringLiteral("shop.qpos"));
    EXPECT_EQ(page->shownExport(), written);
    // Reads the file back through the import service, so it must be complete and readable and not
    // merely exist; 40 is the number of items from fillCatalog.
    EXPECT_EQ(ImportService::metadataOf(ImportService::readFile(written)).itemsCount, 40);
}

TEST_F(DataManagement, NamesAreCheckedBeforeAnythingIsWritten)
{
    open(true);
    QTemporaryDir folder;
    DataExportDialog::setFolderChooser([&](QWidget *) { return folder.path(); });
    DataManagementPage *page = openPage();
    DataExportDialog *dialog = openExport(page);
    dialog->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("exportFileName"));
    // An empty name has a message of its own. Names with a slash of either kind are refused, since
    // "../outside" would otherwise lead to the parent of the chosen folder.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Please enter a file name")},
        {QStringLiteral("../outside"), QStringLiteral("Please enter a valid file name")},
        {QStringLiteral("sub/name"), QStringLiteral("Please enter a valid file name")},
        {QStringLiteral("back\\slash"), QStringLiteral("Please enter a valid file name")},
    };
    for (const auto &[typed, message] : cases) {
        name->setText(typed);
        dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
        // The message is looked up right after the click, without polling, so the name has to be
        // checked before the export is handed on.
        FloatingMessage *bar = FloatingMessage::current(dialog);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->kind(), FloatingMessage::Kind::Warning);
        EXPECT_EQ(bar->text(), message);
        EXPECT_FALSE(dialog->isExporting());
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    // This listing includes folders, so a "sub" directory made for "sub/name" would be noticed as
    // well.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(DataManagement, WithoutADeviceNothingIsExported)
{
    // No device at opening: the preview fails and offers no export.
    open(false);
    DataManagementPage *page = openPage();
    DataExportDialog *dialog = openExport(page);
    // The outer text names the step that failed and the inner one the cause; a failure during the
    // export itself has a different outer text.
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dataExportErrorText"))->text(),
              QStringLiteral("Exception: Failed to get export preview: Exception: Device information not available"));
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->isEnabled());
    // A failed preview leaves the dialog open, so the test has to close it.
    closeOverlayDialogs();
}

TEST_F(DataManagement, ADeviceGoneBeforeTheExportFailsItAndWritesNoFile)
{
    open(true);
    QTemporaryDir folder;
    DataExportDialog::setFolderChooser([&](QWidget *) { return folder.path(); });
    DataManagementPage *page = openPage();
    DataExportDialog *dialog = openExport(page);
    dialog->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
    // The device is removed only after the preview has loaded, so the failure falls in the export
    // itself. The helper keeps a cached copy, so the reload must follow the deletion; without it
    // the export could still find the old device.
    m_service->database().exec("DELETE FROM device");
    m_service->deviceHelper().reloadCachedDevice();
    dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
    // Polls the exporting state and not the dialog's disappearance, because a failed export keeps
    // the dialog open.
    ASSERT_TRUE(eventually([&] { return !dialog->isExporting(); }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Exception: Export failed: Exception: Device information not available"));
    // Unlike after a failed preview, the button is enabled again, so the export can be tried once
    // more.
    EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->isEnabled());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    closeOverlayDialogs();
}

TEST_F(DataManagement, APickedFileOpensTheImportOverTheSettings)
{
    open(true);
    // Starts empty, which stands for a picker closed without a choice. The callback reads it by
    // reference, so assigning it later changes what the next click returns.
    QString picked;
    QStringList openedIn;
    DataManagementPage::setFilePicker([&](QWidget *, const QString &folder) {
        openedIn << folder;
        return picked;
    });
    DataManagementPage *page = openPage();
    auto *importButton = page->findChild<QPushButton *>(QStringLiteral("importDataButton"));
    // With nothing picked, no file may be left pending and the settings must stay the current
    // route.
    importButton->click();
    EXPECT_FALSE(m_app->pendingImportFile().has_value());
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/settings"));
    // Before any export the picker opens where an export goes by default.
    EXPECT_EQ(openedIn.value(0), ExportService::defaultFolder());

    // After an export it opens in the folder the export wrote to.
    QTemporaryDir folder;
    DataExportDialog::setFolderChooser([&](QWidget *) { return folder.path(); });
    DataExportDialog *dialog = openExport(page);
    dialog->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
    // No name is typed here, so the export uses the suggested one.
    dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
    ASSERT_TRUE(eventually([&] { return openOverlayDialog<DataExportDialog>() == nullptr; }));
    importButton->click();
    // Compares canonical paths because the temporary folder may be reached through a symbolic
    // link; index 1 is the second opening of the picker.
    EXPECT_EQ(QDir(openedIn.value(1)).canonicalPath(), QDir(folder.path()).canonicalPath());

    picked = writeCatalog();
    importButton->click();
    EXPECT_EQ(m_app->pendingImportFile(), picked);
    // The import lies directly on top of the settings, which stay in the stack to return to.
    EXPECT_EQ(stack().mid(stack().size() - 2), (QStringList{QStringLiteral("/settings"), QStringLiteral("/import")}));
}

} // namespace

// On an Arabic screen the data management page, the export dialog (with its refusal of
// a name) and the export's result read Arabic; only file names and paths stay as they are.
TEST_F(DataManagement, AnArabicScreenReadsArabic)
{
    open(true);
    // Set before the page is built, so that its texts are in Arabic from the start.
    setLanguage(QStringLiteral("ar"));
    QTemporaryDir folder;
    DataExportDialog::setFolderChooser([&](QWidget *) { return folder.path(); });
    DataManagementPage *page = openPage();
    // Expects no Latin text on the page apart from the pieces listed, here just the file ending.
    EXPECT_EQ(ShownTexts::latin(page, {QStringLiteral(".qpos")}), QStringList());
    DataExportDialog *dialog = openExport(page);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("exportFileName"));
    // The suggested name is read from the field because it changes with the date.
    const QStringList files{name->text(), QStringLiteral("qpos")};
    EXPECT_EQ(ShownTexts::latin(dialog, files), QStringList());
    dialog->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
    // Once a folder is chosen its path is shown in the dialog, so it joins the permitted texts.
    EXPECT_EQ(ShownTexts::latin(dialog, files + QStringList{folder.path()}), QStringList());
    name->setText(QStringLiteral("../outside"));
    dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
    ASSERT_TRUE(FloatingMessage::current(dialog));
    EXPECT_EQ(FloatingMessage::current(dialog)->text(), QStringLiteral("الرجاء إدخال اسم ملف صالح"));
    // The refusal leaves the dialog open, so the same one goes on with a valid name.
    name->setText(QStringLiteral("shop"));
    dialog->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
    ASSERT_TRUE(eventually([] { return openOverlayDialog<DataExportDialog>() == nullptr; }));
    // The success text shows the full path of the written file, which is the only other Latin text
    // allowed on the page.
    EXPECT_EQ(ShownTexts::latin(page, {QDir(folder.path()).filePath(QStringLiteral("shop.qpos")), QStringLiteral(".qpos")}),
              QStringList());
}
