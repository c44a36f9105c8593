/*
 * Builds the confirmation card in two stages: the constructor creates and styles the widgets
 * without any wording, then retranslate() finds them by object name and fills in the texts.
 * Because the class keeps no pointers to its widgets, the object names are the link between the
 * two, and a name changed in one place must be changed in the other. The amount and its arrow are
 * set once in the constructor, while the wording can be filled in again whenever the language
 * changes. The answer leaves the dialog as its result code; nothing is closed or stored here.
 */
#include "screens/finance/close_period_confirm_dialog.h"

#include "l10n/s.h"
#include "screens/finance/financial_period_parts.h"
#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

// Takes everything it shows as plain values, so the dialog does not follow later changes on the
// page. The two flags decide whether their lines exist at all, and cannot be changed once the
// dialog is built.
ClosePeriodConfirmDialog::ClosePeriodConfirmDialog(const QString &periodName, double netIncome, bool createNext,
                                                   bool yearEnd, const QByteArray &currency, QWidget *parent)
    : OverlayDialog(parent)
{
    setObjectName(QStringLiteral("closePeriodConfirm"));
    setCardWidthRange(360, 460);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.9, 200, QEasingCurve::OutCubic);
    // Tied to the name dialogCard so that the white background and round corners stay on the card
    // and are not taken over by the frames and labels inside it.
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *warning = new QLabel;
    warning->setPixmap(Glyphs::pixmap(Glyph::Warning, Theme::shade(Swatch::Orange, 700), 28));
    auto *title = new QLabel;
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setStyleSheet(Theme::css(Theme::TextStyle::DialogTitle));
    titleRow->addWidget(warning);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto *question = new QLabel;
    question->setObjectName(QStringLiteral("confirmQuestion"));
    question->setWordWrap(true);
    question->setStyleSheet(Theme::css(Theme::TextStyle::DialogContent));
    layout->addWidget(question);

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("confirmBox"));
    box->setStyleSheet(QStringLiteral("QFrame#confirmBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50)), Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 10, 12, 10);
    boxLayout->setSpacing(6);
    auto *period = new QLabel;
    period->setObjectName(QStringLiteral("confirmPeriod"));
    // The bare name is kept as a property because the label's text is the translated prefix and
    // the name together. retranslate() needs the name alone to put a new prefix before it.
    period->setProperty("periodName", periodName);
    period->setStyleSheet(QStringLiteral("font-weight: bold; border: none;"));
    boxLayout->addWidget(period);
    const QColor colour = FinancialPeriodParts::amountColour(netIncome);
    auto *netRow = new QHBoxLayout;
    auto *netLabel = new QLabel;
    netLabel->setObjectName(QStringLiteral("confirmNetLabel"));
    netLabel->setStyleSheet(QStringLiteral("border: none;"));
    auto *arrow = new QLabel;
    // As in the page's summary, zero counts as a gain, so a net income of 0.00 gets the same arrow
    // as a profit.
    arrow->setPixmap(FinancialPeriodParts::arrow(netIncome >= 0, colour, 16));
    arrow->setStyleSheet(QStringLiteral("border: none;"));
    netRow->addWidget(netLabel);
    netRow->addWidget(FinancialPeriodParts::amountWithSymbol(currency, QStringLiteral("confirmNetIncome"), netIncome,
                                                             colour, 14, true));
    netRow->addWidget(arrow);
    netRow->addStretch(1);
    boxLayout->addLayout(netRow);
    // Makes an empty green line known by its name; the wording comes from retranslate(). With
    // createNext set and yearEnd not, the box holds confirmNext and no confirmYearEnd, and the
    // lookup for the second simply finds nothing.
    auto addLine = [&](const char *name) {
        auto *line = new QLabel;
        line->setObjectName(QString::fromLatin1(name));
        line->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Green, 700))));
        boxLayout->addWidget(line);
    };
    if (createNext)
        addLine("confirmNext");
    if (yearEnd)
        addLine("confirmYearEnd");
    layout->addWidget(box);

    auto *cancel = new QPushButton;
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("confirmClose"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; font-size: 15px;"
                                         " font-weight: 600; padding: 8px 18px; border-radius: 8px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)), Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    close->setStyleSheet(QStringLiteral("QPushButton { background: #DC2626; color: white; border: none; font-size: 15px;"
                                        " font-weight: 700; padding: 8px 18px; border-radius: 8px; }"
                                        "QPushButton:hover { background: #B91C1C; }"));
    for (QPushButton *button : {cancel, close}) {
        // Push buttons in a dialog are auto-default unless told otherwise, which lets Enter press
        // one of them. It is switched off for both, so that neither becomes the button Enter
        // presses by default.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { done(False); });
    connect(close, &QPushButton::clicked, this, [this] { done(True); });
    // Has to come last: the lookups by name find a widget once it is part of the dialog's tree,
    // which happens as the rows and the box are added to the card's layout. Called earlier, it
    // would leave labels empty.
    retranslate();
}

// Sets every text anew from the current language and may be called any number of times. It adds or
// removes no widget and leaves the amount and its symbol as they are.
void ClosePeriodConfirmDialog::retranslate()
{
    auto setText = [this](const char *name, const QString &text) {
        // Finding no label is a normal case, not an error: the lines for the next period and the
        // year end are missing when their option is off.
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name))) {
            label->setText(text);
            FinancialPeriodParts::alignLeading(label);
        }
    };
    setText("confirmTitle", S::t("Confirm Period Closing", "تأكيد إغلاق الفترة"));
    setText("confirmQuestion", S::t("Are you sure you want to close this financial period? This action cannot be undone.",
                                    "هل تريد إغلاق هذه الفترة المالية؟ لا يمكن التراجع عن هذا الإجراء."));
    // The label is fetched here first because its stored name is part of the text: for a period
    // called "Q1" the result is "Period: Q1".
    if (auto *period = findChild<QLabel *>(QStringLiteral("confirmPeriod")))
        setText("confirmPeriod", S::t("Period: ", "الفترة: ") + period->property("periodName").toString());
    setText("confirmNetLabel", S::t("Net Income: ", "صافي الدخل: "));
    setText("confirmNext", S::t("✓ Next period will be created", "✓ ستُنشأ الفترة التالية"));
    setText("confirmYearEnd", S::t("✓ Marked as year-end period", "✓ محددة فترةً لنهاية السنة"));
    // The helper above looks for labels, so the two buttons need lookups of their own.
    if (auto *cancel = findChild<QPushButton *>(QStringLiteral("confirmCancel")))
        cancel->setText(S::t("Cancel", "إلغاء"));
    if (auto *close = findChild<QPushButton *>(QStringLiteral("confirmClose")))
        close->setText(S::t("Close Period", "إغلاق الفترة"));
}
