/*
 * Builds a small form on the overlay's card and reports one line of text. The constructor creates,
 * styles and connects the widgets and ends by calling retranslate, which sets the captions. The
 * save button and Enter both lead to submit, which emits the line and then closes with True. The
 * cancel and close buttons go straight to done with NoValue, so no signal is sent.
 */
#include "screens/contact_line_dialog.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "widgets/printing_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

ContactLineDialog::ContactLineDialog(QWidget *parent)
    : OverlayDialog(parent)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_label(new QLabel)
    , m_field(new QLineEdit)
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("contactLineDialog"));
    setCardWidthRange(340, 420);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFlat(true);
    m_close->setFixedSize(32, 32);
    m_close->setIcon(PrintingIcons::icon(PrintingIcon::Close, Theme::shade(Swatch::Grey, 700), 18));
    m_field->setObjectName(QStringLiteral("contactField"));
    m_field->setMinimumHeight(40);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 4px 10px; font-size: 15px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " padding: 8px 20px; font-weight: 700; }")
                              .arg(Theme::cssColor(Theme::primary)));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 8px;"
                                           " padding: 8px 20px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));

    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    // The widgets were created without a parent. Adding the rows to a layout that is installed on
    // the card makes the card their parent, so it also deletes them.
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_label);
    layout->addWidget(m_field);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &ContactLineDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &ContactLineDialog::submit);
    // The dialog is not yet on screen while its constructor runs, so focus is set on the next turn
    // of the event loop. With m_field as context, the call is dropped if the field is destroyed
    // before then.
    QTimer::singleShot(0, m_field, [this] { m_field->setFocus(); });
    // The captions are set nowhere else, so without this call the labels and buttons would be
    // blank.
    retranslate();
}

void ContactLineDialog::submit()
{
    // Empty text leaves the dialog open and sends nothing, while a text of spaces alone counts as
    // filled. The isClosed test keeps a second Enter or click from reporting the line twice.
    if (m_field->text().isEmpty() || isClosed())
        return;
    // Emitted before done, so directly connected receivers get the line while the dialog is still
    // open.
    Q_EMIT submitted(m_field->text());
    done(True);
}

void ContactLineDialog::retranslate()
{
    m_title->setText(S::t("Add Contact", "إضافة معلومات تواصل"));
    m_label->setText(S::t("Add Contact", "إضافة معلومات تواصل"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_save->setText(S::t("Save", "حفظ"));
}
