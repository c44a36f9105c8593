/*
 * Checks the shop details page against a device record in the database and logo files on disk. The
 * fixture tests prepare the record, open the page, fill its editors by key, press save, and
 * compare the page, the stored row and the record held by the app. The logo tests follow a picked
 * picture from a temporary folder into the support folder, where it becomes "logo" plus an
 * extension once the save succeeds. Rows changed by direct SQL need initDevice before the page
 * opens, or the service would still hold the earlier record. The plain tests cover the static
 * functions for tax text and logo extensions.
 */
#include "printing_settings_fixture.h"
#include "screenshots.h"

#include "screens/settings/contact_line_dialog.h"
#include "screens/settings/shop_invoice_page.h"
#include "services/helpers/device_helper.h"
#include "services/service_parts.h"
#include "widgets/floating_message.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Encodes the same small red image in memory, so pictures of different formats differ only in
// their encoding. The buffer writes straight into the returned array.
QByteArray picture(const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A failed assertion leaves only this helper, not the calling test, and it needs the void return
// type. An existing file at the path is replaced.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with real picture bytes also fails
// when the file is missing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ShopInvoicePageTest : public PrintingSettingsTest
{
protected:
    // The page takes its values from the record as it stands now, so a test has to arrange the
    // record before this call. A second call overwrites m_page, so a test that opens repeatedly
    // deletes the former page first.
    void open()
    {
        m_page = new ShopInvoicePage(*m_app);
        host(m_page);
    }
    // Editors are named by the record's key plus "Field", and their refusal labels by the key plus
    // "Error".
    QWidget *editor(const QString &key) const { return m_page->findChild<QWidget *>(key + QStringLiteral("Field")); }
    // Single-line and multi-line editors are read alike. Whatever is not a QLineEdit is taken to
    // be a QPlainTextEdit, so the key must name an existing editor of one of these two kinds.
    QString text(const QString &key) const
    {
        QWidget *w = editor(key);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            return line->text();
        return static_cast<QPlainTextEdit *>(w)->toPlainText();
    }
    // The text is put in as a whole without key events, so tests of what the field refuses during
    // typing use keyClicks instead.
    void setText(const QString &key, const QString &value)
    {
        QWidget *w = editor(key);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setText(value);
        else
            static_cast<QPlainTextEdit *>(w)->setPlainText(value);
    }
    // isHidden tells whether the label itself was hidden, whatever the state of its parents. A
    // visibility check would also fail for a page that is not on screen.
    bool errorShown(const QString &key) const
    {
        return !m_page->findChild<QLabel *>(key + QStringLiteral("Error"))->isHidden();
    }
    void save() { m_page->findChild<QPushButton *>(QStringLiteral("saveButton"))->click(); }
    // Returns a copy of the raw row, which serves as a snapshot to compare with after a save. The
    // record must exist, since the result is dereferenced unchecked.
    Json row() const { return *m_service->database().queryOne("SELECT * FROM device"); }

    ShopInvoicePage *m_page = nullptr;
};

TEST(ShopInvoiceTaxText, KeepsTheLeadingNumberWithTwoDecimals)
{
    // The text is cut at the first character that does not fit digits, a point and two decimals.
    // "12.345" is cut to "12.34" and not rounded, "1e5" stops at the "e", and ".5" gives nothing
    // because no digit leads. "7." keeps its point.
    const std::pair<const char *, const char *> cases[] = {
        {"12.345", "12.34"}, {"15%", "15"}, {"15", "15"}, {"7.", "7."}, {"0.05", "0.05"},
        {"abc", ""},         {".5", ""},    {"", ""},     {"3.1.4", "3.1"}, {"1e5", "1"},
    };
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(ShopInvoicePage::taxText(QString::fromLatin1(typed)), QString::fromLatin1(kept)) << typed;
    // A whole rate still gets one decimal, and that is the form in which the loaded page shows it.
    EXPECT_EQ(ShopInvoicePage::realText(15), QStringLiteral("15.0"));
    EXPECT_EQ(ShopInvoicePage::realText(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(ShopInvoicePage::realText(0), QStringLiteral("0.0"));
}

TEST(ShopInvoiceLogoExtension, ComesFromTheFixedListOrTheContent)
{
    const QByteArray png = picture("PNG");
    const QByteArray jpeg = picture("JPEG");
    // An extension taken from the name is lowercased but otherwise kept, so "jpeg" stays "jpeg",
    // while JPEG content under a name without a usable extension gives "jpg".
    EXPECT_EQ(ShopInvoicePage::logoExtension(QStringLiteral("/x/shop.JPG"), jpeg), QStringLiteral("jpg"));
    EXPECT_EQ(ShopInvoicePage::logoExtension(QStringLiteral("/x/shop.Png"), png), QStringLiteral("png"));
    EXPECT_EQ(ShopInvoicePage::logoExtension(QStringLiteral("/x/shop.jpeg"), jpeg), QStringLiteral("jpeg"));
    // A name that says nothing usable: the content decides.
    EXPECT_EQ(ShopInvoicePage::logoExtension(QStringLiteral("/x/shop.png/../../etc"), png), QStringLiteral("png"));
    EXPECT_EQ(ShopInvoicePage::logoExtension(QStringLiteral("/x/logo"), jpeg), QStringLiteral("jpg"));
    // A good name is not enough: the content has to be a picture as well.
    EXPECT_FALSE(ShopInvoicePage::logoExtension(QStringLiteral("/x/shop.png"), QByteArray("not a picture")));
    // Neither the name nor the content of this one is accepted, although the bytes are a real
    // picture.
    EXPECT_FALSE(ShopInvoicePage::logoExtension(QStringLiteral("/x/shop.gif"), picture("BMP")));
}

TEST_F(ShopInvoicePageTest, LoadsTheDeviceRecord)
{
    open();
    EXPECT_EQ(text(QStringLiteral("companyName")), QStringLiteral("Nour Trading"));
    EXPECT_EQ(text(QStringLiteral("shopName")), QStringLiteral("متجر النور"));
    EXPECT_EQ(text(QStringLiteral("address")), QStringLiteral("الرياض"));
    EXPECT_EQ(text(QStringLiteral("shopNameEn")), QString());
    EXPECT_EQ(text(QStringLiteral("tax")), QStringLiteral("15.0"));
    EXPECT_EQ(m_page->contacts(), (QStringList{QStringLiteral("0500000001"), QStringLiteral("info@nour.example")}));

    // The tax field refuses what does not fit as the user types.
    auto *tax = static_cast<QLineEdit *>(editor(QStringLiteral("tax")));
    // Typed key by key, the final 5 would be a third decimal and is dropped, while the four digits
    // and the point before it stay.
    tax->clear();
    QTest::keyClicks(tax, QStringLiteral("12.345"));
    EXPECT_EQ(tax->text(), QStringLiteral("12.34"));
}

TEST_F(ShopInvoicePageTest, RequiredFieldsStopTheSaveButBlanksPass)
{
    open();
    // The whole row is compared afterwards, so a partial write of any column would show.
    const Json before = row();
    for (const char *key : {"companyName", "shopName", "address"})
        setText(QLatin1String(key), QString());
    save();
    for (const char *key : {"companyName", "shopName", "address"})
        EXPECT_TRUE(errorShown(QLatin1String(key))) << key;
    EXPECT_FALSE(errorShown(QStringLiteral("shopNameEn")));
    EXPECT_EQ(row(), before);
    EXPECT_EQ(message(), nullptr);

    // The required check looks at the text as typed and the trimming comes after it, so three
    // spaces pass where an empty field does not. Trimmed to nothing, the two names are stored as
    // empty texts but the address as null.
    for (const char *key : {"companyName", "shopName", "address"})
        setText(QLatin1String(key), QStringLiteral("   "));
    save();
    EXPECT_FALSE(errorShown(QStringLiteral("companyName")));
    const Json after = row();
    EXPECT_EQ(after["companyName"], "");
    EXPECT_EQ(after["shopName"], "");
    EXPECT_TRUE(after["address"].is_null());
    EXPECT_EQ(messageText(), QStringLiteral("Saved successfully"));
}

// Save pressed at the foot of the page with a required field far above it empty (the page
// is taller than the window): the field comes into view with its "Field is required",
// where the clerk looks, at both window sizes.
TEST_F(ShopInvoicePageTest, SaveBringsARefusedFieldOutOfViewIntoViewWithItsRefusal)
{
    open();
    auto *scroll = m_page->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    for (const QSize &size : kScreenSizes) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        setText(QStringLiteral("address"), QString());
        QScrollBar *bar = scroll->verticalScrollBar();
        // The range of the bar is zero until the layout has settled for the new size. Scrolling
        // before that would leave the page at the top.
        ASSERT_TRUE(eventually([bar] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        QWidget *field = editor(QStringLiteral("address"));
        auto *refusal = m_page->findChild<QLabel *>(QStringLiteral("addressError"));
        // The widget's rectangle is moved into viewport coordinates and must fit completely. In a
        // viewport 400 high, a field at y 380 with height 40 does not count as shown.
        const auto wholeInView = [&](QWidget *widget) {
            const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
            return scroll->viewport()->rect().contains(shown);
        };
        // If the field were in view already, the checks after the save would prove nothing.
        ASSERT_FALSE(wholeInView(field));
        save();
        ASSERT_TRUE(errorShown(QStringLiteral("address")));
        EXPECT_EQ(refusal->text(), QStringLiteral("Field is required"));
        EXPECT_TRUE(wholeInView(field));
        EXPECT_TRUE(wholeInView(refusal));
        if (size == kScreenSizes.constFirst())
            saveScreenshot(m_window.get(), QStringLiteral("invoice-details-refused-address"), 0);
        setText(QStringLiteral("address"), QStringLiteral("الرياض"));
    }
}

TEST_F(ShopInvoicePageTest, SaveTrimsStoresBlanksAsAbsentAndKeepsTheCurrentCounters)
{
    open();
    setText(QStringLiteral("shopNameEn"), QStringLiteral("  Nour Store "));
    setText(QStringLiteral("addressEn"), QStringLiteral("   "));
    // Null text here and spaces in the fields around it are two kinds of blank, and both have to
    // end up absent in the record.
    setText(QStringLiteral("regNo"), QString());
    setText(QStringLiteral("taxNo"), QStringLiteral(" "));
    setText(QStringLiteral("note"), QStringLiteral("  line one\nline two  "));
    setText(QStringLiteral("tax"), QString());
    // A sale printed while the page was open advanced the counter.
    ServiceParts::documentCounters(*m_service).increaseSell();
    // Read after the increase, so it is the advanced number. A save that wrote back the record as
    // loaded on opening would reset the counter and fail the comparison below.
    const QString held = m_app->device()->currentSell;
    save();

    const Device stored = m_service->deviceHelper().getDevice().value();
    EXPECT_EQ(stored.shopNameEn, QStringLiteral("Nour Store"));
    EXPECT_EQ(stored.addressEn, std::nullopt);
    EXPECT_EQ(stored.regNo, std::nullopt);
    EXPECT_EQ(stored.taxNo, std::nullopt);
    // Only the outer spaces go; the line break inside the note stays.
    EXPECT_EQ(stored.note, QStringLiteral("line one\nline two"));
    EXPECT_EQ(stored.taxPerc, 0);
    EXPECT_EQ(stored.currentSell, held);
    // These values were not edited in this test and must come through the save unchanged.
    EXPECT_EQ(stored.currentBuy, QStringLiteral("000000003"));
    EXPECT_EQ(stored.closeEvery, 1);
    EXPECT_EQ(stored.lastClosing, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(stored.contacts, (QStringList{QStringLiteral("0500000001"), QStringLiteral("info@nour.example")}));
    // The service holds the new record at once.
    EXPECT_EQ(m_app->device()->shopNameEn, QStringLiteral("Nour Store"));
    EXPECT_FALSE(m_page->isSaving());

    // The same open page saves a second time, and the text "15.0" is stored as the number 15.
    setText(QStringLiteral("tax"), QStringLiteral("15.0"));
    save();
    EXPECT_EQ(m_service->deviceHelper().getDevice()->taxPerc, 15);
}

TEST_F(ShopInvoicePageTest, ContactsChangeOnlyBySave)
{
    open();
    const QString stored = QString::fromStdString(row()["contacts"].get<std::string>());
    // The new line lands at index 2, behind the two stored contacts. Index 2 is removed before
    // index 0 so that the first removal shifts nothing, which leaves only the mail line on the
    // page.
    m_page->addContactLine(QStringLiteral("fax 011"));
    m_page->removeContactAt(2);
    m_page->removeContactAt(0);
    // Removed on the page but not saved: the held record still prints the line.
    EXPECT_EQ(m_app->device()->contacts.first(), QStringLiteral("0500000001"));
    EXPECT_EQ(QString::fromStdString(row()["contacts"].get<std::string>()), stored);

    // The comma becomes a space beside the one already there, hence the two spaces in the expected
    // text.
    m_page->addContactLine(QStringLiteral("Riyadh, Olaya"));
    save();
    EXPECT_EQ(m_service->deviceHelper().getDevice()->contacts,
              (QStringList{QStringLiteral("info@nour.example"), QStringLiteral("Riyadh  Olaya")}));
}

TEST_F(ShopInvoicePageTest, TheContactDialogAddsATypedLine)
{
    open();
    m_page->findChild<QPushButton *>(QStringLiteral("addContactButton"))->click();
    auto *contact = dialog<ContactLineDialog>();
    ASSERT_TRUE(contact);
    contact->submit(); // empty: nothing happens
    EXPECT_FALSE(contact->isClosed());
    QTest::keyClicks(contact->field(), QStringLiteral("0111"));
    // Return in the field submits the dialog, and this time there is text to take.
    QTest::keyClick(contact->field(), Qt::Key_Return);
    EXPECT_TRUE(contact->isClosed());
    EXPECT_EQ(m_page->contacts().last(), QStringLiteral("0111"));
}

TEST_F(ShopInvoicePageTest, ANewLogoReplacesTheOldOneOnlyAfterTheRecordIsStored)
{
    const QString oldLogo = m_dir->file(QStringLiteral("logo.png"));
    writeFile(oldLogo, picture("PNG"));
    // Direct SQL goes past the service, so initDevice has to read the row again before the page is
    // opened.
    m_service->database().execute("UPDATE device SET logo = ?", Json::array({ss(oldLogo)}));
    m_service->initDevice();
    QTemporaryDir pickDir;
    // The picked name has capitals and a different extension from the old logo, so the new file is
    // logo.jpg and both could exist side by side.
    const QString picked = pickDir.filePath(QStringLiteral("shop.JPG"));
    const QByteArray jpeg = picture("JPEG");
    writeFile(picked, jpeg);
    open();

    ASSERT_TRUE(m_page->pickLogoFile(picked));
    // Nothing is written before Save.
    EXPECT_FALSE(QFile::exists(m_dir->file(QStringLiteral("logo.jpg"))));

    // A failed store keeps the old logo and the record as it was.
    m_service->database().execute("CREATE TRIGGER refuse BEFORE UPDATE ON device BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The trigger aborts updates of the device table, so this save gets past the field checks and
    // fails only when the record is stored.
    save();
    EXPECT_EQ(messageText(), storeRefusedRecordText());
    EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Error);
    EXPECT_TRUE(QFile::exists(oldLogo));
    EXPECT_EQ(QString::fromStdString(row()["logo"].get<std::string>()), oldLogo);
    EXPECT_FALSE(m_page->isSaving());

    m_service->database().execute("DROP TRIGGER refuse");
    // No new pick is made here: the picture chosen before the failed save must still be waiting on
    // the page.
    save();
    save(); // the same pick saved twice leaves one logo file
    const QString newLogo = QDir(m_dir->path()).filePath(QStringLiteral("logo.jpg"));
    EXPECT_EQ(messageText(), QStringLiteral("Saved successfully"));
    EXPECT_FALSE(QFile::exists(oldLogo));
    EXPECT_EQ(readFile(newLogo), jpeg);
    EXPECT_EQ(QString::fromStdString(row()["logo"].get<std::string>()), newLogo);
    // The app serves the new picture's bytes without another initDevice.
    EXPECT_EQ(m_app->logo(), jpeg);
    EXPECT_EQ(QDir(m_dir->path()).entryList({QStringLiteral("logo.*")}, QDir::Files), QStringList{QStringLiteral("logo.jpg")});
}

TEST_F(ShopInvoicePageTest, AFailedSaveGivesBackTheLogoOfTheSameName)
{
    const QString logo = m_dir->file(QStringLiteral("logo.png"));
    // Blue here and red in the picked file, so the two PNG files differ in content while both lead
    // to the name logo.png. The new picture would therefore land on the old one, and a refused
    // store has to bring the old bytes back.
    QImage blue(8, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(logo, "PNG"));
    const QByteArray before = readFile(logo);
    m_service->database().execute("UPDATE device SET logo = ?", Json::array({ss(logo)}));
    m_service->initDevice();
    QTemporaryDir pickDir;
    const QString picked = pickDir.filePath(QStringLiteral("red.png"));
    writeFile(picked, picture("PNG"));
    open();
    ASSERT_TRUE(m_page->pickLogoFile(picked));
    m_service->database().execute("CREATE TRIGGER refuse BEFORE UPDATE ON device BEGIN SELECT RAISE(ABORT, 'refused'); END");
    save();
    EXPECT_EQ(messageText(), storeRefusedRecordText());
    EXPECT_EQ(readFile(logo), before);
}

TEST_F(ShopInvoicePageTest, ALogoOutsideTheSupportFolderIsNeverRemoved)
{
    QTemporaryDir elsewhere;
    // The file has a name the program itself uses, but it lies in another folder, and that alone
    // must protect it.
    const QString outside = elsewhere.filePath(QStringLiteral("logo.png"));
    writeFile(outside, picture("PNG"));
    m_service->database().execute("UPDATE device SET logo = ?", Json::array({ss(outside)}));
    m_service->initDevice();
    QTemporaryDir pickDir;
    const QString picked = pickDir.filePath(QStringLiteral("new.png"));
    writeFile(picked, picture("PNG"));
    open();

    // A path without a file is refused at once, and the valid pick after it still works.
    EXPECT_FALSE(m_page->pickLogoFile(elsewhere.filePath(QStringLiteral("missing.png"))));
    ASSERT_TRUE(m_page->pickLogoFile(picked));
    save();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(QString::fromStdString(row()["logo"].get<std::string>()), m_dir->file(QStringLiteral("logo.png")));
}

TEST_F(ShopInvoicePageTest, ANewLogoRemovesOnlyALogoTheProgramWrote)
{
    // Whatever else the record names stays, even inside the application-support folder.
    QDir(m_dir->path()).mkpath(QStringLiteral("sub"));
    // Each path breaks the rule in its own way: the database itself, another base name, an
    // extension that is not used for logos, a logo in a subfolder, and a detour through the
    // subfolder back to the database. The detour resolves because "sub" was created above.
    const QStringList kept = {m_dir->file(QStringLiteral("sarvo.db")), m_dir->file(QStringLiteral("shop.png")),
                              m_dir->file(QStringLiteral("logo.gif")), m_dir->file(QStringLiteral("sub/logo.png")),
                              m_dir->file(QStringLiteral("sub/../sarvo.db"))};
    QTemporaryDir pickDir;
    const QString picked = pickDir.filePath(QStringLiteral("new.jpg"));
    writeFile(picked, picture("JPEG"));
    for (const QString &named : kept) {
        // Only missing files are created. Writing without this check would replace the database
        // with a picture.
        if (!QFile::exists(named))
            writeFile(named, picture("PNG"));
        m_service->database().execute("UPDATE device SET logo = ?", Json::array({ss(named)}));
        m_service->initDevice();
        open();
        ASSERT_TRUE(m_page->pickLogoFile(picked));
        save();
        EXPECT_EQ(messageText(), QStringLiteral("Saved successfully")) << named.toStdString();
        EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
        EXPECT_EQ(QString::fromStdString(row()["logo"].get<std::string>()), m_dir->file(QStringLiteral("logo.jpg")));
        // open makes a new page in each round, so the former one is deleted here.
        delete m_page;
        m_page = nullptr;
    }
    // The store is still the store.
    EXPECT_TRUE(m_service->deviceHelper().getDevice());
}

TEST_F(ShopInvoicePageTest, APictureOverFiveMegabytesIsRefusedWhenPicked)
{
    QTemporaryDir pickDir;
    // 5 * 1024 * 1024 is 5,242,880 bytes. A file of exactly that size passes, and one byte more is
    // refused.
    const qint64 limit = 5 * 1024 * 1024;
    const QString atLimit = pickDir.filePath(QStringLiteral("at_limit.png"));
    const QString over = pickDir.filePath(QStringLiteral("over.png"));
    // Real pictures padded to size: the reader takes the picture and ignores the rest.
    for (const auto &[path, size] : {std::pair{atLimit, limit}, std::pair{over, limit + 1}}) {
        QByteArray bytes = picture("PNG");
        // The padding fills the file to the exact size, counting the bytes the picture already
        // takes.
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        writeFile(path, bytes);
    }
    open();
    struct Case { const char *language; QString message; };
    const Case cases[] = {{"en", QStringLiteral("The picture is too large (over 5 MB)")},
                          {"ar", QStringLiteral("الصورة كبيرة جداً (أكثر من 5 ميجابايت)")}};
    for (const Case &c : cases) {
        // The language changes with the page open, and the refusal has to come in the language of
        // the moment.
        setLanguage(QString::fromLatin1(c.language));
        EXPECT_FALSE(m_page->pickLogoFile(over)) << c.language;
        EXPECT_EQ(messageText(), c.message) << c.language;
        EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Error);
    }
    setLanguage(QStringLiteral("en"));
    // This save follows two refused picks and must find no picture waiting: no file is written and
    // the record still names no logo.
    save();
    EXPECT_FALSE(QFile::exists(m_dir->file(QStringLiteral("logo.png"))));
    EXPECT_TRUE(row()["logo"].is_null());

    ASSERT_TRUE(m_page->pickLogoFile(atLimit));
    save();
    // The size matches to the byte, so the picture is copied as it is, padding included, and not
    // encoded again.
    EXPECT_EQ(QFileInfo(m_dir->file(QStringLiteral("logo.png"))).size(), limit);
    EXPECT_EQ(m_app->logo().size(), limit);
}

TEST_F(ShopInvoicePageTest, WithoutADeviceRecordSaveAsksForTheLastClosingDate)
{
    m_service->database().execute("DELETE FROM device");
    m_service->initDevice();
    open();
    EXPECT_EQ(text(QStringLiteral("companyName")), QString());
    // The required fields are filled so that the save gets past them and reaches the question of
    // the closing date, which has no record to come from.
    setText(QStringLiteral("companyName"), QStringLiteral("C"));
    setText(QStringLiteral("shopName"), QStringLiteral("S"));
    setText(QStringLiteral("address"), QStringLiteral("A"));
    save();
    EXPECT_EQ(messageText(), QStringLiteral("Please select a last closing date"));
    EXPECT_EQ(message()->kind(), FloatingMessage::Kind::Error);
    EXPECT_FALSE(m_service->deviceHelper().getDevice());
}

} // namespace

// A key the tax rate refuses holds what is typed after it: "1e5" is no rate of 15 %, and
// the save says why, storing nothing, until the field is cleared back.
TEST_F(ShopInvoicePageTest, KeysTypedAfterARefusedOneMakeNoTaxRate)
{
    open();
    const Json before = row();
    auto *tax = static_cast<QLineEdit *>(editor(QStringLiteral("tax")));
    tax->clear();
    // The field takes the 1, refuses the "e" and still shows the 5, so it reads 15. taxText cuts
    // the same input to "1". Although 15 looks like a valid rate, the save must be refused.
    QTest::keyClicks(tax, QStringLiteral("1e5"));
    EXPECT_EQ(tax->text(), QStringLiteral("15"));
    save();
    EXPECT_TRUE(errorShown(QStringLiteral("tax")));
    EXPECT_EQ(row(), before);
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        save();
        saveScreenshot(m_page->window(), QStringLiteral("shop_tax_held_%1").arg(QLatin1String(language)), 300,
                       screenshotFolder(), kScreenSizes);
    }
    setLanguage(QStringLiteral("en"));
    // Backspace at the end removes the 5 that followed the refused key and leaves "1". That lifts
    // the refusal, so the 2 typed next counts and 12 is stored.
    tax->end(false);
    QTest::keyClick(tax, Qt::Key_Backspace);
    EXPECT_EQ(tax->text(), QStringLiteral("1"));
    QTest::keyClicks(tax, QStringLiteral("2"));
    save();
    EXPECT_FALSE(errorShown(QStringLiteral("tax")));
    EXPECT_EQ(row()["taxPerc"], 12.0);
}
