/*
 * Tests cropping a picked picture to a square and saving it as a PNG in the support folder. The
 * fixture draws a picture into its own temporary folder, opens the dialog on it and waits for
 * loading to end; the tests then press buttons, move the frame, or call the save directly. Frames
 * are measured in image pixels, while mouse events use widget coordinates, so the drag test
 * converts between them. The failure tests check that nothing is written and that the dialog stays
 * usable.
 */
#include "widgets/floating_message.h"
#include "users_fixture.h"

#include "utils/app_paths.h"
#include "widgets/crop_area.h"
#include "widgets/image_crop_dialog.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class CropTest : public UsersTest
{
protected:
    // Draws a white picture whose lower right quarter is red and returns its path. PNG is
    // lossless, so tests can compare the colours exactly.
    QString picture(int width, int height, const QString &name = QStringLiteral("picked.png"))
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // A marked square so that the framed part can be recognised.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x >= width / 2 && y >= height / 2)
                    image.setPixel(x, y, qRgb(200, 0, 0));
        const QString path = m_pictures.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Waits until loading has ended, which also happens for a file that is not a picture.
    // Returning therefore does not mean there is an image to crop. The dialog is a child of the
    // window, which owns it.
    ImageCropDialog *openDialog(const QString &file)
    {
        auto *dialog = new ImageCropDialog(file, m_window.get());
        dialog->open();
        EXPECT_TRUE(eventually([dialog] { return dialog->isLoaded(); }));
        return dialog;
    }

    // Lists only what was saved: source pictures live in m_pictures and do not enter the count.
    QStringList pngs() const
    {
        return QDir(AppPaths::supportDir()).entryList({QStringLiteral("*.png")}, QDir::Files);
    }

    QTemporaryDir m_pictures;
};

} // namespace

// For 1000 x 500 the side is 0.8 * 500 = 400, the left edge (1000 - 400) / 2 = 300 and the top
// (500 - 400) / 2 = 50. Odd sizes keep their fraction: 101 x 50 starts at 30.5 and is not rounded.
TEST(CropFrame, StartsAsTheCentredSquareOfFourFifthsOfTheShorterSide)
{
    struct Case
    {
        QSize image;
        QRectF frame;
    };
    const Case cases[] = {
        {{1000, 500}, {300, 50, 400, 400}},
        {{500, 1000}, {50, 300, 400, 400}},
        {{800, 800}, {80, 80, 640, 640}},
        {{101, 50}, {30.5, 5, 40, 40}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CropArea::initialFrame(c.image), c.frame) << c.image.width() << "x" << c.image.height();
}

TEST_F(CropTest, SavingWritesTheFramedSquareAsANewPng)
{
    open();
    const QString source = picture(1000, 500);
    const QByteArray before = [&] {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto *dialog = openDialog(source);
    EXPECT_EQ(dialog->cropArea()->cropRect(), QRect(300, 50, 400, 400));
    // The spy must exist before the click, because the save and the closing signal both happen
    // during it.
    QSignalSpy closed(dialog, &OverlayDialog::closedWith);
    dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed[0][0].value<std::optional<bool>>(), std::optional<bool>(true));
    const QString first = dialog->savedFile().value_or(QString());
    ASSERT_TRUE(QFileInfo::exists(first));
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(first).dir().canonicalPath(), QDir(AppPaths::supportDir()).canonicalPath());
    const QImage saved(first);
    EXPECT_EQ(saved.size(), QSize(400, 400));
    // The crop starts at (300, 50), so saved pixel (150, 150) is source pixel (450, 200), left of
    // the red quarter, and (250, 250) is (550, 300), inside it.
    EXPECT_EQ(QColor(saved.pixel(150, 150)), QColor(Qt::white));
    EXPECT_EQ(QColor(saved.pixel(250, 250)), QColor(200, 0, 0)) << "the framed part, not a scaled copy";

    // Saving the same source again must create a second file and leave the first one in place.
    auto *again = openDialog(source);
    again->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    const QString second = again->savedFile().value_or(QString());
    EXPECT_NE(first, second);
    EXPECT_EQ(pngs().size(), 2);
    QFile f(source);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before) << "the picked file is never changed";
}

TEST_F(CropTest, CancelAndCloseWriteNothing)
{
    open();
    const QString source = picture(300, 300);
    for (const char *button : {"cancelButton", "closeButton"}) {
        auto *dialog = openDialog(source);
        QSignalSpy closed(dialog, &OverlayDialog::closedWith);
        dialog->findChild<QPushButton *>(QLatin1String(button))->click();
        ASSERT_EQ(closed.count(), 1);
        // Leaving without saving reports an empty optional, which is distinct from an explicit
        // false.
        EXPECT_FALSE(closed[0][0].value<std::optional<bool>>().has_value());
        EXPECT_FALSE(dialog->savedFile().has_value());
    }
    EXPECT_TRUE(pngs().isEmpty());
}

TEST_F(CropTest, AFailedSaveStaysOpenWithTheSameFrame)
{
    open();
    auto *dialog = openDialog(picture(600, 400));
    // The frame is moved away from its initial place, which for 600 x 400 is a 320 square at (140,
    // 40). A reset after the failed save would therefore show up.
    dialog->cropArea()->setFrame(QRectF(10, 20, 200, 200));
    AppPaths::setSupportDir(m_pictures.filePath(QStringLiteral("missing/deeper")));
    // Anything already at this path is removed first, since a file cannot be created where a
    // folder of that name exists. With a file there, the folder below it cannot be made either,
    // even by a save that creates missing folders.
    QDir(m_pictures.filePath(QStringLiteral("missing"))).removeRecursively();
    // A file where the folder should be: nothing can be written there.
    QFile blocker(m_pictures.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialog->saveCroppedImage();
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
    EXPECT_EQ(dialog->cropArea()->frame(), QRectF(10, 20, 200, 200));
    const FloatingMessage *message = FloatingMessage::current(dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->kind(), FloatingMessage::Kind::Error);
    EXPECT_TRUE(message->text().contains(QStringLiteral("Error saving data")));
    dialog->close();
}

// A side of 8000 pixels is accepted and 8001 is refused with a message. The height of 4 keeps the
// test files small.
TEST_F(CropTest, OversizedPicturesAreRefusedBeforeDecoding)
{
    open();
    QString error;
    EXPECT_TRUE(ImageCropDialog::loadLimited(picture(8001, 4, QStringLiteral("wide.png")), &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("too large")));
    // Cleared so that the next check proves the accepted picture set no error, rather than seeing
    // the earlier text.
    error.clear();
    EXPECT_FALSE(ImageCropDialog::loadLimited(picture(8000, 4, QStringLiteral("edge.png")), &error).isNull());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(ImageCropDialog::loadLimited(m_pictures.filePath(QStringLiteral("none.png")), &error).isNull());

    QFile junk(m_pictures.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    auto *dialog = openDialog(junk.fileName());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
    // Calls the save directly, past the disabled button: without a loaded picture it must neither
    // close the dialog nor write a file.
    dialog->saveCroppedImage();
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_TRUE(pngs().isEmpty());
    dialog->close();
}

TEST_F(CropTest, DraggingACornerKeepsTheFrameSquareAndInside)
{
    open();
    auto *dialog = openDialog(picture(1000, 500));
    CropArea *area = dialog->cropArea();
    // Converting between image and widget coordinates needs a laid out widget, so the test waits
    // until the area has a width and a picture rectangle.
    ASSERT_TRUE(eventually([area] { return area->width() > 0 && !area->imageRect().isEmpty(); }));
    const QPointF corner = area->toWidget(area->frame().bottomRight());
    QTest::mousePress(area, Qt::LeftButton, {}, corner.toPoint());
    // The pointer moves unevenly, 60 left but only 10 up, so a frame that simply followed it would
    // stop being square. The tolerances of 1 below allow for rounding to whole widget pixels.
    QTest::mouseMove(area, (corner + QPointF(-60, -10)).toPoint());
    QTest::mouseRelease(area, Qt::LeftButton, {}, (corner + QPointF(-60, -10)).toPoint());
    QRectF frame = area->frame();
    EXPECT_DOUBLE_EQ(frame.width(), frame.height());
    EXPECT_NEAR(frame.left(), 300, 1) << "the opposite corner stays";
    EXPECT_NEAR(frame.top(), 50, 1);
    EXPECT_LT(frame.width(), 400);

    // Moving far beyond the picture keeps the frame inside it.
    const QPointF middle = area->toWidget(area->frame().center());
    // Pressing in the middle moves the whole frame instead of resizing it, and the move stops at
    // the picture's right and bottom edges, 1000 and 500.
    QTest::mousePress(area, Qt::LeftButton, {}, middle.toPoint());
    QTest::mouseMove(area, (middle + QPointF(2000, 2000)).toPoint());
    QTest::mouseRelease(area, Qt::LeftButton, {}, (middle + QPointF(2000, 2000)).toPoint());
    frame = area->frame();
    EXPECT_NEAR(frame.right(), 1000, 1);
    EXPECT_NEAR(frame.bottom(), 500, 1);

    // A frame that is too small is enlarged rather than rejected: a side of 10 becomes 100.
    area->setFrame(QRectF(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(area->frame().width(), 100.0) << "never below 100 image pixels";
    dialog->close();
}
