/*
 * Builds a card from a copied financial period in two parts: a content widget that is thrown away
 * and remade, and for an open period a button row below it that lives as long as the sheet. The
 * constructor sets up the card's layout and the button, then calls retranslate, which runs build
 * and labels the button. build lays out the head and passes the sections to addSection, which tags
 * headings and values with their English names as properties. rowValue and hasSection search the
 * labels by those tags.
 */
#include "screens/finance/financial_period_details_sheet.h"

#include "l10n/s.h"
#include "screens/finance/financial_period_parts.h"
#include "utils/double_actions.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

FinancialPeriodDetailsSheet::FinancialPeriodDetailsSheet(const FinancialPeriod &period, const QString &closedBy,
                                                         std::function<void(const FinancialPeriod &)> onClose,
                                                         QWidget *parent)
    : OverlayDialog(parent), m_period(period), m_closedBy(closedBy), m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("periodDetailsSheet"));
    setCardWidthRange(320, 500);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.95, 200, QEasingCurve::OutCubic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    card()->setMaximumHeight(600);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    // Decided once from the period passed in, so the button neither appears nor goes while the
    // sheet is open.
    if (period.isOpen()) {
        auto *close = new QPushButton;
        close->setObjectName(QStringLiteral("detailsClosePeriod"));
        close->setAutoDefault(false);
        close->setCursor(Qt::PointingHandCursor);
        close->setStyleSheet(QStringLiteral("QPushButton { background: #DC2626; color: white; border: none; border-radius: 8px;"
                                            " padding: 10px 18px; font-size: 15px; font-weight: bold; }"
                                            "QPushButton:hover { background: #B91C1C; }"));
        auto *foot = new QHBoxLayout;
        foot->setContentsMargins(20, 0, 20, 0);
        foot->addWidget(close);
        layout->addLayout(foot);
        // Hands out the sheet's own copy, since the constructor's reference may be gone by then;
        // an empty callback makes the click do nothing.
        connect(close, &QPushButton::clicked, this, [this] {
            if (m_onClose)
                m_onClose(m_period);
        });
    }
    // Comes last because build inserts into the card's layout and the button must exist to get its
    // text.
    retranslate();
}

void FinancialPeriodDetailsSheet::build()
{
    // The first call finds no content. Later the old widget leaves the layout at once but is
    // deleted only back in the event loop, so a rebuild started from one of its own events does
    // not destroy it under that event.
    if (m_content) {
        card()->layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(card());
    m_content->setObjectName(QStringLiteral("detailsContent"));
    // Index 0 keeps the content above the button row, and the stretch gives it the spare height.
    // The cast relies on the QVBoxLayout set in the constructor.
    static_cast<QVBoxLayout *>(card()->layout())->insertWidget(0, m_content, 1);
    const FinancialPeriod &period = m_period;

    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(20, 18, 20, 12);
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

    // Only the sections scroll; the head stays in view when they outgrow the card's 600 pixel
    // limit.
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
    addSection(body, {"Financial Summary", "الملخص المالي"},
               {{{"Total Revenue", "إجمالي الإيرادات"}, formatCurrency(period.totalRevenue)},
                {{"Total Expenses", "إجمالي المصروفات"}, formatCurrency(period.totalExpenses)},
                {{"Net Income", "صافي الدخل"}, formatCurrency(period.netIncome)}});
    addSection(body, {"Balance Sheet", "الميزانية العمومية"},
               {{{"Total Assets", "إجمالي الأصول"}, formatCurrency(period.totalAssets)},
                {{"Total Liabilities", "إجمالي الالتزامات"}, formatCurrency(period.totalLiabilities)},
                {{"Total Equity", "إجمالي حقوق الملكية"}, formatCurrency(period.totalEquity)}});
    // A missing name or closing time reads as unknown: with no name and a closing date of 5
    // September 2025 the rows show Unknown and 5/9/2025.
    if (period.status == QLatin1String("closed")) {
        const QString unknown = S::t("Unknown", "غير معروف");
        addSection(body, {"Closing Information", "معلومات الإغلاق"},
                   {{{"Closed By", "أُغلقت بواسطة"}, m_closedBy.isEmpty() ? unknown : m_closedBy},
                    {{"Closed At", "تاريخ الإغلاق"},
                     period.closedAt ? FinancialPeriodParts::dayText(period.closedAt->date()) : unknown},
                    {{"Year End", "نهاية السنة"}, period.isYearEnd ? S::t("Yes", "نعم") : S::t("No", "لا")}});
    }
    // Null and empty notes alike add no section.
    if (period.notes && !period.notes->isEmpty())
        addSection(body, {"Notes", "ملاحظات"}, {{{}, *period.notes}});
    // Takes up the spare height so that short sections stay at the top instead of spreading.
    body->addStretch(1);
    scroll->setWidget(bodyHost);
    layout->addWidget(scroll, 1);

}

void FinancialPeriodDetailsSheet::addSection(QVBoxLayout *body, TextPair headingText, const std::vector<Row> &rows)
{
    auto *heading = new QLabel(headingText.shown());
    FinancialPeriodParts::alignLeading(heading);
    heading->setObjectName(QStringLiteral("detailsSection"));
    // The English title is the same in both languages, which lets hasSection find the heading
    // after a switch.
    heading->setProperty("sectionKey", QString::fromLatin1(headingText.english));
    heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    body->addWidget(heading);
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("detailsFrame"));
    // The selector names the frame because QLabel derives from QFrame: a bare QFrame rule would
    // draw a box round the labels inside too.
    frame->setStyleSheet(QStringLiteral("QFrame#detailsFrame { border: 1px solid %1; border-radius: 8px; background: %2; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                  Theme::cssColor(Theme::shade(Swatch::Grey, 50))));
    // Labels in a column at least 120 pixels wide, as wide as the longest label needs.
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const Row &row : rows) {
        if (row.label.given()) {
            auto *key = new QLabel(row.label.shown() + QLatin1Char(':'));
            key->setObjectName(QStringLiteral("detailsLabel"));
            key->setMinimumWidth(120);
            FinancialPeriodParts::alignLeading(key);
            key->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; border: none;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
            grid->addWidget(key, line, 0, Qt::AlignTop);
        }
        auto *text = new QLabel(row.value);
        FinancialPeriodParts::alignLeading(text);
        text->setObjectName(QStringLiteral("detailsValue"));
        text->setProperty("rowLabel", row.label.given() ? QString::fromLatin1(row.label.english) : QString());
        text->setWordWrap(true);
        // Notes are free text, so the plain format shows characters such as angle brackets as
        // typed instead of reading them as rich text.
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setStyleSheet(QStringLiteral("border: none;"));
        if (row.label.given())
            grid->addWidget(text, line, 1);
        else
            grid->addWidget(text, line, 0, 1, 2);
        ++line;
    }
    body->addWidget(frame);
}

// Searches only the current m_content, so labels of an old content awaiting deletion are not seen.
// The first match wins, and an unknown label gives the same empty string as an empty value.
QString FinancialPeriodDetailsSheet::rowValue(const QString &label) const
{
    for (const QLabel *value : m_content->findChildren<QLabel *>(QStringLiteral("detailsValue"))) {
        if (value->property("rowLabel").toString() == label)
            return value->text();
    }
    return QString();
}

bool FinancialPeriodDetailsSheet::hasSection(const QString &title) const
{
    for (const QLabel *heading : m_content->findChildren<QLabel *>(QStringLiteral("detailsSection"))) {
        if (heading->property("sectionKey").toString() == title)
            return true;
    }
    return false;
}

// The button sits outside m_content and survives build, so its text is set here; the lookup gives
// null when the period was not open.
void FinancialPeriodDetailsSheet::retranslate()
{
    build();
    if (auto *close = findChild<QPushButton *>(QStringLiteral("detailsClosePeriod")))
        close->setText(S::t("Close Period", "إغلاق الفترة"));
}
