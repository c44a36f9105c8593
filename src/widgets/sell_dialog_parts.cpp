/*
 * Dresses labels and buttons passed in by the caller, and loads the pictures of records. The
 * header functions only choose values for DialogHeader, and the style functions replace a button's
 * whole style sheet. recordPicture goes from path check to pixmap cache to decoding; the cache is
 * Qt's application-wide one and the only state kept between calls.
 */
#include "widgets/sell_dialog_parts.h"

#include "utils/app_paths.h"
#include "widgets/dialog_header.h"
#include "widgets/image_crop_dialog.h"
#include "widgets/theme.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QVBoxLayout>

namespace SellDialogParts {

QFrame *header(const QString &objectName, const QColor &colour, QLabel *icon, QLabel *title, QLabel *subtitle,
               QPushButton *close)
{
    title->setObjectName(QStringLiteral("dialogTitle"));
    return DialogHeader::build(objectName, colour, colour.lighter(125), icon, title, close,
                               {.subtitle = subtitle, .spacing = 12, .roundCloseMark = true});
}

DialogHeader::Look checkoutHeaderLook(QLabel *subtitle, int titleSize)
{
    // Fields not named here keep the defaults of Look, and designated initializers must follow the
    // order in which Look declares them.
    return {.subtitle = subtitle, .titleSize = titleSize, .cornerRadius = 20, .verticalMargin = 16, .endMargin = 16,
            .spacing = 12, .iconTile = 44, .closeSize = 34, .roundCloseMark = true};
}

void styleFilled(QPushButton *button, const QColor &colour)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(Theme::cssColor(colour), Theme::cssColor(colour.darker(115)),
                                   Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 400))));
}

void styleOutlined(QPushButton *button, const QColor &colour)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    // %1 appears twice, so one argument colours both text and border. Height, radius and padding
    // match styleFilled, which keeps the two kinds aligned side by side.
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                         " border-radius: 10px; font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(colour), Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 100))));
}

QWidget *emptyState(const QString &objectName, QLabel *icon, QLabel *title, QLabel *text)
{
    // The box has no parent yet, so the caller must place it in a layout or own it. The three
    // labels become its children through the layout below.
    auto *box = new QWidget;
    box->setObjectName(objectName);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: %1;")
                             .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 800))));
    text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 600))));
    title->setAlignment(Qt::AlignCenter);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(box);
    // Equal stretches above and below share the spare height and keep the column centred
    // vertically.
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch(1);
    return box;
}

QPixmap recordPicture(const QString &path, int width, int height)
{
    // Checked before the cache, so a path that fails the check gets a null pixmap even if its
    // picture was cached earlier.
    if (path.isEmpty() || !AppPaths::isSupportFile(path))
        return {};
    // The size is part of the key because the cached pixmap is already cropped to it.
    const QString key = QStringLiteral("record:%1:%2x%3").arg(path).arg(width).arg(height);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QImage image = ImageCropDialog::loadLimited(QFileInfo(path).canonicalFilePath());
    // A failed load is not cached, so the next call tries the file again.
    if (image.isNull())
        return {};
    // Works at twice the asked size, then cuts the middle out. For 64x64 the target is 128x128: a
    // 400x200 image scales to 256x128, and the crop starts at x = (256 - 128) / 2 = 64, y = 0.
    const QImage covering = image.scaled(QSize(width, height) * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out = QPixmap::fromImage(covering.copy(QRect((covering.width() - width * 2) / 2,
                                                         (covering.height() - height * 2) / 2, width * 2, height * 2)));
    // Makes the doubled pixels count as width x height when drawn, sharp on dense screens. It must
    // be set before the insert, so that cached copies carry it too.
    out.setDevicePixelRatio(2.0);
    QPixmapCache::insert(key, out);
    return out;
}

} // namespace SellDialogParts
