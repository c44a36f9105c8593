// The device information tab: the record's rows, the rows hidden when empty, the
// channel state and copying.
#include "provisioning_fixture.h"
#include "screenshots.h"

#include "models/category.h"
#include "screens/shell/device_info_page.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/device_helper.h"
#include "services/service_parts.h"
#include "services/sync/sync_service.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using DeviceInfoPageTest = ProvisioningTest;

// No device is received after opening, so the page has no record to show. The card must not exist
// at all, not merely be hidden, and the empty text must follow a language switch on the open page.
TEST_F(DeviceInfoPageTest, WithoutADeviceOnlyTheEmptyStateShows)
{
    open(QUrl());
    DeviceInfoSettings page(*m_app);
    page.resize(900, 700);
    page.show();
    EXPECT_TRUE(page.isEmptyState());
    EXPECT_TRUE(page.findChild<QLabel *>(QStringLiteral("noDeviceInfoText"))->isVisible());
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("noDeviceInfoText"))->text(),
              QStringLiteral("No device information available"));
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("deviceCard")), nullptr);
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("noDeviceInfoText"))->text(), QStringLiteral("لا توجد معلومات عن الجهاز"));
}

// The page is built once and then has to follow both a changed record and a changed language. Its
// rows are read by key through valueOf, which gives an empty text for a row that is hidden.
TEST_F(DeviceInfoPageTest, ShowsTheRecordAndHidesEmptyRows)
{
    open(QUrl());
    receiveDevice();
    DeviceInfoSettings page(*m_app);
    const std::vector<std::pair<const char *, const char *>> shown{
        {"syncStatus", "Offline"},
        {"companyName", "Sarvo Trading Co."},
        {"shopName", "متجر سرفو"},
        {"shopNameEn", "Sarvo Shop"},
        {"address", "الرياض"},
        {"addressEn", "Riyadh"},
        {"regNo", "1010101010"},
        {"taxNo", "300000000000003"},
        {"tax", "15.0%"},
        {"closeEvery", "12 Months"},
        {"lastClosing", "5/3/2025"},
        {"contact0", "+966 50 000 0000"},
        {"contact1", "info@sarvo.example"},
    };
    // The values are decoded as UTF-8 because some are Arabic, while the keys are plain ASCII.
    for (const auto &[key, value] : shown)
        EXPECT_EQ(page.valueOf(QString::fromLatin1(key)), QString::fromUtf8(value)) << key;
    EXPECT_FALSE(page.isConnectedShown());

    // Empty texts hide their rows; an absent address reads "Not specified".
    Device device = *m_service->device();
    // Only a copy of the record is changed here. The page learns of it through updateDevice,
    // without being built again.
    device.shopNameEn = QString();
    device.addressEn = QString();
    device.regNo = QString();
    // An absent tax number and the empty texts around it have the same effect: the row goes.
    device.taxNo = std::nullopt;
    device.note = QString();
    device.address = std::nullopt;
    // Without contacts the first contact row disappears and a note under the key "noContacts"
    // takes its place.
    device.contacts = {};
    device.taxPerc = 12.5;
    ASSERT_TRUE(m_service->deviceHelper().updateDevice(device));
    for (const char *key : {"shopNameEn", "addressEn", "regNo", "taxNo", "note", "contact0"})
        EXPECT_TRUE(page.valueOf(QString::fromLatin1(key)).isEmpty()) << key;
    EXPECT_EQ(page.valueOf(QStringLiteral("address")), QStringLiteral("Not specified"));
    EXPECT_EQ(page.valueOf(QStringLiteral("tax")), QStringLiteral("12.5%"));
    EXPECT_EQ(page.valueOf(QStringLiteral("noContacts")), QStringLiteral("No contacts available"));
    page.show();
    saveScreenshot(&page, QStringLiteral("device_info_lacking_en"), 900, screenshotFolder(), kScreenSizes);

    // The Arabic page reads Arabic, its notes for what the record lacks too.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page.valueOf(QStringLiteral("syncStatus")), QStringLiteral("غير متصل"));
    EXPECT_EQ(page.valueOf(QStringLiteral("closeEvery")), QStringLiteral("12 اشهر"));
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("deviceCardTitle"))->text(), QStringLiteral("معلومات الجهاز"));
    EXPECT_EQ(page.valueOf(QStringLiteral("address")), QStringLiteral("غير محدد"));
    EXPECT_EQ(page.valueOf(QStringLiteral("noContacts")), QStringLiteral("لا توجد جهات اتصال"));
    saveScreenshot(&page, QStringLiteral("device_info_lacking_ar"), 900, screenshotFolder(), kScreenSizes);
}

TEST_F(DeviceInfoPageTest, CopyPutsTheWholeValueOnTheClipboard)
{
    open(QUrl());
    receiveDevice();
    Device device = *m_service->device();
    // Longer than the confirmation shows: the message stops after the first 20 characters and adds
    // dots, while the clipboard must receive all 25.
    device.taxNo = QStringLiteral("3000000000000031234567890"); // 25 characters
    ASSERT_TRUE(m_service->deviceHelper().updateDevice(device));
    DeviceInfoSettings page(*m_app);
    page.resize(900, 700);
    page.show();
    auto *copy = page.findChild<QToolButton *>(QStringLiteral("taxNoCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toolTip(), QStringLiteral("Copy"));
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("3000000000000031234567890"));
    EXPECT_EQ(page.snackText(), QStringLiteral("Copied to clipboard: 30000000000000312345..."));
    // The confirmation has to disappear by itself, without another click.
    EXPECT_TRUE(waitUntil([&] { return page.snackText().isEmpty(); }, 5000));

    // At 16 characters this value is below the cut and appears whole, without dots.
    EXPECT_EQ(DeviceInfoSettings::copiedText(QStringLiteral("+966 50 000 0000")),
              QStringLiteral("Copied to clipboard: +966 50 000 0000"));
    // In Arabic: the button, the confirmation, the value kept in its own order.
    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page.findChild<QToolButton *>(QStringLiteral("taxNoCopy"))->toolTip(), QStringLiteral("نسخ"));
    // The two escapes are the Unicode marks that open and close a left-to-right isolate. Without
    // them the plus sign and the groups of digits could change places inside the Arabic sentence.
    EXPECT_EQ(DeviceInfoSettings::copiedText(QStringLiteral("+966 50 000 0000")),
              QStringLiteral("تم النسخ إلى الحافظة: \u2066+966 50 000 0000\u2069"));
    setLanguage(QStringLiteral("en"));
    // A rate has at least one decimal and keeps a second when there is one: 15 gives "15.0" and
    // 12.75 stays as it is.
    for (const auto &[rate, text] : std::vector<std::pair<double, const char *>>{{15, "15.0"}, {0, "0.0"}, {12.75, "12.75"}})
        EXPECT_EQ(DeviceInfoSettings::rateText(rate), QString::fromLatin1(text));
}

TEST_F(DeviceInfoPageTest, ShowsHowManyChangesWaitToSync)
{
    open(QUrl());
    receiveDevice();
    DeviceInfoSettings page(*m_app);
    // The starting count is read and not assumed to be zero, so the test depends only on the
    // differences that follow.
    const int waiting = sync().pendingChanges();
    EXPECT_EQ(page.valueOf(QStringLiteral("pendingChanges")), QStringLiteral("Changes waiting to sync: %1").arg(waiting));

    Category category;
    category.name = QStringLiteral("مشروبات");
    category.type = QStringLiteral("sellOnly");
    ASSERT_TRUE(m_service->categoryHelper().createCategory(category));
    const QString more = QStringLiteral("Changes waiting to sync: %1").arg(waiting + 1);
    // The row may follow the write with a delay, so the test waits for the new count.
    EXPECT_TRUE(waitUntil([&] { return page.valueOf(QStringLiteral("pendingChanges")) == more; }));

    // A change rolled back never counts.
    EXPECT_THROW(ServiceParts::atomicWrites(*m_service)([&] {
        Category other = category;
        // The copy goes in without an id, so it is a second new category and not the first one
        // again.
        other.id.reset();
        other.name = QStringLiteral("عصائر");
        m_service->categoryHelper().createCategory(other);
        // Thrown after the category was created, so there is a write to roll back. The exception
        // must also pass through atomicWrites to the caller.
        throw std::runtime_error("given up");
    }),
                 std::runtime_error);
    // Updates still in the queue are delivered now. Without this, a wrong count could arrive after
    // the checks and go unseen.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sync().pendingChanges(), waiting + 1);
    EXPECT_EQ(page.valueOf(QStringLiteral("pendingChanges")), more);

    setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(page.valueOf(QStringLiteral("pendingChanges")), QStringLiteral("تغييرات بانتظار المزامنة: %1").arg(waiting + 1));
}

TEST_F(DeviceInfoPageTest, TheSettingsScreenShowsIt)
{
    open(QUrl(), true);
    ASSERT_TRUE(m_pages.deviceInfo);
    // The factory is called without a parent, so the test owns the page and deletes it at the end
    // of the scope.
    std::unique_ptr<QWidget> page(m_pages.deviceInfo());
    EXPECT_NE(qobject_cast<DeviceInfoSettings *>(page.get()), nullptr);
}

namespace {

// The columns of the picture holding text or lines: pixels well darker than white.
std::pair<int, int> inkColumns(const QImage &image)
{
    // The start values lie outside the picture on both sides. A picture without ink returns its
    // width and -1, so first is not below last, and callers can tell a blank picture that way.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // qGray runs from 0 for black to 255 for white. A pixel of grey 100 counts as ink, a
            // light one of 200 does not.
            if (qGray(image.pixel(x, y)) < 160) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

TEST_F(DeviceInfoPageTest, TheNoteFollowsTheLayoutDirectionAndTheScrollBarHasASolidHandle)
{
    open(QUrl());
    receiveDevice();
    Device device = *m_service->device();
    // With no contacts the page shows the note that is measured below.
    device.contacts = {};
    ASSERT_TRUE(m_service->deviceHelper().updateDevice(device));
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        DeviceInfoSettings page(*m_app);
        page.resize(900, 500); // lower than the cards: the page scrolls
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTest::qWait(900); // the entrance fade has ended

        // The English note starts at the leading edge in both languages.
        auto *note = page.findChild<QLabel *>(QStringLiteral("noContactsValue"));
        ASSERT_NE(note, nullptr);
        const auto [first, last] = inkColumns(note->grab().toImage());
        // A blank picture would make the position checks below meaningless, so it stops the test
        // here.
        ASSERT_LT(first, last) << language.toStdString();
        // Columns are counted within the label. In a label 400 wide, the English layout needs all
        // ink to end before column 200, and the Arabic layout needs it to begin after that column.
        if (language == u"en")
            EXPECT_LT(last, note->width() / 2) << "the note sits at the left";
        else
            EXPECT_GT(first, note->width() / 2) << "the note sits at the right";

        // A style sheet background without the other parts leaves an outline of a handle:
        // down the middle of the bar only its two edges differ from the track.
        auto *scroll = page.findChild<QScrollArea *>(QStringLiteral("deviceInfoScroll"));
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << language.toStdString();
        const QImage picture = bar->grab().toImage();
        // The page has not been scrolled, so the handle is at the top of the bar and a pixel near
        // the bottom gives the colour of the bare track.
        const QRgb track = picture.pixel(picture.width() / 2, picture.height() - 2);
        // Counts the rows in the middle column that differ from the track. An outline would give
        // about 2, while a filled handle gives its whole height, of which at least 30 rows are
        // required.
        int handle = 0;
        for (int y = 0; y < picture.height(); ++y)
            handle += picture.pixel(picture.width() / 2, y) != track ? 1 : 0;
        EXPECT_GE(handle, 30) << language.toStdString();
    }
}
