#include "screens/finance/financial_period_details_sheet.h"

#include "l10n/s.h"
#include "screens/finance/financial_period_parts.h"
#include "utils/double_actions.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

FinancialPeriodDetailsSheet::FinancialPeriodDetailsSheet(const FinancialPeriod &period, const QString &closedBy,
                                                         std::function<void(const FinancialPeriod &)> onClose,
                                                         QWidget *parent)
    : OverlayDialog(parent), m_period(period)
{
    setObjectName(QStringLiteral("periodDetailsSheet"));
    setCardWidthRange(320, 500);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.95, 200, QEasingCurve::OutCubic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    card()->setMaximumHeight(600);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(FinancialPeriodParts::statusTile(period.status, 48));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = new QLabel(period.periodName);
    FinancialPeriodParts::alignLeading(name);
    name->setObjectName(QStringLiteral("detailsName"));
    name->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    auto *dates = new QLabel(FinancialPeriodParts::spanText(period));
    FinancialPeriodParts::alignLeading(dates);
    dates->setObjectName(QStringLiteral("detailsDates"));
    dates->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    names->addWidget(name);
    names->addWidget(dates);
    head->addLayout(names, 1);
    head->addWidget(FinancialPeriodParts::statusChip(period.status), 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("detailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *bodyHost = new QWidget;
    bodyHost->setObjectName(QStringLiteral("detailsBody"));
    auto *body = new QVBoxLayout(bodyHost);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    using DoubleActions::formatCurrency;
    addSection(body, QStringLiteral("Financial Summary"),
               {{QStringLiteral("Total Revenue"), formatCurrency(period.totalRevenue)},
                {QStringLiteral("Total Expenses"), formatCurrency(period.totalExpenses)},
                {QStringLiteral("Net Income"), formatCurrency(period.netIncome)}});
    addSection(body, QStringLiteral("Balance Sheet"),
               {{QStringLiteral("Total Assets"), formatCurrency(period.totalAssets)},
                {QStringLiteral("Total Liabilities"), formatCurrency(period.totalLiabilities)},
                {QStringLiteral("Total Equity"), formatCurrency(period.totalEquity)}});
    if (period.status == QLatin1String("closed")) {
        const QString unknown = QStringLiteral("Unknown");
        addSection(body, QStringLiteral("Closing Information"),
                   {{QStringLiteral("Closed By"), closedBy.isEmpty() ? unknown : closedBy},
                    {QStringLiteral("Closed At"),
                     period.closedAt ? FinancialPeriodParts::dayText(period.closedAt->date()) : unknown},
                    {QStringLiteral("Year End"), period.isYearEnd ? QStringLiteral("Yes") : QStringLiteral("No")}});
    }
    if (period.notes && !period.notes->isEmpty())
        addSection(body, QStringLiteral("Notes"), {{QString(), *period.notes}});
    body->addStretch(1);
    scroll->setWidget(bodyHost);
    layout->addWidget(scroll, 1);

    if (period.isOpen()) {
        auto *close = new QPushButton(S::t("Close Period", "إغلاق الفترة"));
        close->setObjectName(QStringLiteral("detailsClosePeriod"));
        close->setAutoDefault(false);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(QStringLiteral("QPushButton { background: #DC2626; color: white; border: none; border-radius: 8px;"
                                            " padding: 10px 18px; font-size: 15px; font-weight: bold; }"
                                            "QPushButton:hover { background: #B91C1C; }"));
        layout->addWidget(close);
        connect(close, &QPushButton::clicked, this, [this, onClose] {
            if (onClose)
                onClose(m_period);
        });
    }
}

void FinancialPeriodDetailsSheet::addSection(QVBoxLayout *body, const QString &title,
                                             const std::vector<std::pair<QString, QString>> &rows)
{
    auto *heading = new QLabel(title);
    FinancialPeriodParts::alignLeading(heading);
    heading->setObjectName(QStringLiteral("detailsSection"));
    heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    body->addWidget(heading);
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("detailsFrame"));
    frame->setStyleSheet(QStringLiteral("QFrame#detailsFrame { border: 1px solid %1; border-radius: 8px; background: %2; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                  Theme::cssColor(Theme::shade(Swatch::Grey, 50))));
    auto *list = new QVBoxLayout(frame);
    list->setContentsMargins(12, 8, 12, 8);
    list->setSpacing(6);
    for (const auto &[label, value] : rows) {
        auto *row = new QHBoxLayout;
        if (!label.isEmpty()) {
            auto *key = new QLabel(label + QLatin1Char(':'));
            key->setObjectName(QStringLiteral("detailsLabel"));
            key->setFixedWidth(120);
            key->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; border: none;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
            row->addWidget(key);
        }
        auto *text = new QLabel(value);
    FinancialPeriodParts::alignLeading(text);
        text->setObjectName(QStringLiteral("detailsValue"));
        text->setProperty("rowLabel", label);
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setStyleSheet(QStringLiteral("border: none;"));
        row->addWidget(text, 1);
        list->addLayout(row);
    }
    body->addWidget(frame);
}

QString FinancialPeriodDetailsSheet::rowValue(const QString &label) const
{
    for (const QLabel *value : findChildren<QLabel *>(QStringLiteral("detailsValue"))) {
        if (value->property("rowLabel").toString() == label)
            return value->text();
    }
    return QString();
}

bool FinancialPeriodDetailsSheet::hasSection(const QString &title) const
{
    for (const QLabel *heading : findChildren<QLabel *>(QStringLiteral("detailsSection"))) {
        if (heading->text() == title)
            return true;
    }
    return false;
}

void FinancialPeriodDetailsSheet::retranslate()
{
    if (auto *close = findChild<QPushButton *>(QStringLiteral("detailsClosePeriod")))
        close->setText(S::t("Close Period", "إغلاق الفترة"));
}
