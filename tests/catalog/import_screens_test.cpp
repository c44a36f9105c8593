#include "catalog_file_fixture.h"
#include "catalog_file_screens_fixture.h"

#include <gmock/gmock.h>
#include "held_file.h"
#include "window_fit.h"

#include "models/sell_item.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/import_preview_screen.h"
#include "services/database.h"
#include "services/import_service.h"
#include "shown_texts.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

class ImportScreens : public CatalogFileScreensTest
{
protected:
    ImportAuthScreen *auth() const { return qobject_cast<ImportAuthScreen *>(m_router->top()); }
    ImportPreviewScreen *preview() const { return qobject_cast<ImportPreviewScreen *>(m_router->top()); }
    // Screens that were closed live on until their deletion: look in the top one.
    template <typename T> T *inTop(const QString &name) const { return m_router->top()->findChild<T *>(name); }
    QLabel *label(const char *name) const { return inTop<QLabel>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return inTop<QPushButton>(QLatin1String(name)); }
    // The list of the rows the result lists with their reasons.
    QAbstractItemView *listedView() const { return inTop<QAbstractItemView>(QStringLiteral("importResultErrors")); }
    QStringList listedRows() const
    {
        QStringList rows;
        if (QAbstractItemView *view = listedView())
            for (int i = 0; i < view->model()->rowCount(); ++i)
                rows.append(view->model()->index(i, 0).data().toString());
        return rows;
    }

    // The authorisation screen over the splash, its header read.
    void openAuth(const QString &path)
    {
        startWithFile(path);
        ASSERT_TRUE(auth());
        ASSERT_TRUE(eventually([&] { return !auth()->isLoading(); }));
    }

    // The file's bytes taken out (into `bytes`) and a pipe in its place, whose reader
    // waits until the test hands them.
    static std::unique_ptr<HeldFile> holdBack(const QString &file, QByteArray &bytes)
    {
        QFile written(file);
        if (written.open(QIODevice::ReadOnly))
            bytes = written.readAll();
        written.close();
        QFile::remove(file);
        return std::make_unique<HeldFile>(file);
    }

    // The preview of the file opened as from Settings, in the language, its header read.
    void openPreview(const QString &file, const QString &language, int timeoutMs = 5000)
    {
        setLanguage(language);
        m_router->clearAndOpen(QStringLiteral("/"));
        m_app->setPendingImportFile(file);
        m_router->push(QStringLiteral("/import-preview"));
        ASSERT_TRUE(eventually([&] { return preview() && !preview()->isLoading(); }, timeoutMs));
    }

    void signInAsAdministrator()
    {
        typePassword(QStringLiteral("790358"));
        ASSERT_TRUE(eventually([&] { return preview() != nullptr; }));
        ASSERT_TRUE(eventually([&] { return !preview()->isLoading(); }));
    }
};

TEST_F(ImportScreens, AWrongPasswordIsEmptiedAfterTheWaitAndTheUserStaysSelected)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    addUser(QStringLiteral("Sara"), QStringLiteral("sara"), QStringLiteral("1234"), keys());
    openAuth(writeCatalog());
    EXPECT_EQ(label("importAuthExportedFrom")->text(), QStringLiteral("Exported from: متجر النخيل"));
    EXPECT_TRUE(label("importAuthExportedOn")->text().contains(QStringLiteral("2026-12-13 09:05")));
    EXPECT_EQ(label("importAuthItems")->text(), QStringLiteral("2"));

    inTop<QComboBox>(QStringLiteral("importUserSelector"))->setCurrentIndex(1);
    QElapsedTimer clock;
    clock.start();
    typePassword(QStringLiteral("wrong"));
    EXPECT_TRUE(auth()->isChecking());
    EXPECT_FALSE(button("importAuthenticateButton")->isEnabled());
    ASSERT_TRUE(eventually([&] { return !auth()->isChecking(); }));
    EXPECT_GE(clock.elapsed(), ImportAuthScreen::kCheckDelayMs);
    EXPECT_TRUE(inTop<QLineEdit>(QStringLiteral("importPasswordField"))->text().isEmpty());
    EXPECT_TRUE(label("importPasswordError")->isVisible());
    EXPECT_EQ(label("importPasswordError")->text(), QStringLiteral("Incorrect password"));
    EXPECT_EQ(auth()->selectedUser()->username, QStringLiteral("sara"));
    EXPECT_FALSE(m_app->user().has_value());
}

// While the file is read the card shows its spinner and nothing of a header or a failure
// not known yet: no empty red box, no empty header box. Once read, the header shows.
TEST_F(ImportScreens, WhileTheFileIsReadTheCardShowsNoEmptyBox)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    const QString file = writeCatalog();
    QByteArray bytes;
    const auto held = holdBack(file, bytes); // read once the test hands its bytes
    ASSERT_TRUE(held->made());
    startWithFile(file);
    ASSERT_TRUE(auth());
    QWidget *error = inTop<QWidget>(QStringLiteral("importAuthError"));
    QWidget *header = inTop<QWidget>(QStringLiteral("importAuthHeader"));
    QWidget *spinner = inTop<QWidget>(QStringLiteral("importAuthLoading"));
    ASSERT_TRUE(error && header && spinner);
    // As the screen first shows, and with the reading under way.
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_TRUE(auth()->isLoading()) << turn;
        EXPECT_TRUE(spinner->isVisible()) << turn;
        EXPECT_FALSE(error->isVisible()) << turn;
        EXPECT_FALSE(header->isVisible()) << turn;
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(held->release(bytes));
    ASSERT_TRUE(eventually([&] { return !auth()->isLoading(); }));
    EXPECT_TRUE(header->isVisible());
    EXPECT_FALSE(error->isVisible());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(label("importAuthItems")->text(), QStringLiteral("2"));
}

// "Incorrect password" grows the card into the free room of the window: "Cancel" and
// "Authenticate" stay in the card's visible part at both window sizes, in both languages.
TEST_F(ImportScreens, AWrongPasswordKeepsCancelInView)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    const QString file = writeCatalog();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            const std::string where = language.toStdString() + " " + std::to_string(size.width());
            m_window->resize(size);
            openAuth(file);
            typePassword(QStringLiteral("wrong"));
            ASSERT_TRUE(eventually([&] { return !auth()->isChecking(); }));
            QApplication::processEvents();
            ASSERT_TRUE(label("importPasswordError")->isVisible());
            auto *scroll = m_router->top()->findChild<QScrollArea *>(); // the card's
            ASSERT_TRUE(scroll);
            QWidget *viewport = scroll->viewport();
            for (QWidget *shown : {static_cast<QWidget *>(button("importCancelButton")),
                                   static_cast<QWidget *>(button("importAuthenticateButton")),
                                   static_cast<QWidget *>(label("importPasswordError"))}) {
                const QRect place(shown->mapTo(viewport, QPoint(0, 0)), shown->size());
                EXPECT_TRUE(viewport->rect().contains(place))
                    << where << " " << shown->objectName().toStdString() << " at " << place.y() << "+" << place.height()
                    << " in " << viewport->height();
            }
            m_app->clearPendingImportFile();
        }
    }
}

// On an Arabic screen the sign-in, the preview, the running import and its result read
// Arabic; only the users' and the shop's own names stay as they are.
TEST_F(ImportScreens, AnArabicScreenReadsArabicThroughout)
{
    open(true);
    setLanguage(QStringLiteral("ar"));
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    const QString file = writeCatalog();
    openAuth(file);
    const QStringList names{QStringLiteral("Admin")};
    EXPECT_EQ(ShownTexts::latin(auth(), names), QStringList());
    typePassword(QStringLiteral("wrong"));
    ASSERT_TRUE(eventually([&] { return !auth()->isChecking(); }));
    EXPECT_EQ(ShownTexts::latin(auth(), names), QStringList());
    signInAsAdministrator();
    EXPECT_EQ(ShownTexts::latin(preview(), names), QStringList());
    // The file comes when the test hands it: the import reads meanwhile.
    QByteArray bytes;
    const auto held = holdBack(file, bytes);
    ASSERT_TRUE(held->made());
    button("startImportButton")->click();
    ASSERT_TRUE(eventually([&] { return preview()->statusText() == QLatin1String("Reading file..."); }));
    EXPECT_EQ(label("importStatus")->text(), QStringLiteral("جاري قراءة الملف..."));
    EXPECT_EQ(ShownTexts::latin(preview(), names), QStringList());
    ASSERT_TRUE(held->release(bytes));
    ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }, 10000));
    EXPECT_EQ(ShownTexts::latin(preview(), names), QStringList());
}

TEST_F(ImportScreens, OnlyAnAdministratorGoesOnAndTheRefusalStays)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    addUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), QStringLiteral("1234"), keys(16));
    openAuth(writeCatalog());
    inTop<QComboBox>(QStringLiteral("importUserSelector"))->setCurrentIndex(1);
    typePassword(QStringLiteral("1234"));
    ASSERT_TRUE(eventually([&] { return auth()->errorText().has_value(); }));
    EXPECT_EQ(label("importAuthErrorText")->text(), QStringLiteral("Only administrators can import data"));
    EXPECT_FALSE(button("importAuthenticateButton")->isEnabled());
    EXPECT_FALSE(m_app->user().has_value());

    // Enter still checks: the administrator is signed in and led to the preview.
    inTop<QComboBox>(QStringLiteral("importUserSelector"))->setCurrentIndex(0);
    signInAsAdministrator();
    EXPECT_EQ(stack(), (QStringList{QStringLiteral("/"), QStringLiteral("/import-preview")}));
    EXPECT_EQ(m_app->user()->username, QStringLiteral("admin"));
}

TEST_F(ImportScreens, FormChecksAndAFileThatFailsVerificationStopTheCheck)
{
    open(true);
    // No user at all: every attempt ends at "Please select a user".
    openAuth(writeCatalog());
    typePassword(QStringLiteral("x"));
    EXPECT_TRUE(label("importUserError")->isVisible());
    EXPECT_EQ(label("importUserError")->text(), QStringLiteral("Please select a user"));
    EXPECT_FALSE(auth()->isChecking());

    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    m_router->clearAndOpen(QStringLiteral("/"));
    openAuth(writeCatalog());
    ASSERT_TRUE(auth()->selectedUser().has_value());
    typePassword(QString());
    EXPECT_TRUE(label("importPasswordError")->isVisible());
    EXPECT_EQ(label("importPasswordError")->text(), QStringLiteral("Password is required"));
    EXPECT_FALSE(auth()->isChecking());
    EXPECT_FALSE(m_app->user().has_value());

    m_router->clearAndOpen(QStringLiteral("/"));
    openAuth(writeCatalog(QStringLiteral("bad.qpos"), true));
    EXPECT_EQ(label("importAuthErrorText")->text(), QStringLiteral("Exception: File corrupted: checksum mismatch"));
    EXPECT_FALSE(button("importAuthenticateButton")->isEnabled());
}

TEST_F(ImportScreens, CancelEndsTheProgramOnlyWhenItStartedWithTheFile)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    openAuth(writeCatalog());
    button("importCancelButton")->click();
    EXPECT_EQ(m_exitCodes, QList<int>{0});
    EXPECT_FALSE(m_app->pendingImportFile().has_value());

    // Picked in the settings: back to the settings, the program goes on.
    m_exitCodes.clear();
    m_app->setUser(m_service->rows().users().find()[0]);
    m_router->clearAndOpen(QStringLiteral("/home"));
    m_router->push(QStringLiteral("/settings"));
    m_app->setPendingImportFile(writeCatalog());
    m_router->push(QStringLiteral("/import"));
    ASSERT_TRUE(auth());
    button("importCancelButton")->click();
    EXPECT_TRUE(m_exitCodes.isEmpty());
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/settings"));
    EXPECT_FALSE(m_app->pendingImportFile().has_value());
}

// The progress says what the import is doing: while the file has not come whole, it is
// being read, however long that takes.
TEST_F(ImportScreens, StartingWithTheFileLeadsThroughPreviewAndImportToTheResult)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    const QString file = writeCatalog();
    openAuth(file);
    signInAsAdministrator();
    EXPECT_EQ(preview()->resolution(), ConflictResolution::skip);
    EXPECT_EQ(label("itemUnitsCount")->text(), QStringLiteral("3"));
    EXPECT_EQ(label("importPreviewExportedFrom")->text(), QStringLiteral("Exported from: متجر النخيل"));
    // What "Replace Existing" does, in both languages.
    const auto replaceText = [&] {
        return inTop<QWidget>(QStringLiteral("resolution_replace"))->findChild<QLabel *>(QStringLiteral("description"))->text();
    };
    EXPECT_EQ(replaceText(), QStringLiteral("Replace existing data with imported data; a replaced product keeps its "
                                            "stock, its sales and its purchases"));
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(replaceText(), QStringLiteral("استبدال البيانات الموجودة بالبيانات المستوردة؛ يحتفظ المنتج المستبدل "
                                            "بمخزونه ومبيعاته ومشترياته"));
    setLanguage(QStringLiteral("en"));

    QByteArray bytes;
    const auto held = holdBack(file, bytes); // its bytes come when the test hands them
    ASSERT_TRUE(held->made());
    button("startImportButton")->click();
    EXPECT_TRUE(preview()->isImporting());
    ASSERT_TRUE(eventually([&] { return preview()->statusText() == QLatin1String("Reading file..."); }));
    EXPECT_EQ(label("importStatus")->text(), QStringLiteral("Reading file..."));
    EXPECT_FALSE(eventually([&] { return preview()->statusText() != QLatin1String("Reading file..."); }, 1000))
        << preview()->statusText().toStdString();
    EXPECT_FALSE(preview()->result().has_value());
    ASSERT_TRUE(held->release(bytes));
    ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }));
    EXPECT_EQ(*preview()->result(), ImportResult::success(1, 2, 3, 2, 0, {}));
    EXPECT_EQ(label("importResultTitle")->text(), QStringLiteral("Import Successful"));
    EXPECT_EQ(inTop<QLabel>(QStringLiteral("resultItemUnitsValue"))->text(), QStringLiteral("3"));
    EXPECT_FALSE(m_app->pendingImportFile().has_value());
    EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM item_units"), 3);
    EXPECT_EQ(m_service->database().scalar("SELECT SUM(qty) FROM items"), 0.0);

    button("importDoneButton")->click();
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/home"));
}

// The file is read and written on a thread of its own: while the import waits for the
// store (another writer holds it here), the window answers, Escape and the language
// switch change nothing of the running import and signing out is not offered; once the
// store is free the whole file is imported, its changes queued for the server.
TEST_F(ImportScreens, TheWindowAnswersWhileTheImportRuns)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    openAuth(writeCatalog());
    signInAsAdministrator();
    auto *logout = inTop<QPushButton>(QStringLiteral("logoutButton"));
    ASSERT_TRUE(logout);
    EXPECT_TRUE(logout->isVisible());

    std::unique_ptr<Database> other = Database::open(m_service->database().path());
    other->exec("BEGIN IMMEDIATE");
    button("startImportButton")->click();
    ASSERT_TRUE(eventually([&] { return preview()->statusText() == QLatin1String("Importing records..."); }));
    bool turned = false;
    QTimer::singleShot(0, preview(), [&] { turned = true; });
    ASSERT_TRUE(eventually([&] { return turned; }));
    QTest::keyClick(preview(), Qt::Key_Escape);
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(label("importStatus")->text(), QStringLiteral("جاري استيراد السجلات..."));
    setLanguage(QStringLiteral("en"));
    // Nothing comes while the store is held.
    EXPECT_FALSE(eventually([&] { return preview()->result().has_value(); }, 300));
    EXPECT_TRUE(preview()->isImporting());
    EXPECT_FALSE(logout->isVisible());
    EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM items"), 0);

    other->exec("COMMIT");
    other.reset();
    ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }, 20000));
    EXPECT_EQ(*preview()->result(), ImportResult::success(1, 2, 3, 2, 0, {}));
    EXPECT_EQ(preview()->progress(), 1.0);
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/import-preview"));
    EXPECT_TRUE(logout->isVisible());
    Database &db = m_service->database();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM items"), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM item_units"), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sync_queue WHERE tableName IN ('units', 'categories', 'items') "
                        "AND operation = 'CREATE'"),
              5);
}

TEST_F(ImportScreens, FailuresAtTheImportShowImportFailedWithTheirText)
{
    open(true);
    addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    // The file goes after the preview was shown.
    const QString path = writeCatalog();
    openAuth(path);
    signInAsAdministrator();
    QFile::remove(path);
    button("startImportButton")->click();
    ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }));
    EXPECT_EQ(label("importResultTitle")->text(), QStringLiteral("Import Failed"));
    EXPECT_EQ(label("importResultMessageText")->text(), QStringLiteral("Exception: File does not exist"));
    EXPECT_FALSE(m_app->pendingImportFile().has_value());

    // Every row fails: no row imported, and the texts are listed.
    m_router->clearAndOpen(QStringLiteral("/"));
    m_service->database().exec("CREATE TRIGGER refuse_items BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                               "CREATE TRIGGER refuse_units BEFORE INSERT ON units BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                               "CREATE TRIGGER refuse_categories BEFORE INSERT ON categories BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    m_app->setPendingImportFile(writeCatalog());
    m_router->push(QStringLiteral("/import-preview"));
    ASSERT_TRUE(eventually([&] { return preview() && !preview()->isLoading(); }));
    button("startImportButton")->click();
    ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }));
    EXPECT_TRUE(preview()->result()->isSuccess);
    EXPECT_EQ(label("importResultTitle")->text(), QStringLiteral("Import Failed"));
    EXPECT_EQ(label("resultErrorCount")->text(), QStringLiteral("Errors: 5"));
    const QString listed = listedRows().join(QLatin1Char('\n'));
    EXPECT_TRUE(listed.contains(QStringLiteral("Item Water, row 1: "))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("refused"))) << listed.toStdString();

    // No file pending: the error view.
    m_router->clearAndOpen(QStringLiteral("/"));
    m_app->clearPendingImportFile();
    m_router->push(QStringLiteral("/import-preview"));
    ASSERT_TRUE(eventually([&] { return !preview()->isLoading(); }));
    EXPECT_EQ(label("importErrorText")->text(), QStringLiteral("Exception: No import file specified"));
    button("importCloseButton")->click();
    EXPECT_EQ(m_router->currentRoute(), QStringLiteral("/home"));
}

} // namespace

// "Replace Existing" with a file that changes the size of a carton a sale names and gives
// Tea a barcode Water already answers: the result lists both rows with their reasons,
// in the interface's language; the carton keeps its size and the barcode one answer.
TEST_F(ImportScreens, TheResultListsARefusedSizeAndADroppedBarcodeWithTheirReasons)
{
    open(true);
    const User admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    m_app->setUser(admin);
    ASSERT_TRUE(ImportService(*m_service).importCatalog(ConflictResolution::skip, writeCatalog()).isSuccess);
    Database &db = m_service->database();
    const Json carton = *db.queryOne("SELECT id, item FROM item_units WHERE serialNo = '112'");
    SellItem line;
    line.item = qs(carton["item"].get<std::string>());
    line.name = QStringLiteral("Water");
    line.unit = qs(carton["id"].get<std::string>());
    line.unitName = QStringLiteral("Carton");
    line.qty = 1;
    line.price = 30;
    db.insert("sales_items", line.toMap(QStringLiteral("sale-1")));
    const auto changed = [](Json &tables) {
        tables["items"][0]["units"][1]["qty"] = 6.0;
        tables["items"][1]["units"][0]["serialNo"] = "111";
    };

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        m_router->clearAndOpen(QStringLiteral("/"));
        m_app->setPendingImportFile(writeCatalog(QStringLiteral("changed.qpos"), false, changed));
        m_router->push(QStringLiteral("/import-preview"));
        ASSERT_TRUE(eventually([&] { return preview() && !preview()->isLoading(); }));
        preview()->setResolution(ConflictResolution::replace);
        button("startImportButton")->click();
        ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }));
        const bool arabic = language == QLatin1String("ar");
        EXPECT_EQ(label("importResultTitle")->text(), arabic ? QStringLiteral("تم الاستيراد بنجاح") : QStringLiteral("Import Successful"));
        EXPECT_EQ(label("resultErrorCount")->text(), arabic ? QStringLiteral("الأخطاء: 2") : QStringLiteral("Errors: 2"));
        const QStringList listed = listedRows();
        ASSERT_EQ(listed.size(), 2);
        // Each line names its unit variation: the item, the variation's name and its barcode.
        EXPECT_EQ(listed[0], arabic ? QStringLiteral("\u200Fوحدة المنتج \u2068Water\u2069، الصف \u20661\u2069 (\u2068حبة\u2069، "
                                                     "الباركود \u2066112\u2069): "
                                                     "يبقى حجم \u2068حبة\u2069 \u206612\u2069: تمت به "
                                                     "مبيعات أو مشتريات وتُرد به. أضف تنوعاً جديداً بالحجم \u20666\u2069.")
                                    : QStringLiteral("ItemUnit in Water, row 1 (Piece, barcode 112): The size of Piece stays 12: sales "
                                                     "or purchases were made in it and are returned by it. Add a new variation "
                                                     "for the size 6."));
        EXPECT_EQ(listed[1], arabic ? QStringLiteral("\u200Fوحدة المنتج \u2068Tea\u2069، الصف \u20662\u2069 (\u2068حبة\u2069، "
                                                     "الباركود \u2066111\u2069): "
                                                     "استورد دون الباركود \u2066111\u2069 لأن وحدة أخرى تحمله")
                                    : QStringLiteral("ItemUnit in Tea, row 2 (Piece, barcode 111): imported without its barcode 111, "
                                                     "which another unit already answers"));
        shootAtScreenSizes(QStringLiteral("import_result_listed_%1").arg(language), 900);
    }
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(db.scalar("SELECT qty FROM item_units WHERE id = ?", Json::array({carton["id"]})), 12.0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM item_units WHERE serialNo = '111'"), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM item_units WHERE serialNo = '113'"), 1); // Tea keeps its own
}

// The result's title says what the import came to. A file whose every item was refused
// imported no item, whatever else it wrote: "Import Failed", with its counts, why, and the
// refused rows listed. A file already stored whole imported nothing: "Nothing Imported",
// with the duplicates it skipped. Any item imported: "Import Successful". In both
// languages, at both sizes.
TEST_F(ImportScreens, TheResultSaysWhetherAnyItemWasImported)
{
    open(true);
    m_app->setUser(addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys()));
    ASSERT_TRUE(ImportService(*m_service).importCatalog(ConflictResolution::skip, writeCatalog(QStringLiteral("first.qpos"))).isSuccess);
    struct Case
    {
        const char *name; // also the screenshots' name
        std::function<void(Json &)> change; // the stored catalog again, changed
        const char *title[2];
        const char *message[2]; // none when the import imported rows
        std::vector<std::pair<const char *, const char *>> counts;
        int listed;
    };
    const Case cases[] = {
        {"every_item_refused",
         [](Json &tables) {
             tables["units"][1]["name"] = "علبة";
             tables["units"][1]["nameEn"] = "Box";
             for (Json &item : tables["items"]) {
                 item["name"] = "New " + item["name"].get<std::string>();
                 item["taxPerc"] = 150.0;
             }
         },
         {"Import Failed", "فشل الاستيراد"},
         {"No item was imported. The refused rows are listed below with their reasons.",
          "لم يُستورد أي منتج. السجلات المرفوضة مدرجة أدناه مع أسبابها."},
         {{"resultItemsValue", "0"}, {"resultUnitsValue", "1"}, {"resultDuplicatesValue", "2"}},
         2},
        {"all_stored_already", [](Json &) {},
         {"Nothing Imported", "لم يُستورد شيء"},
         {"Everything in the file is already stored: nothing was changed.", "كل ما في الملف محفوظ من قبل: لم يتغير شيء."},
         {{"resultItemsValue", "0"}, {"resultUnitsValue", "0"}, {"resultDuplicatesValue", "5"}},
         0},
        {"one_item_new",
         [](Json &tables) {
             tables["items"][1]["name"] = "Green Tea";
             tables["items"][1]["units"][0]["serialNo"] = "114";
         },
         {"Import Successful", "تم الاستيراد بنجاح"},
         {nullptr, nullptr},
         {{"resultItemsValue", "1"}, {"resultItemUnitsValue", "1"}, {"resultDuplicatesValue", "4"}},
         0},
    };
    for (const Case &c : cases)
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            SCOPED_TRACE(c.name + (" " + language.toStdString()));
            const int ar = language == QLatin1String("ar") ? 1 : 0;
            setLanguage(language);
            m_router->clearAndOpen(QStringLiteral("/"));
            m_app->setPendingImportFile(writeCatalog(QStringLiteral("again.qpos"), false, c.change));
            m_router->push(QStringLiteral("/import-preview"));
            ASSERT_TRUE(eventually([&] { return preview() && !preview()->isLoading(); }));
            button("startImportButton")->click();
            ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }));
            EXPECT_TRUE(preview()->result()->isSuccess);
            EXPECT_EQ(label("importResultTitle")->text(), QString::fromUtf8(c.title[ar]));
            QLabel *message = label("importResultMessageText");
            EXPECT_EQ(message->isVisible(), c.message[ar] != nullptr);
            if (c.message[ar])
                EXPECT_EQ(message->text(), QString::fromUtf8(c.message[ar]));
            for (const auto &[name, value] : c.counts)
                EXPECT_EQ(inTop<QLabel>(QLatin1String(name))->text(), QLatin1String(value)) << name;
            EXPECT_EQ(listedRows().size(), c.listed);
            EXPECT_EQ(listedView()->isVisible(), c.listed > 0);
            EXPECT_TRUE(button("importDoneButton")->isVisible());
            shootAtScreenSizes(QStringLiteral("import_result_%1_%2").arg(QLatin1String(c.name), language), 300);
            // What a run imported goes again: each run meets the same store.
            m_service->database().exec("DELETE FROM item_units WHERE item IN (SELECT id FROM items WHERE name = 'Green Tea');"
                                       "DELETE FROM items WHERE name = 'Green Tea'; DELETE FROM units WHERE nameEn = 'Box'");
        }
    setLanguage(QStringLiteral("en"));
}

// A result that lists ten thousand rows shows their count on top and the rows in a list
// that reaches the last of them by scrolling, in both languages, with "Done" in the
// window at both sizes. (The whole text in one label froze the window for minutes.)
TEST_F(ImportScreens, AResultOfManyListedRowsShowsTheirCountAndScrollsToTheLast)
{
    constexpr int kRows = 10000;
    open(true);
    m_app->setUser(addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys()));
    // Every unit of measure names a column the store lacks: each is listed with why.
    const QString file = writeCatalog(QStringLiteral("many.qpos"), false, [](Json &tables) {
        tables["units"] = Json::array();
        for (int i = 0; i < kRows; ++i)
            tables["units"].push_back(Json{{"id", "m" + std::to_string(i)},
                                           {"name", "Unit " + std::to_string(i)},
                                           {"bogus", 1}});
    });
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        const bool arabic = language == QLatin1String("ar");
        ASSERT_NO_FATAL_FAILURE(openPreview(file, language));
        button("startImportButton")->click();
        ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }, 120000));
        ASSERT_EQ(preview()->result()->errors.size(), kRows);
        EXPECT_EQ(label("resultErrorCount")->text(),
                  (arabic ? QStringLiteral("الأخطاء: ") : QStringLiteral("Errors: ")) + QString::number(kRows));

        QAbstractItemView *view = listedView();
        ASSERT_TRUE(view);
        ASSERT_TRUE(eventually([&] { return view->isVisible(); }));
        ASSERT_EQ(view->model()->rowCount(), kRows);
        const auto rowText = [&](int i) {
            const QString name = QStringLiteral("Unit %1").arg(i);
            return arabic ? QStringLiteral("\u200Fالوحدة \u2068%1\u2069، الصف \u2066%2\u2069").arg(name).arg(i + 1)
                                + QStringLiteral(": الحقل \"\u2066bogus\u2069\": ليس من حقول هذا الصف")
                          : QStringLiteral("Unit %1, row %2").arg(name).arg(i + 1)
                                + QStringLiteral(": field \"bogus\": not a field of this row");
        };
        // The count stands above the list.
        EXPECT_LT(label("resultErrorCount")->mapTo(m_window.get(), QPoint(0, 0)).y(),
                  view->mapTo(m_window.get(), QPoint(0, 0)).y());
        const auto rowAt = [&](int y) { return view->indexAt(QPoint(view->viewport()->width() / 2, y)); };
        EXPECT_EQ(rowAt(2).data().toString(), rowText(0));
        // Scrolled with the keyboard to the end, the last row shows.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_End);
        ASSERT_TRUE(eventually([&] { return rowAt(view->viewport()->height() - 3).row() == kRows - 1; }));
        EXPECT_EQ(rowAt(view->viewport()->height() - 3).data().toString(), rowText(kRows - 1));
        EXPECT_TRUE(view->visualRect(view->model()->index(kRows - 1, 0)).intersects(view->viewport()->rect()));
        // The rows chosen copy as they were listed, one a line.
        QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keySequence(view, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), rowText(kRows - 2) + QLatin1Char('\n') + rowText(kRows - 1));

        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            m_window->resize(size);
            QApplication::processEvents();
            EXPECT_THAT(primaryButtonsOutsideWindow(m_window.get()), ::testing::IsEmpty()) << size.width();
            EXPECT_TRUE(button("importDoneButton")->isVisible());
        }
        shootAtScreenSizes(QStringLiteral("import_result_many_%1").arg(language), 300);
    }
    setLanguage(QStringLiteral("en"));
}

// A result of refused items lists each line naming the item's row in the file and the item
// by its name in the interface's language: Item <English name>, row <n> in English, its
// Arabic name in Arabic. They named the Arabic name in English, and no row.
TEST_F(ImportScreens, EachLineOfTheResultNamesTheItemsRowInTheInterfacesLanguage)
{
    constexpr int kItems = 2000;
    open(true);
    m_app->setUser(addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys()));
    const QString file = writeCatalog(QStringLiteral("refused.qpos"), false,
                                      [](Json &tables) { tables["items"] = refusedItems(tables, kItems); });
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        const bool arabic = language == QLatin1String("ar");
        ASSERT_NO_FATAL_FAILURE(openPreview(file, language, 60000));
        button("startImportButton")->click();
        ASSERT_TRUE(eventually([&] { return preview()->result().has_value(); }, 300000));
        ASSERT_EQ(preview()->result()->errors.size(), kItems);
        EXPECT_EQ(label("importResultTitle")->text(), arabic ? QStringLiteral("فشل الاستيراد") : QStringLiteral("Import Failed"));
        const QString reason = arabic ? QStringLiteral(": يجب أن تكون نسبة الضريبة بين 0 و100")
                                      : QStringLiteral(": Tax rate must be between 0 and 100");
        const auto line = [&](int i) {
            return (arabic ? QStringLiteral("\u200Fالمنتج \u2068صنف %1\u2069، الصف \u2066%2\u2069").arg(i).arg(i + 1)
                           : QStringLiteral("Item Item %1, row %2").arg(i).arg(i + 1))
                   + reason;
        };
        const QStringList listed = listedRows();
        ASSERT_EQ(listed.size(), kItems);
        for (const int i : {0, 1, 1234, kItems - 1})
            EXPECT_EQ(listed[i], line(i)) << i;
        shootAtScreenSizes(QStringLiteral("import_result_refused_%1").arg(language), 300);
    }
    setLanguage(QStringLiteral("en"));
}
