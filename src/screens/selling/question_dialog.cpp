/*
 * Builds a small card with a title, a question and two buttons, and ends the dialog with False or
 * True depending on the button clicked. Everything happens in the constructor, from texts and a
 * confirming colour supplied by the caller, so nothing here is translated or updated later.
 */
#include "screens/selling/question_dialog.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

QuestionDialog::QuestionDialog(const QString &title, const QString &question, const QString &noText,
                               const QString &yesText, const QColor &yesColour, QWidget *parent)
    : OverlayDialog(parent)
{
    setObjectName(QStringLiteral("questionDialog"));
    setCardWidthRange(320, 420);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.9, 200, QEasingCurve::OutCubic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setStyleSheet(Theme::css(Theme::TextStyle::DialogTitle));
    auto *questionLabel = new QLabel(question);
    questionLabel->setObjectName(QStringLiteral("dialogQuestion"));
    // The card is at most 420 wide; wrapping lets a long question grow downwards instead of asking
    // for more width.
    questionLabel->setWordWrap(true);
    questionLabel->setStyleSheet(Theme::css(Theme::TextStyle::DialogContent));

    auto *no = new QPushButton(noText);
    no->setObjectName(QStringLiteral("noButton"));
    auto *yes = new QPushButton(yesText);
    yes->setObjectName(QStringLiteral("yesButton"));
    no->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; font-size: 15px;"
                                     " font-weight: 600; padding: 8px 18px; border-radius: 8px; }"
                                     "QPushButton:hover { background: %2; }")
                          .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)), Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    // The hover shade is derived from the caller's colour: darker(115) divides its brightness by
    // 1.15, so a brightness of 230 becomes 200.
    yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: 15px;"
                                      " font-weight: 700; padding: 8px 18px; border-radius: 8px; }"
                                      "QPushButton:hover { background: %2; }")
                           .arg(Theme::cssColor(yesColour), Theme::cssColor(yesColour.darker(115))));
    // Without auto-default, Enter does not pick an answer by itself in a QDialog; a button has to
    // be chosen.
    for (QPushButton *button : {no, yes}) {
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(no);
    buttons->addWidget(yes);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    layout->addWidget(titleLabel);
    layout->addWidget(questionLabel);
    layout->addLayout(buttons);

    // False is an answer in its own right. Callers have to keep it apart from a dialog closed
    // without any value.
    connect(no, &QPushButton::clicked, this, [this] { done(False); });
    connect(yes, &QPushButton::clicked, this, [this] { done(True); });
}
