/*
 * Styles the widgets the caller has made (symbol, title, close mark and, through Look, a subtitle)
 * and lays them out in a new frame. Laying them out makes them children of that frame, which is
 * returned without a parent, so the caller has to place it. The overload taking a margin only
 * fills in a Look and hands over to the other.
 */
#include "widgets/dialog_header.h"

#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace DialogHeader {

QFrame *build(const QString &objectName, const QColor &from, const QColor &to, QLabel *icon, QLabel *title,
              QPushButton *close, const Look &look)
{
    auto *header = new QFrame;
    header->setObjectName(objectName);
    const QString fill = look.flat ? Theme::cssColor(from)
                                   : QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                         .arg(Theme::cssColor(from), Theme::cssColor(to));
    // The rule names the frame's object because QLabel is itself a QFrame: a bare QFrame rule
    // would paint the band again behind the labels. The first arg call fills %1 and %2, the second
    // puts the radius into both %3 places.
    header->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-top-left-radius: %3px;"
                                         " border-top-right-radius: %3px; }")
                              .arg(objectName, fill)
                              .arg(look.cornerRadius));
    if (look.iconTile > 0) {
        icon->setFixedSize(look.iconTile, look.iconTile);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 50); border-radius: 12px;"));
    } else {
        icon->setStyleSheet(QStringLiteral("background: transparent;"));
    }
    title->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: 700; background: transparent;")
                             .arg(look.titleSize));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(look.closeSize, look.closeSize);
    if (look.roundCloseMark) {
        close->setText(QStringLiteral("×"));
        close->setFocusPolicy(Qt::NoFocus);
        close->setCursor(Qt::PointingHandCursor);
        // Half the size as radius makes a circle: a closeSize of 32 gives a radius of 16 and a
        // 20-pixel mark.
        close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 40); border: none;"
                                            " border-radius: %1px; font-size: %2px; padding: 0 0 3px 0; }"
                                            "QPushButton:hover { background: rgba(255, 255, 255, 80); }")
                                 .arg(look.closeSize / 2)
                                 .arg(look.closeSize - 12));
    }
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, look.verticalMargin, look.endMargin, look.verticalMargin);
    layout->setSpacing(look.spacing);
    layout->addWidget(icon);
    // In both branches the text takes the spare width (stretch 1), which pushes the close mark to
    // the end; beside two lines of text the mark stays at the top.
    if (look.subtitle) {
        look.subtitle->setObjectName(QString::fromLatin1(look.subtitleName));
        look.subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); font-size: 13px; background: transparent;")
                                         .arg(look.subtitleAlpha));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(look.subtitle);
        layout->addLayout(texts, 1);
        layout->addWidget(close, 0, Qt::AlignTop);
    } else {
        layout->addWidget(title, 1);
        layout->addWidget(close);
    }
    return header;
}

QFrame *build(const QString &objectName, const QColor &from, const QColor &to, QLabel *icon, QLabel *title,
              QPushButton *close, int verticalMargin)
{
    // All but the vertical margin keeps Look's defaults.
    Look look;
    look.verticalMargin = verticalMargin;
    return build(objectName, from, to, icon, title, close, look);
}

} // namespace DialogHeader
