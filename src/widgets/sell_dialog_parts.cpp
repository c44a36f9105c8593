#include "widgets/sell_dialog_parts.h"

#include "utils/app_paths.h"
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
    auto *band = new QFrame;
    band->setObjectName(objectName);
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %2,"
                                       " stop:1 %3); border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                            .arg(objectName, Theme::cssColor(colour), Theme::cssColor(colour.lighter(125))));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700; background: transparent;"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    close->setText(QStringLiteral("×"));
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; color: white; font-size: 20px;"
                                        " background: rgba(255,255,255,40); }"
                                        "QPushButton:hover { background: rgba(255,255,255,80); }"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    if (subtitle) {
        subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,210); font-size: 13px; background: transparent;"));
        texts->addWidget(subtitle);
    }
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(20, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    layout->addWidget(close, 0, Qt::AlignTop);
    return band;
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
    button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                         " border-radius: 10px; font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(colour), Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 100))));
}

QWidget *emptyState(const QString &objectName, QLabel *icon, QLabel *title, QLabel *text)
{
    auto *box = new QWidget;
    box->setObjectName(objectName);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: %1;")
                             .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 800))));
    text->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 600))));
    title->setAlignment(Qt::AlignCenter);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch(1);
    return box;
}

QPixmap recordPicture(const QString &path, int width, int height)
{
    if (path.isEmpty() || !AppPaths::isSupportFile(path))
        return {};
    const QString key = QStringLiteral("record:%1:%2x%3").arg(path).arg(width).arg(height);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QImage image = ImageCropDialog::loadLimited(QFileInfo(path).canonicalFilePath());
    if (image.isNull())
        return {};
    const QImage covering = image.scaled(QSize(width, height) * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out = QPixmap::fromImage(covering.copy(QRect((covering.width() - width * 2) / 2,
                                                         (covering.height() - height * 2) / 2, width * 2, height * 2)));
    out.setDevicePixelRatio(2.0);
    QPixmapCache::insert(key, out);
    return out;
}

} // namespace SellDialogParts
