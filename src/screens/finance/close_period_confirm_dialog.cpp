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

ClosePeriodConfirmDialog::ClosePeriodConfirmDialog(const QString &periodName, double netIncome, bool createNext,
                                                   bool yearEnd, const QByteArray &currency, QWidget *parent)
    : OverlayDialog(parent)
{
    setObjectName(QStringLiteral("closePeriodConfirm"));
    setCardWidthRange(360, 460);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.9, 200, QEasingCurve::OutCubic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    auto *warning = new QLabel;
    warning->setPixmap(Glyphs::pixmap(Glyph::Warning, Theme::shade(Swatch::Orange, 700), 28));
    auto *title = new QLabel(QStringLiteral("Confirm Period Closing"));
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setStyleSheet(Theme::css(Theme::TextStyle::DialogTitle));
    titleRow->addWidget(warning);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto *question = new QLabel(
        QStringLiteral("Are you sure you want to close this financial period? This action cannot be undone."));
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
    auto *period = new QLabel(QStringLiteral("Period: ") + periodName);
    period->setObjectName(QStringLiteral("confirmPeriod"));
    period->setStyleSheet(QStringLiteral("font-weight: bold; border: none;"));
    boxLayout->addWidget(period);
    const QColor colour = FinancialPeriodParts::amountColour(netIncome);
    auto *netRow = new QHBoxLayout;
    auto *netLabel = new QLabel(QStringLiteral("Net Income: "));
    netLabel->setStyleSheet(QStringLiteral("border: none;"));
    auto *arrow = new QLabel;
    arrow->setPixmap(FinancialPeriodParts::arrow(netIncome >= 0, colour, 16));
    arrow->setStyleSheet(QStringLiteral("border: none;"));
    netRow->addWidget(netLabel);
    netRow->addWidget(FinancialPeriodParts::amountWithSymbol(currency, QStringLiteral("confirmNetIncome"), netIncome,
                                                             colour, 14, true));
    netRow->addWidget(arrow);
    netRow->addStretch(1);
    boxLayout->addLayout(netRow);
    auto addLine = [&](const QString &text, const char *name) {
        auto *line = new QLabel(text);
        line->setObjectName(QString::fromLatin1(name));
        line->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Green, 700))));
        boxLayout->addWidget(line);
    };
    if (createNext)
        addLine(QStringLiteral("✓ Next period will be created"), "confirmNext");
    if (yearEnd)
        addLine(QStringLiteral("✓ Marked as year-end period"), "confirmYearEnd");
    layout->addWidget(box);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto *close = new QPushButton(S::t("Close Period", "إغلاق الفترة"));
    close->setObjectName(QStringLiteral("confirmClose"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; font-size: 15px;"
                                         " font-weight: 600; padding: 8px 18px; border-radius: 8px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)), Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    close->setStyleSheet(QStringLiteral("QPushButton { background: #DC2626; color: white; border: none; font-size: 15px;"
                                        " font-weight: 700; padding: 8px 18px; border-radius: 8px; }"
                                        "QPushButton:hover { background: #B91C1C; }"));
    for (QPushButton *button : {cancel, close}) {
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
}

void ClosePeriodConfirmDialog::retranslate()
{
    if (auto *close = findChild<QPushButton *>(QStringLiteral("confirmClose")))
        close->setText(S::t("Close Period", "إغلاق الفترة"));
}
