/*
 * Lays out a yes-or-no question on an overlay card and turns its buttons into the dialog's result.
 * The constructor builds and styles the parts once, then calls retranslate(), which asks the
 * question's callbacks for their text and has refreshIcons() draw the signs. A later change of
 * layout direction goes through changeEvent() to refreshIcons() alone. Yes finishes with True,
 * while No and the close mark both finish with NoValue.
 */
#include "widgets/confirm_alert.h"

#include "widgets/theme.h"
#include "l10n/s.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

// The parts are children of card(), which owns them; the layouts below only place them. They are
// created in the order the class declares them, so Tab goes by default from the close mark to No,
// then Yes.
ConfirmAlert::ConfirmAlert(Question question, QWidget *parent)
    : OverlayDialog(parent)
    , m_question(std::move(question))
    , m_badge(new QLabel(card()))
    , m_title(new QLabel(card()))
    , m_close(new QPushButton(card()))
    , m_warning(new QLabel(card()))
    , m_text(new QLabel(card()))
    , m_no(new QPushButton(card()))
    , m_yes(new QPushButton(card()))
{
    setObjectName(m_question.name + QStringLiteral("Alert"));
    setOpeningAnimation(150, QEasingCurve::OutCubic, 0.7, 200, QEasingCurve::OutElastic);
    // QLabel is a QFrame too, and a style sheet reaches down to child widgets, so the rule names
    // the card's id; otherwise the labels would take the white background and round corners as
    // well.
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 24px; }"));

    m_badge->setFixedSize(44, 44);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2);"
                                          " border-radius: 12px;")
                               .arg(Theme::cssColor(Theme::main(Swatch::Orange)),
                                    Theme::cssColor(Theme::main(Swatch::Red))));
    m_title->setObjectName(m_question.name + QStringLiteral("Title"));
    m_title->setStyleSheet(Theme::css(Theme::TextStyle::DialogTitle));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFlat(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(32, 32);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px; }"
                                          "QPushButton:hover { background: %1; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_badge);
    // The title takes the spare width, which keeps the close mark at the far edge of the header.
    header->addWidget(m_title, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);

    auto *panel = new QFrame(card());
    panel->setObjectName(QStringLiteral("messagePanel"));
    panel->setStyleSheet(QStringLiteral("QFrame#messagePanel { background: %1; border: 1px solid %2; border-radius: 16px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Orange, 50)),
                                  Theme::cssColor(Theme::shade(Swatch::Orange, 200))));
    m_warning->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(m_question.name + QStringLiteral("Question"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600; background: transparent;")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(20, 20, 20, 20);
    panelLayout->setSpacing(12);
    panelLayout->addWidget(m_warning);
    panelLayout->addWidget(m_text);

    m_no->setObjectName(QStringLiteral("noButton"));
    m_yes->setObjectName(QStringLiteral("yesButton"));
    for (QPushButton *button : {m_no, m_yes}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(48);
        button->setIconSize(QSize(20, 20));
    }
    m_no->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px;"
                                       " color: %3; font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                       "QPushButton:hover { background: %2; }")
                            .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                 Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                 Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_yes->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1,"
                                        " stop:1 %2); border: none; border-bottom: 3px solid %3; border-radius: 14px;"
                                        " color: white; font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                        "QPushButton:hover { background: %2; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Red, 400)),
                                  Theme::cssColor(Theme::shade(Swatch::Red, 700)),
                                  Theme::cssColor(Theme::shade(Swatch::Red, 200))));
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(m_no, 1);
    actions->addWidget(m_yes, 1);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addLayout(header);
    layout->addWidget(panel);
    layout->addLayout(actions);

    connect(m_yes, &QPushButton::clicked, this, [this] { finishAnimated(True); });
    connect(m_no, &QPushButton::clicked, this, [this] { finishAnimated(NoValue); });
    connect(m_close, &QPushButton::clicked, this, [this] { finishAnimated(NoValue); });

    retranslate();
}

// Both callbacks are called again on each run, so what they capture must stay valid as long as the
// alert. Neither may be empty: calling an empty std::function throws, already from the
// constructor.
void ConfirmAlert::retranslate()
{
    m_title->setText(m_question.title());
    m_text->setText(m_question.question());
    m_no->setText(S::t("No", "لا"));
    m_yes->setText(S::t("Yes", "نعم"));
    refreshIcons();
}

// Caps the card at 480 on a wide window and at nine tenths of screenWidth on a narrow one, then at
// the available width, but never goes below 320. With 760 available, screenWidth is 800 and the
// card 480; with 400 it is 440 and the card 396; with 300, nine tenths of 340 is 306, cut to 300
// and raised to 320.
int ConfirmAlert::cardWidthFor(int availableWidth) const
{
    const int screenWidth = availableWidth + 40;
    const int maximum = screenWidth > 600 ? 480 : int(screenWidth * 0.9);
    return qMax(320, qMin(maximum, availableWidth));
}

// The badge and the sign on Yes are drawn for one direction, so a switch between left-to-right and
// right-to-left needs new ones; the texts can stay.
void ConfirmAlert::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshIcons();
}

// Only the question's own glyph, which the caller picks, is drawn with the direction; the fixed
// Close and Warning signs are not.
void ConfirmAlert::refreshIcons()
{
    const Qt::LayoutDirection direction = layoutDirection();
    // A label shows a pixmap as it is given, so the screen's pixel ratio goes in here to keep the
    // sign sharp. At 24 it leaves 10 on each side of the 44 badge.
    m_badge->setPixmap(Glyphs::pixmap(m_question.glyph, Qt::white, 24, devicePixelRatio(), direction));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 600), 20));
    m_warning->setPixmap(Glyphs::pixmap(Glyph::Warning, Theme::main(Swatch::Orange), 56, devicePixelRatio()));
    m_no->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 700), 20));
    m_yes->setIcon(Glyphs::icon(m_question.glyph, Qt::white, 20, direction));
}
