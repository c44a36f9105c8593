/*
 * Shows the overlay card on which the user settles whether a sale is saved, printed or both, and
 * hands that choice on. The constructor builds the widgets once; a click on an option goes through
 * select(), which stores it and lets refreshLook() repaint whatever depends on it. confirm() turns
 * the choice into a TransactionResult, emits it with completed and then closes the dialog, while
 * the cancel and close buttons go straight to done(). The option names, the cards and the
 * ActionOption values share one index order, so a new option has to be added to each of them at
 * the same place.
 */
#include "screens/selling/sell_print_action_dialog.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "widgets/button_text.h"
#include "widgets/dialog_header.h"
#include "widgets/glyphs.h"
#include "widgets/printing_icons.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Position i belongs to ActionOption(i). The names become object names, and refreshLook() writes
// them into a style selector after a #, so they have to stay valid as style sheet ids.
const char *const kOptionNames[] = {"option_saveOnly", "option_printOnly", "option_saveAndPrint"};
} // namespace

// The widgets made in the initialiser list have no parent yet; they get one when the layouts
// holding them are installed further down. m_cards has no starting values, so its pointers are
// unusable until the loop below has filled them.
SellPrintActionDialog::SellPrintActionDialog(AppProvider &app, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_heading(new QLabel)
    , m_printerIcon(new QLabel)
    , m_printerText(new QLabel)
    , m_printerLine(new QFrame)
    , m_cancel(new QPushButton)
    , m_confirm(new QPushButton)
{
    setObjectName(QStringLiteral("sellPrintActionDialog"));
    setCardWidthRange(400, 450);
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.8, 300, QEasingCurve::OutBack);
    // The object name in the selector keeps the white background and round corners on the card
    // itself. Style sheets reach child widgets too, and a QLabel is also a QFrame, so a bare
    // QFrame rule would restyle the labels inside.
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));
    // The dialog itself takes the keyboard, since its option and footer buttons refuse focus. That
    // is how Enter arrives in keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);

    auto *headerIcon = new QLabel;
    headerIcon->setPixmap(Glyphs::pixmap(Glyph::CheckCircle, Qt::white, 26));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_subtitle->setWordWrap(true);
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("printHeader"), Theme::primary, Theme::primary, headerIcon, m_title,
                                         close, SellDialogParts::checkoutHeaderLook(m_subtitle, 19));

    m_heading->setObjectName(QStringLiteral("optionsHeading"));
    m_heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 18, 20, 20);
    body->setSpacing(10);
    body->addWidget(m_heading);
    for (int i = 0; i < 3; ++i) {
        Card &c = m_cards[size_t(i)];
        c.button = new QPushButton;
        c.button->setObjectName(QString::fromLatin1(kOptionNames[i]));
        c.button->setCursor(Qt::PointingHandCursor);
        // A click on a card must leave the focus on the dialog; a focused button would receive the
        // keys first.
        c.button->setFocusPolicy(Qt::NoFocus);
        // Auto-default lets Enter press a button in a QDialog. Switched off, Enter confirms the
        // choice instead of clicking a card.
        c.button->setAutoDefault(false);
        c.button->setMinimumHeight(68);
        c.icon = new QLabel;
        c.icon->setFixedSize(40, 40);
        c.icon->setAlignment(Qt::AlignCenter);
        c.label = new QLabel;
        c.label->setObjectName(QStringLiteral("optionLabel"));
        c.description = new QLabel;
        c.description->setObjectName(QStringLiteral("optionDescription"));
        c.description->setWordWrap(true);
        c.mark = new QLabel;
        c.mark->setFixedSize(24, 24);
        c.mark->setAlignment(Qt::AlignCenter);
        // The labels cover most of the button. With this attribute the mouse events over them go
        // to the button beneath, so a click on the text or the icon selects the option.
        for (QLabel *l : {c.icon, c.label, c.description, c.mark})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(c.label);
        texts->addWidget(c.description);
        // The layout is installed on the button, which makes the four labels its children and lets
        // them move and vanish with it.
        auto *row = new QHBoxLayout(c.button);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        row->addWidget(c.icon);
        row->addLayout(texts, 1);
        row->addWidget(c.mark);
        // Captured by value, so each card keeps its own option after the loop variable has moved
        // on.
        const auto option = ActionOption(i);
        connect(c.button, &QPushButton::clicked, this, [this, option] { select(option); });
        body->addWidget(c.button);
    }

    m_printerLine->setObjectName(QStringLiteral("printerLine"));
    m_printerText->setObjectName(QStringLiteral("printerText"));
    auto *printerLayout = new QHBoxLayout(m_printerLine);
    printerLayout->setContentsMargins(12, 8, 12, 8);
    printerLayout->setSpacing(8);
    printerLayout->addWidget(m_printerIcon);
    printerLayout->addWidget(m_printerText, 1);
    body->addSpacing(4);
    body->addWidget(m_printerLine);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_cancel->setIcon(PrintingIcons::icon(PrintingIcon::Close, Theme::shade(Swatch::Grey, 800), 18));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 12px;"
                                           " font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %3; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 400)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    for (QPushButton *button : {m_cancel, m_confirm}) {
        button->setMinimumHeight(48);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    // The stretch factors split the footer 1 to 2: with 300 pixels left after the spacing, cancel
    // gets about 100 and confirm about 200, as far as their minimum widths allow.
    footer->addWidget(m_cancel, 1);
    footer->addWidget(m_confirm, 2);
    body->addSpacing(6);
    body->addLayout(footer);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    // Both ways out close with NoValue and emit nothing, so a receiver of completed hears of a
    // confirmed choice alone.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_confirm, &QPushButton::clicked, this, &SellPrintActionDialog::confirm);
    // Has to come last, as it writes to labels of all three cards and, through refreshLook(), to
    // the printer line and the confirm button.
    retranslate();
}

// One colour per option, used for its card and, once chosen, for the confirm button. The switch
// has no default, so compilers that check enum switches can point here when an option is added.
QColor SellPrintActionDialog::colourOf(ActionOption option)
{
    switch (option) {
    case ActionOption::SaveOnly:
        return Theme::main(Swatch::Blue);
    case ActionOption::PrintOnly:
        return Theme::main(Swatch::Orange);
    case ActionOption::SaveAndPrint:
        return Theme::main(Swatch::Green);
    }
    // Reached just for a value cast from a number outside the enum.
    return Theme::primary;
}

void SellPrintActionDialog::select(ActionOption option)
{
    m_selected = option;
    refreshLook();
}

// The amounts are fixed at 0; the result carries the print decision alone. SaveOnly gives
// shouldPrint false, PrintOnly and SaveAndPrint both give true, so a receiver can't tell those two
// apart.
TransactionResult SellPrintActionDialog::result() const
{
    return TransactionResult{.paidAmount = 0, .cashAmount = 0.0, .shouldPrint = m_selected != ActionOption::SaveOnly};
}

// The confirm button and Enter both end here. The check lets one of them through once, and none
// after the dialog was closed by another way, for instance Enter pressed just after "Cancel".
void SellPrintActionDialog::confirm()
{
    if (m_confirmed || isClosed())
        return;
    // Set before the signal, because a directly connected slot runs inside the emit and could lead
    // back here.
    m_confirmed = true;
    Q_EMIT completed(result());
    done(True);
}

// Return on the main keys and Enter on the number pad are two key codes in Qt. Accepting the event
// stops it from going on to the parent widget; other keys keep the base dialog's handling.
void SellPrintActionDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        event->accept();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void SellPrintActionDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    setFocus();
}

// Changes texts and not the choice, so it can run while the dialog is open. The confirm text and
// the printer line are translated in refreshLook(), hence the call at the end.
void SellPrintActionDialog::retranslate()
{
    m_title->setText(S::t("Complete Transaction", "إتمام المعاملة"));
    m_subtitle->setText(S::t("Choose how to complete this transaction", "اختر كيفية إتمام هذه المعاملة"));
    m_heading->setText(S::t("Select Action", "اختر الإجراء"));
    m_cards[0].label->setText(S::t("Save Only", "حفظ فقط"));
    m_cards[0].description->setText(S::t("Save transaction without printing receipt", "حفظ المعاملة دون طباعة إيصال"));
    m_cards[1].label->setText(S::t("Print Only", "طباعة فقط"));
    m_cards[1].description->setText(S::t("Print receipt (the transaction is saved too)", "طباعة الإيصال (يتم حفظ المعاملة أيضًا)"));
    m_cards[2].label->setText(S::t("Save & Print", "حفظ وطباعة"));
    m_cards[2].description->setText(S::t("Save transaction and print receipt", "حفظ المعاملة وطباعة الإيصال"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    refreshLook();
}

// Repaints from m_selected and the primary printer as they are at this moment, with no memory of
// the previous look, so calling it again does no harm.
void SellPrintActionDialog::refreshLook()
{
    for (int i = 0; i < 3; ++i) {
        const auto option = ActionOption(i);
        const Card &c = m_cards[size_t(i)];
        const QColor colour = colourOf(option);
        const bool chosen = option == m_selected;
        QColor tint = colour;
        tint.setAlpha(chosen ? 28 : 36);
        // The rule names the button by its id, so the border stays off the labels inside. With
        // SaveOnly chosen the first card reads QPushButton#option_saveOnly with a 2px blue border;
        // the other two get white and 1px grey.
        c.button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: %3px solid %4; border-radius: 14px;"
                                               " text-align: left; }")
                                    .arg(c.button->objectName(),
                                         chosen ? Theme::cssColor(tint) : QStringLiteral("white"),
                                         chosen ? QStringLiteral("2") : QStringLiteral("1"),
                                         chosen ? Theme::cssColor(colour) : Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
        QColor iconTint = colour;
        iconTint.setAlpha(36);
        c.icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::cssColor(iconTint)));
        c.icon->setPixmap(PrintingIcons::pixmap(option == ActionOption::SaveOnly ? PrintingIcon::Save : PrintingIcon::Printer,
                                                colour, 22));
        c.label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: %1; background: transparent;")
                                   .arg(chosen ? Theme::cssColor(colour) : Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
        c.description->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;")
                                         .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        // The mark is fixed at 24 by 24, so a radius of 12 makes it a circle: filled for the
        // chosen card, an empty ring for the others.
        c.mark->setStyleSheet(chosen ? QStringLiteral("background: %1; border-radius: 12px;").arg(Theme::cssColor(colour))
                                     : QStringLiteral("background: transparent; border: 2px solid %1; border-radius: 12px;")
                                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
        // The empty pixmap removes the check left from an earlier choice.
        c.mark->setPixmap(chosen ? Glyphs::pixmap(Glyph::Check, Qt::white, 16) : QPixmap());
        c.button->setProperty("chosen", chosen);
    }

    // Without a primary printer the line changes its colour, icon and text; the confirm button and
    // the choice stay as they are.
    const bool ready = m_app.primaryPrinter().has_value();
    const QColor lineColour = ready ? Theme::shade(Swatch::Green, 700) : Theme::shade(Swatch::Orange, 800);
    QColor lineTint = lineColour;
    lineTint.setAlpha(28);
    m_printerLine->setStyleSheet(QStringLiteral("QFrame#printerLine { background: %1; border-radius: 10px; }").arg(Theme::cssColor(lineTint)));
    m_printerIcon->setPixmap(PrintingIcons::pixmap(ready ? PrintingIcon::Printer : PrintingIcon::PrinterOff, lineColour, 20));
    m_printerText->setText(ready ? S::t("Printer is ready", "الطابعة جاهزة") : S::t("No printer configured", "لا توجد طابعة مهيأة"));
    m_printerText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;").arg(Theme::cssColor(lineColour)));

    const QColor colour = colourOf(m_selected);
    switch (m_selected) {
    case ActionOption::SaveOnly:
        m_confirm->setText(S::t("Save", "حفظ"));
        break;
    case ActionOption::PrintOnly:
        m_confirm->setText(S::t("Print", "طباعه"));
        break;
    case ActionOption::SaveAndPrint:
        // Qt takes a single & in a button's text as a shortcut mark. This text has a real one, so
        // it goes through ButtonText instead of setText().
        ButtonText::set(m_confirm, S::t("Save & Print", "حفظ وطباعة"));
        break;
    }
    m_confirm->setIcon(PrintingIcons::icon(m_selected == ActionOption::SaveOnly ? PrintingIcon::Save : PrintingIcon::Printer,
                                           Qt::white, 20));
    // darker(115) divides the brightness by 1.15 for the hover colour: a value of 230 becomes 200.
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                            " font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                            "QPushButton:hover { background: %2; }")
                                 .arg(Theme::cssColor(colour), Theme::cssColor(colour.darker(115))));
    m_confirm->setProperty("colour", colour);
}
