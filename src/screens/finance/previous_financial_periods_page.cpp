/*
 * Lists financial periods as cards that can be narrowed by status, and opens a details sheet for
 * the card clicked. loadData fills m_periods from the database, and showBody turns m_periods,
 * m_filter and m_loading into what is seen: the loading page, the empty page or a fresh set of
 * cards. Changing the filter therefore needs no new read. The first load waits until the page is
 * first shown, and a language change rebuilds the cards because their texts are fixed when they
 * are made.
 */
#include "screens/finance/previous_financial_periods_page.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/financial_period_details_sheet.h"
#include "screens/finance/financial_period_parts.h"
#include "services/database_service.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/user_helper.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

using Theme::Swatch;

namespace {

// Indexes of the pages in m_body. The constructor must add the pages in this same order, since
// showBody switches by number.
enum PeriodsBody { PeriodsLoading, PeriodsEmpty, PeriodsList };

// One filter button. The key does several jobs: it is compared with a period's status, it ends the
// button's object name, and it appears in the English line for an empty list. The label is the
// text shown on the button.
struct PeriodFilterChip
{
    const char *key;
    TextPair label;
};
// The position in this table matters: periodChipIcon picks its picture by it, and retranslate
// pairs entry i with m_chips[i]. A new entry needs the array size, the icon switch and
// filterKeys() changed with it.
const PeriodFilterChip kPeriodFilterChips[4] = {
    {"all", {"All", "الكل"}}, {"open", {"Open", "مفتوحة"}}, {"closed", {"Closed", "مغلقة"}}, {"locked", {"Locked", "مقفلة"}}};

// The index is the position in kPeriodFilterChips: 0 is all, 1 open, 2 closed, and the default
// branch serves 3, locked. The colour is a parameter because showBody draws the icon again
// whenever the chip's selected look changes.
QPixmap periodChipIcon(int index, const QColor &colour)
{
    using FinancialPeriodParts::StatusSymbol;
    switch (index) {
    case 0:
        return ShellIcons::pixmap(ShellIcon::List, colour, 16);
    case 1:
        return FinancialPeriodParts::symbol(StatusSymbol::LockOpen, colour, 16);
    case 2:
        return FinancialPeriodParts::symbol(StatusSymbol::Lock, colour, 16);
    default:
        return FinancialPeriodParts::symbol(StatusSymbol::LockOutline, colour, 16);
    }
}

} // namespace

// Lays out the card from the period's present values and keeps the period in m_period, so that a
// click can hand it on. Texts, colours and amounts are set once here; a change of language or data
// needs a new card, which showBody makes.
FinancialPeriodCard::FinancialPeriodCard(const FinancialPeriod &period, const QByteArray &currency, QWidget *parent)
    : QFrame(parent), m_period(period)
{
    setObjectName(QStringLiteral("periodCard"));
    setCursor(Qt::PointingHandCursor);
    // Limited to the card's object name, because the labels and inner boxes are QFrames as well
    // and would otherwise take the same border.
    setStyleSheet(QStringLiteral("QFrame#periodCard { background: white; border: 1px solid %1; border-radius: 12px; }"
                                 "QFrame#periodCard:hover { border-color: %2; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)), Theme::cssColor(Theme::shade(Swatch::Blue, 300))));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(FinancialPeriodParts::statusTile(period.status, 44));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = new QLabel(period.periodName);
    FinancialPeriodParts::alignLeading(name);
    name->setObjectName(QStringLiteral("periodName"));
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; border: none;"));
    auto *dates = new QLabel(FinancialPeriodParts::spanText(period));
    FinancialPeriodParts::alignLeading(dates);
    dates->setObjectName(QStringLiteral("periodDates"));
    dates->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    names->addWidget(name);
    names->addWidget(dates);
    head->addLayout(names, 1);
    head->addWidget(FinancialPeriodParts::statusChip(period.status), 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("periodTotals"));
    box->setStyleSheet(QStringLiteral("QFrame#periodTotals { background: %1; border: none; border-radius: 8px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50))));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 8, 12, 8);
    auto *figures = new QHBoxLayout;
    const QColor green(0x059669), red(0xDC2626);
    // Adds one column to the figures row, half of the width each for revenue and expenses through
    // the equal stretch. The name goes to the amount, and the caption gets it with a suffix:
    // periodRevenue gives periodRevenueLabel. Capturing by reference is fine as the lambda is used
    // only inside this constructor.
    auto figure = [&](const QString &label, const QString &name, double amount, const QColor &colour, const QPixmap &icon) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        auto *top = new QHBoxLayout;
        auto *iconLabel = new QLabel;
        iconLabel->setPixmap(icon);
        auto *text = new QLabel(label);
        text->setObjectName(name + QStringLiteral("Label"));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        top->addWidget(iconLabel);
        top->addWidget(text);
        top->addStretch(1);
        column->addLayout(top);
        column->addWidget(FinancialPeriodParts::amountWithSymbol(currency, name, amount, colour, 15, true), 0,
                          Qt::AlignLeading);
        figures->addLayout(column, 1);
    };
    figure(S::t("Revenue", "الإيرادات"), QStringLiteral("periodRevenue"), period.totalRevenue, green,
           ShellIcons::pixmap(ShellIcon::TrendingUp, green, 16));
    figure(S::t("Expenses", "المصروفات"), QStringLiteral("periodExpenses"), period.totalExpenses, red,
           FinanceIcons::pixmap(FinanceIcon::TrendingDown, red, 16));
    boxLayout->addLayout(figures);
    // The net income band appears only when isClosed() holds; other periods show just revenue and
    // expenses.
    if (period.isClosed()) {
        const QColor colour = FinancialPeriodParts::amountColour(period.netIncome);
        auto *band = new QFrame;
        band->setObjectName(QStringLiteral("periodNetBand"));
        // The band uses the amount's own colour at an alpha of 25 out of 255, about a tenth, so
        // that the text in the full colour stays readable on it.
        band->setStyleSheet(QStringLiteral("QFrame#periodNetBand { background: rgba(%1, %2, %3, 25); border-radius: 6px; }")
                                .arg(colour.red())
                                .arg(colour.green())
                                .arg(colour.blue()));
        auto *row = new QHBoxLayout(band);
        row->setContentsMargins(10, 4, 10, 4);
        auto *arrow = new QLabel;
        // Zero counts with the gains here: a net income of 0 gets the same arrow as 500, and only
        // a negative one gets the other.
        arrow->setPixmap(FinancialPeriodParts::arrow(period.netIncome >= 0, colour, 16));
        auto *label = new QLabel(S::t("Net Income: ", "صافي الدخل: "));
        label->setObjectName(QStringLiteral("periodNetLabel"));
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
        row->addWidget(arrow);
        row->addWidget(label);
        row->addWidget(FinancialPeriodParts::amountWithSymbol(currency, QStringLiteral("periodNetIncome"),
                                                              period.netIncome, colour, 14, true));
        row->addStretch(1);
        boxLayout->addWidget(band);
    }
    layout->addWidget(box);

    if (period.isYearEnd) {
        auto *badge = new QLabel(S::t("Year End Period", "فترة نهاية السنة"));
        badge->setObjectName(QStringLiteral("periodYearEnd"));
        badge->setStyleSheet(QStringLiteral("QLabel { background: #F3E8FF; color: #7E22CE; border: 1px solid #C084FC;"
                                            " border-radius: 10px; padding: 2px 10px; font-size: 12px; font-weight: bold; }"));
        layout->addWidget(badge, 0, Qt::AlignLeading);
    }
}

void FinancialPeriodCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // Only a left button released inside the card counts, so dragging off the card before letting
    // go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_period);
}

// Builds the header, the filter chips and the three body pages, but reads no data; that waits for
// showEvent. m_list is constructed on m_listHost, so the class must declare m_listHost before it,
// as members are initialised in the order of declaration.
PreviousFinancialPeriodsPage::PreviousFinancialPeriodsPage(AppProvider &app, PeriodSelected onPeriodSelected,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_onPeriodSelected(std::move(onPeriodSelected))
    , m_title(new QLabel)
    , m_count(new QLabel)
    , m_body(new QStackedWidget)
    , m_emptyTitle(new QLabel)
    , m_emptyLine(new QLabel)
    , m_listHost(new QWidget)
    , m_list(new QVBoxLayout(m_listHost))
{
    setObjectName(QStringLiteral("previousPeriodsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *icon = new QLabel;
    icon->setPixmap(Glyphs::pixmap(Glyph::History, Theme::shade(Swatch::Blue, 700), 28));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title->setObjectName(QStringLiteral("periodsTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_count->setObjectName(QStringLiteral("periodsCount"));
    m_count->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    titles->addWidget(m_title);
    titles->addWidget(m_count);
    // Not kept in a member: retranslate finds this button again by its object name to set the
    // tooltip, so the name must match there.
    auto *refresh = new QPushButton;
    refresh->setObjectName(QStringLiteral("periodsRefresh"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setFlat(true);
    header->addWidget(icon);
    header->addLayout(titles, 1);
    header->addWidget(refresh);
    layout->addLayout(header);

    auto *chipsHost = new QWidget;
    chipsHost->setObjectName(QStringLiteral("periodsChips"));
    auto *chips = new QHBoxLayout(chipsHost);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const PeriodFilterChip &c : kPeriodFilterChips) {
        auto *chip = new QPushButton;
        chip->setObjectName(QStringLiteral("periodsFilter_") + QString::fromLatin1(c.key));
        chip->setCursor(Qt::PointingHandCursor);
        // showBody reads this property back to decide which chip is the selected one.
        chip->setProperty("filterKey", QString::fromLatin1(c.key));
        connect(chip, &QPushButton::clicked, this, [this, key = QString::fromLatin1(c.key)] { setFilter(key); });
        chips->addWidget(chip);
        m_chips.push_back(chip);
    }
    chips->addStretch(1);
    // The chips sit in their own scroll area so that a narrow window can scroll them sideways
    // instead of forcing the page wider. The vertical bar is switched off because the height is
    // fixed to a single row.
    auto *chipsScroll = new QScrollArea;
    chipsScroll->setWidget(chipsHost);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setFixedHeight(44);
    layout->addWidget(chipsScroll);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 36), 0, Qt::AlignHCenter);
    // Left without text here; retranslate looks the label up by its object name and fills it.
    auto *loadingText = new QLabel;
    loadingText->setObjectName(QStringLiteral("periodsLoadingText"));
    loadingLayout->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *calendar = new QLabel;
    calendar->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Swatch::Grey, 400), 72));
    emptyLayout->addWidget(calendar, 0, Qt::AlignHCenter);
    m_emptyTitle->setObjectName(QStringLiteral("periodsEmptyTitle"));
    m_emptyTitle->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_emptyLine->setObjectName(QStringLiteral("periodsEmptyLine"));
    m_emptyLine->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    emptyLayout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyLine, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);

    auto *listScroll = new QScrollArea;
    listScroll->setObjectName(QStringLiteral("periodsList"));
    listScroll->setWidgetResizable(true);
    listScroll->setFrameShape(QFrame::NoFrame);
    m_listHost->setObjectName(QStringLiteral("periodsListHost"));
    m_list->setContentsMargins(0, 0, 6, 0);
    m_list->setSpacing(10);
    listScroll->setWidget(m_listHost);

    // The order follows PeriodsBody: loading is 0, empty is 1, the list is 2.
    m_body->addWidget(loading);
    m_body->addWidget(empty);
    m_body->addWidget(listScroll);
    layout->addWidget(m_body, 1);

    connect(refresh, &QPushButton::clicked, this, &PreviousFinancialPeriodsPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &PreviousFinancialPeriodsPage::retranslate);
    retranslate();
    // retranslate refreshes the body only while no load is marked as running, so this call makes
    // sure that a body page and the chip styles are set in either case.
    showBody();
}

// The same keys in the same order as kPeriodFilterChips, kept as a separate list, so both have to
// be changed together.
const QStringList &PreviousFinancialPeriodsPage::filterKeys()
{
    static const QStringList keys{QStringLiteral("all"), QStringLiteral("open"), QStringLiteral("closed"),
                                  QStringLiteral("locked")};
    return keys;
}

// Keeps the order of the input and returns a new vector. The key all returns every period; other
// keys must equal the status exactly, including case. With statuses open, closed, open, the key
// open gives the first and third, and a key that matches no status gives an empty vector.
std::vector<FinancialPeriod> PreviousFinancialPeriodsPage::filtered(const std::vector<FinancialPeriod> &periods,
                                                                    const QString &filter)
{
    if (filter == QLatin1String("all"))
        return periods;
    std::vector<FinancialPeriod> out;
    for (const FinancialPeriod &p : periods) {
        if (p.status == filter)
            out.push_back(p);
    }
    return out;
}

QString PreviousFinancialPeriodsPage::emptyTitle()
{
    return S::t("No financial periods found", "لم يُعثر على فترات مالية");
}

// Words the empty page for the filter in use. The English text takes the key itself, so closed
// gives "No closed periods found", while the Arabic text takes the chip's Arabic label.
QString PreviousFinancialPeriodsPage::emptyLine(const QString &filter)
{
    if (filter == QLatin1String("all"))
        return S::t("No financial periods have been created yet", "لم تُنشأ أي فترة مالية بعد");
    for (const PeriodFilterChip &c : kPeriodFilterChips) {
        if (filter == QLatin1String(c.key))
            return S::t(QStringLiteral("No ") + filter + QStringLiteral(" periods found"),
                        QStringLiteral("لا توجد فترات ") + QString::fromUtf8(c.label.arabic));
    }
    // Reached by a key that has no chip; with no label to borrow, the raw key stands in both
    // languages.
    return S::t(QStringLiteral("No ") + filter + QStringLiteral(" periods found"),
                QStringLiteral("لا توجد فترات ") + filter);
}

// Cards are created as direct children of m_listHost, so the search need not go deeper, and they
// come back in the order showBody made them. The list is empty while a load is marked or no period
// matches the filter.
QList<FinancialPeriodCard *> PreviousFinancialPeriodsPage::cards() const
{
    return m_listHost->findChildren<FinancialPeriodCard *>(QString(), Qt::FindDirectChildrenOnly);
}

// Starts the first load once, however often the page is hidden and shown again. The zero timer
// lets the show event finish before loadData runs from the event loop, and with the page as its
// context the call is dropped if the page is destroyed first.
void PreviousFinancialPeriodsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QTimer::singleShot(0, this, &PreviousFinancialPeriodsPage::loadData);
}

void PreviousFinancialPeriodsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Renews the texts in place, then rebuilds the body so that the cards are made again in the new
// language. While m_loading is set the body is left alone, because loadData calls this method
// again at its end.
void PreviousFinancialPeriodsPage::retranslate()
{
    m_title->setText(S::t("Financial Periods", "الفترات المالية"));
    // Counts all loaded periods, not just those the filter lets through: with 12 loaded and 3
    // open, it says 12 under the open filter too.
    m_count->setText(S::t(QStringLiteral("%1 periods found"), QStringLiteral("عدد الفترات: %1")).arg(m_periods.size()));
    if (auto *refresh = findChild<QPushButton *>(QStringLiteral("periodsRefresh")))
        refresh->setToolTip(S::t("Refresh", "تحديث"));
    if (auto *loading = findChild<QLabel *>(QStringLiteral("periodsLoadingText")))
        loading->setText(S::t("Loading financial periods...", "جارٍ تحميل الفترات المالية..."));
    // Relies on the constructor having added one chip for each table entry, in table order.
    for (size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setText(kPeriodFilterChips[i].label.shown());
    FinancialPeriodParts::alignLeading(m_title);
    FinancialPeriodParts::alignLeading(m_count);
    if (!m_loading)
        showBody();
}

// Reads the period summaries on the calling thread, so the method returns only when the body has
// been rebuilt. It serves the first show as well as the refresh button, and the chosen filter
// stays in force.
void PreviousFinancialPeriodsPage::loadData()
{
    m_loading = true;
    showBody();
    try {
        // The assignment happens only after the read has returned, so if the read throws,
        // m_periods still holds the earlier list and the page goes back to showing it, along with
        // the error message.
        m_periods = m_app.databaseService().rows().periods().summaries();
    } catch (const std::exception &) {
        FloatingMessage::show(this, S::t("Error loading data", "خطأ في تحميل البيانات"), FloatingMessage::Kind::Error);
    }
    // Must be cleared before retranslate; otherwise that call would skip showBody and the body
    // would stay on the loading page. It is reached after a failed read too, since the handler
    // above does not leave the method.
    m_loading = false;
    retranslate();
}

// Works on the periods already loaded. The key is not checked: one without a chip leaves no chip
// highlighted, and the list shows whatever periods have that status.
void PreviousFinancialPeriodsPage::setFilter(const QString &key)
{
    m_filter = key;
    showBody();
}

// Brings the chips and the body in line with m_filter, m_loading and m_periods. It rebuilds
// everything on each call, so whoever changes one of these three has to call it afterwards.
void PreviousFinancialPeriodsPage::showBody()
{
    for (QPushButton *chip : m_chips) {
        const bool selected = chip->property("filterKey").toString() == m_filter;
        // The position in m_chips equals the position in the filter table, which is what
        // periodChipIcon expects.
        const int index = int(std::find(m_chips.begin(), m_chips.end(), chip) - m_chips.begin());
        const QColor fore = selected ? QColor(Qt::white) : Theme::shade(Swatch::Grey, 700);
        chip->setIcon(QIcon(periodChipIcon(index, fore)));
        chip->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1; border-radius: 16px;"
                                      " padding: 6px 14px; font-weight: bold; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 600)))
                     : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 16px;"
                                      " padding: 6px 14px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700)), Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
        chip->setChecked(selected);
    }
    // takeAt gives null once the layout is empty, which ends the loop. The layout owns its items
    // but not the widgets, so both are deleted; for the closing stretch item widget() is null and
    // deleting that does nothing. This comes before the early returns below, so no old card
    // outlives a load or an empty result.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_loading) {
        m_body->setCurrentIndex(PeriodsLoading);
        return;
    }
    const auto shown = filtered(m_periods, m_filter);
    if (shown.empty()) {
        m_emptyTitle->setText(emptyTitle());
        m_emptyLine->setText(emptyLine(m_filter));
        m_body->setCurrentIndex(PeriodsEmpty);
        return;
    }
    for (const FinancialPeriod &p : shown) {
        // The parent must be m_listHost itself, as cards() searches only its direct children.
        auto *card = new FinancialPeriodCard(p, m_app.currency(), m_listHost);
        connect(card, &FinancialPeriodCard::clicked, this, [this](const FinancialPeriod &period) { openDetails(period); });
        m_list->addWidget(card);
    }
    // Takes up the spare height below the last card, so a short list stays at the top instead of
    // spreading out. The stretch is removed with the cards on the next rebuild.
    m_list->addStretch(1);
    m_body->setCurrentIndex(PeriodsList);
}

// Resolves the closing user's text before the sheet is made and passes the page's own selection
// callback on to it. The sheet is already open when the pointer is returned.
FinancialPeriodDetailsSheet *PreviousFinancialPeriodsPage::openDetails(const FinancialPeriod &period)
{
    // The sheet outlives this page: choosing a period to close switches the tab behind it.
    auto *sheet = new FinancialPeriodDetailsSheet(period, closedByText(period), m_onPeriodSelected, window());
    sheet->open();
    return sheet;
}

// Gives the text for who closed the period, with a fallback at each step: empty when closedBy is
// missing or blank, the user's name when the lookup finds one, and otherwise the stored id. For
// closedBy u7 with no such user, or a user with an empty name, the result is u7.
QString PreviousFinancialPeriodsPage::closedByText(const FinancialPeriod &period) const
{
    if (!period.closedBy || period.closedBy->isEmpty())
        return {};
    const std::optional<User> user = m_app.databaseService().rows().users().byId(*period.closedBy);
    return user && !user->name.isEmpty() ? user->name : *period.closedBy;
}
