/*
 * Builds the question shown before a printer is deleted and reports the answer; the dialog itself
 * deletes nothing. Both buttons end in done(), Delete with True and Cancel with False, so acting
 * on the answer is left to whoever opened the dialog. The texts are chosen once, while it is
 * built, and the content goes into the card that the base class provides.
 */
#include "screens/settings/printer_delete_dialog.h"

#include "l10n/s.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

PrinterDeleteDialog::PrinterDeleteDialog(const QString &printerName, QWidget *parent)
    : OverlayDialog(parent)
{
    setObjectName(QStringLiteral("printerDeleteDialog"));
    setCardWidthRange(340, 440);
    auto *title = new QLabel(S::t("Delete Printer", "حذف الطابعة"));
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    auto *text = new QLabel(S::t("Are you sure you want to delete", "هل أنت متأكد من أنك تريد حذف") + QStringLiteral(" \"")
                            + printerName + QStringLiteral("\"?"));
    text->setObjectName(QStringLiteral("dialogText"));
    // With the plain format a printer name that contains HTML tags is shown as typed; a label left
    // to detect the format itself could read it as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    auto *cancel = new QPushButton(S::t("Cancel", "إلغاء"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFlat(true);
    auto *remove = new QPushButton(S::t("Delete", "حذف"));
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " padding: 8px 20px; font-weight: 700; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Red, 600))));
    connect(cancel, &QPushButton::clicked, this, [this] { done(False); });
    connect(remove, &QPushButton::clicked, this, [this] { done(True); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
}
