/*
 * Builds a centred icon label over a line of grey text, both still empty, and returns them with
 * their box for the caller to fill.
 */
#include "widgets/empty_notice.h"

#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyNotice EmptyNotice::build(const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *icon = new QLabel(box);
    icon->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(box);
    text->setObjectName(name + QStringLiteral("Text"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px;").arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 600))));
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addSpacing(12);
    layout->addWidget(text);
    // Twice the stretch above: of 300 px to spare, 100 go above and 200 below, so the notice sits
    // higher than the middle.
    layout->addStretch(2);
    return {box, icon, text};
}
