#include "widgets/dialog_header.h"

#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace DialogHeader {

QFrame *build(const QString &objectName, const QColor &from, const QColor &to, QLabel *icon, QLabel *title,
              QPushButton *close, int verticalMargin)
{
    auto *header = new QFrame;
    header->setObjectName(objectName);
    header->setStyleSheet(QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                         " stop:0 %2, stop:1 %3); border-top-left-radius: 16px;"
                                         " border-top-right-radius: 16px; }")
                              .arg(objectName, Theme::cssColor(from), Theme::cssColor(to)));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700; background: transparent;"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFixedSize(32, 32);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, verticalMargin, 14, verticalMargin);
    layout->setSpacing(10);
    layout->addWidget(icon);
    layout->addWidget(title, 1);
    layout->addWidget(close);
    return header;
}

} // namespace DialogHeader
