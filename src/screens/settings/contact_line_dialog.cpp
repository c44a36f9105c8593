/*
 * Asks for one line of text and hands it on through the submitted signal. The constructor builds
 * the card, connects the buttons and ends with retranslate(), which sets the wording. The save
 * button and the Enter key both run submit(), the one place that emits the text, while the close
 * and cancel buttons go straight to done(NoValue).
 */
#include "screens/settings/contact_line_dialog.h"

#include "l10n/s.h"
#include "widgets/dialog_header.h"
#include "widgets/form_parts.h"
#include "widgets/line_icons.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

ContactLineDialog::ContactLineDialog(QWidget *parent)
    : OverlayDialog(parent)
    , m_icon(new QLabel)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_label(new QLabel)
    , m_field(new QLineEdit)
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("contactLineDialog"));
    setCardWidthRange(340, kMaxWidth);
    // The selector names the card itself, so the background and round corners do not spread to the
    // widgets inside it.
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    m_icon->setPixmap(LineIcons::pixmap(LineIcon::PersonAdd, Qt::white, 24));
    m_close->setIcon(PrintingIcons::icon(PrintingIcon::Close, Qt::white, 18));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px;"
                                          " background: rgba(255, 255, 255, 40); }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    QFrame *header = DialogHeader::build(QStringLiteral("contactHeader"), Theme::primary, Theme::primaryDark, m_icon, m_title,
                                         m_close, 14);

    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_field->setObjectName(QStringLiteral("contactField"));
    m_field->setMinimumHeight(44);
    m_field->addAction(PrintingIcons::icon(PrintingIcon::Phone, Theme::primary, 20), QLineEdit::LeadingPosition);
    // The focus border is one pixel thicker and the padding one pixel smaller, so the text does
    // not move: 1 + 4 equals 2 + 3 vertically, and 1 + 10 equals 2 + 9 horizontally.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 4px 10px; font-size: 15px; }"
                                          "QLineEdit:focus { border: 2px solid %2; padding: 3px 9px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::primary)));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setIcon(PrintingIcons::icon(PrintingIcon::Save, Qt::white, 18));
    for (QPushButton *b : {m_cancel, m_save}) {
        b->setMinimumHeight(44);
        b->setCursor(Qt::PointingHandCursor);
    }
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " padding: 8px 20px; font-weight: 700; font-size: 14px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryDark)));
    // Placeholders are matched by number, not by position: the first argument fills %1, the
    // border, although %2, the text colour, stands earlier in the string.
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %2; border: 1px solid %1; border-radius: 10px;"
                                           " padding: 8px 20px; font-weight: 600; font-size: 14px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::shade(Swatch::Grey, 800))));

    QHBoxLayout *buttons = FormParts::footerRow(m_cancel, m_save, {});
    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 20);
    body->setSpacing(10);
    body->addWidget(m_label);
    body->addWidget(m_field);
    body->addSpacing(6);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(card());
    // Without margins here the header band can reach the edges of the card; the body layout brings
    // its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &ContactLineDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &ContactLineDialog::submit);
    // The zero timer sets the focus from the event loop, once the code that is creating the dialog
    // has returned. With m_field as the context object, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, m_field, [this] { m_field->setFocus(); });
    retranslate();
}

// On an empty field nothing is emitted and the dialog stays open for more typing.
void ContactLineDialog::submit()
{
    // The text is not trimmed, so a single space already counts as text. The isClosed() test keeps
    // a second Enter or click from emitting the line again after closing.
    if (m_field->text().isEmpty() || isClosed())
        return;
    // Emitted before done(), so directly connected receivers have the line before the dialog
    // closes.
    Q_EMIT submitted(m_field->text());
    done(True);
}

// The title and the label above the field share one wording. The typed text is left alone, so a
// change of language keeps it.
void ContactLineDialog::retranslate()
{
    m_title->setText(S::t("Add Contact", "إضافة معلومات تواصل"));
    m_label->setText(S::t("Add Contact", "إضافة معلومات تواصل"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_save->setText(S::t("Save", "حفظ"));
}
