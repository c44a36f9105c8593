// The badge of an account in the finance screens' account picker shows the account's
// number whole, however long (it once showed "12500" for 1250001), inside its shape, on
// the leading side in either direction.
#include "screenshots.h"
#include "test_support.h"

#include "widgets/account_picker.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

const QSize kEntry(420, 64);

QImage paintedEntry(const QString &accountNo, Qt::LayoutDirection direction)
{
    Account account;
    account.name = QStringLiteral("Sami Stores");
    account.accountNo = accountNo;
    QImage image(kEntry, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PickerEntryState state;
    state.direction = direction;
    AccountPicker::paintEntry(painter, QRect(QPoint(0, 0), kEntry), account, state);
    return image;
}

// The columns of the badge's fill and of the number's ink across the badge's middle
// row (the badge starts 12 pixels in from the leading edge).
struct BadgeColumns
{
    int fillFirst = -1, fillLast = -1, inkFirst = -1, inkLast = -1;
};

BadgeColumns badgeColumns(const QImage &image, Qt::LayoutDirection direction)
{
    BadgeColumns out;
    const QColor fill = Theme::shade(Theme::Swatch::Blue, 100);
    const int half = image.width() / 2;
    // Only the badge's half of the entry: the tag at the other end holds the number too.
    const int from = direction == Qt::LeftToRight ? 0 : half;
    const int to = direction == Qt::LeftToRight ? half : image.width() - 1;
    for (int x = from; x <= to; ++x) {
        bool filled = false, inked = false;
        for (int y = image.height() / 2 - 6; y <= image.height() / 2 + 6; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            filled = filled || pixel == fill;
            inked = inked || qGray(pixel.rgb()) < 140;
        }
        // Only the badge's own fill counts, not the name's text beside it.
        if (filled) {
            out.fillFirst = out.fillFirst < 0 ? x : out.fillFirst;
            out.fillLast = x;
        }
        if (inked && out.fillFirst >= 0 && (out.fillLast == x || out.fillLast >= x - 1)) {
            out.inkFirst = out.inkFirst < 0 ? x : out.inkFirst;
            out.inkLast = x;
        }
    }
    return out;
}

} // namespace

TEST(AccountBadge, ShowsTheWholeNumberInsideItsShape)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        int lastWidth = 0;
        for (const QString &number : {QStringLiteral("1"), QStringLiteral("125"), QStringLiteral("12500"),
                                      QStringLiteral("1250001"), QStringLiteral("125000001")}) {
            SCOPED_TRACE(number.toStdString());
            const QImage image = paintedEntry(number, direction);
            const BadgeColumns c = badgeColumns(image, direction);
            ASSERT_GE(c.fillFirst, 0);
            ASSERT_GE(c.inkFirst, 0);
            // The number's ink lies inside the badge, clear of its rounded ends.
            EXPECT_GE(c.inkFirst, c.fillFirst + 3);
            EXPECT_LE(c.inkLast, c.fillLast - 3);
            // On the leading side, 12 pixels in.
            if (direction == Qt::LeftToRight)
                EXPECT_LE(std::abs(c.fillFirst - 12), 2);
            else
                EXPECT_LE(std::abs(c.fillLast - (kEntry.width() - 1 - 12)), 2);
            // A longer number needs a badge at least as wide.
            const int width = c.fillLast - c.fillFirst + 1;
            EXPECT_GE(width, lastWidth);
            lastWidth = width;
        }
        // Numbers sharing their first five digits read apart.
        const QImage five = paintedEntry(QStringLiteral("12500"), direction);
        const QImage seven = paintedEntry(QStringLiteral("1250001"), direction);
        const BadgeColumns a = badgeColumns(five, direction);
        const BadgeColumns b = badgeColumns(seven, direction);
        EXPECT_GT(b.inkLast - b.inkFirst, a.inkLast - a.inkFirst);
    }
    const QString folder = screenshotFolder();
    if (!folder.isEmpty()) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            paintedEntry(QStringLiteral("1250001"), direction)
                .save(folder + QStringLiteral("/account_badge_%1.png").arg(direction == Qt::LeftToRight ? "ltr" : "rtl"));
    }
}
