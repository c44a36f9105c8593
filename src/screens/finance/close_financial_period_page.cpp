#include "screens/finance/close_financial_period_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/close_period_confirm_dialog.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/financial_period_parts.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/list_filters.h"
#include "services/store_reader.h"
#include "utils/double_actions.h"
#include "widgets/button_spinner.h"
#include "widgets/currency_label.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

using Theme::Swatch;

namespace {

enum ClosePageStack { CloseStackLoading, CloseStackChooser, CloseStackComputing, CloseStackReady };

const QColor kCloseGreen(0x059669);
const QColor kCloseRed(0xDC2626);

enum ClosingBalanceRole { ClosingBalanceNumber = Qt::UserRole, ClosingBalanceAmount };

// One row of the balance list: a dot, the account's name over its number, the amount
// with the currency symbol at the row's end, in green for zero or more and red below.
class ClosingBalanceDelegate : public QStyledItemDelegate
{
public:
    ClosingBalanceDelegate(const QByteArray &currency, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_green(CurrencyLabel::pixmap(currency, kCloseGreen, 14))
        , m_red(CurrencyLabel::pixmap(currency, kCloseRed, 14))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {200, 48}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const double amount = index.data(ClosingBalanceAmount).toDouble();
        const QColor colour = amount >= 0 ? kCloseGreen : kCloseRed;
        const Qt::LayoutDirection dir = option.direction;
        const QRect r = option.rect.adjusted(12, 0, -12, 0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QColor(0xE5E7EB));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRect dot = QStyle::alignedRect(dir, Qt::AlignLeft | Qt::AlignVCenter, QSize(10, 10), r);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawEllipse(dot);

        QFont amountFont = option.font;
        amountFont.setBold(true);
        const QString amountText = DoubleActions::formatCurrency(amount);
        const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amountText) + 4;
        const QPixmap &symbol = amount >= 0 ? m_green : m_red;
        const int symbolWidth = 16;
        const QRect trailing = QStyle::alignedRect(dir, Qt::AlignRight | Qt::AlignVCenter,
                                                   QSize(amountWidth + symbolWidth + 4, r.height()), r);
        // Amount then symbol, in reading order.
        const QRect amountRect = QStyle::alignedRect(dir, Qt::AlignLeft | Qt::AlignVCenter,
                                                     QSize(amountWidth, r.height()), trailing);
        const QRect symbolRect = QStyle::alignedRect(dir, Qt::AlignRight | Qt::AlignVCenter, QSize(14, 14), trailing);
        painter->setFont(amountFont);
        painter->setPen(colour);
        painter->drawText(amountRect, Qt::AlignCenter, amountText);
        painter->drawPixmap(symbolRect, symbol);

        const int textStart = 22;
        QRect text = r.adjusted(dir == Qt::LeftToRight ? textStart : trailing.width() + 8, 4,
                                dir == Qt::LeftToRight ? -(trailing.width() + 8) : -textStart, -4);
        QFont nameFont = option.font;
        nameFont.setWeight(QFont::DemiBold);
        painter->setFont(nameFont);
        painter->setPen(QColor(0x1F2937));
        const int half = text.height() / 2;
        // The painter mirrors a plain left alignment in right to left.
        const Qt::Alignment lead = Qt::AlignLeft | Qt::AlignVCenter;
        painter->drawText(QRect(text.left(), text.top(), text.width(), half), lead,
                          QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            text.width()));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(QColor(0x6B7280));
        painter->drawText(QRect(text.left(), text.top() + half, text.width(), text.height() - half), lead,
                          S::t("No: ", "رقم الحساب: ") + index.data(ClosingBalanceNumber).toString());
        painter->restore();
    }

private:
    QPixmap m_green;
    QPixmap m_red;
};

QLabel *closeSectionTitle(const QString &text, const char *name)
{
    auto *label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    FinancialPeriodParts::alignLeading(label);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    return label;
}

QFrame *closeCard(const char *name)
{
    auto *frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
                             .arg(QString::fromLatin1(name), Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    return frame;
}

QString yearEndBadgeCss()
{
    return QStringLiteral("QLabel { background: #F3E8FF; color: #7E22CE; border: 1px solid #C084FC; border-radius: 10px;"
                          " padding: 2px 10px; font-size: 12px; font-weight: bold; }");
}

// A card of the chooser: one open period.
class OpenPeriodCard : public QFrame
{
public:
    OpenPeriodCard(const FinancialPeriod &period, std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("openPeriodCard"));
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("QFrame#openPeriodCard { background: white; border: 1px solid %1; border-radius: 12px; }"
                                     "QFrame#openPeriodCard:hover { border-color: %2; }")
                          .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)), Theme::cssColor(Theme::shade(Swatch::Blue, 300))));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        auto *texts = new QVBoxLayout;
        auto *name = new QLabel(period.periodName);
        name->setObjectName(QStringLiteral("openPeriodName"));
        FinancialPeriodParts::alignLeading(name);
        name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; border: none;"));
        auto *dates = new QLabel(FinancialPeriodParts::spanText(period));
        FinancialPeriodParts::alignLeading(dates);
        dates->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        texts->addWidget(name);
        texts->addWidget(dates);
        row->addLayout(texts, 1);
        if (period.isYearEnd) {
            auto *badge = new QLabel(S::t("Year End", "نهاية السنة"));
            badge->setObjectName(QStringLiteral("openPeriodYearEnd"));
            badge->setStyleSheet(yearEndBadgeCss());
            row->addWidget(badge, 0, Qt::AlignVCenter);
        }
        auto *chip = new QLabel(S::t("OPEN", "مفتوح"));
        chip->setObjectName(QStringLiteral("openPeriodChip"));
        chip->setStyleSheet(QStringLiteral("QLabel { background: #D1FAE5; color: #047857; border: 1px solid #10B981;"
                                           " border-radius: 10px; padding: 2px 10px; font-size: 12px; font-weight: bold; }"));
        row->addWidget(chip, 0, Qt::AlignVCenter);
        auto *arrow = new QLabel;
        arrow->setPixmap(ShellIcons::pixmap(ShellIcon::ArrowForward, Theme::shade(Swatch::Grey, 500), 20, false,
                                            QGuiApplication::layoutDirection()));
        row->addWidget(arrow);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

CloseFinancialPeriodPage::CloseFinancialPeriodPage(AppProvider &app, std::optional<FinancialPeriod> selectedPeriod,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_period(std::move(selectedPeriod))
    , m_stack(new QStackedWidget)
    , m_loadingText(new QLabel)
    , m_computingText(new QLabel)
{
    setObjectName(QStringLiteral("closePeriodPage"));
    // Opened with a period the page computes first, without one it reads the open periods.
    m_periodsLoading = !m_period;
    m_balancesLoading = m_period.has_value();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto waiting = [&](QLabel *text, const char *name) {
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->addStretch(1);
        l->addWidget(new Spinner(Theme::primary, 36), 0, Qt::AlignHCenter);
        text->setObjectName(QString::fromLatin1(name));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        l->addWidget(text, 0, Qt::AlignHCenter);
        l->addStretch(1);
        return box;
    };
    m_stack->addWidget(waiting(m_loadingText, "closeLoadingText"));
    m_stack->addWidget(new QWidget);
    m_stack->addWidget(waiting(m_computingText, "closeComputingText"));
    m_stack->addWidget(new QWidget);
    layout->addWidget(m_stack);
    m_stack->setCurrentIndex(m_period ? CloseStackComputing : CloseStackLoading);
    connect(&app, &AppProvider::localeChanged, this, &CloseFinancialPeriodPage::retranslate);
    retranslate();
}

CloseFinancialPeriodPage::State CloseFinancialPeriodPage::state() const
{
    if (!m_period)
        return m_periodsLoading ? State::LoadingPeriods : State::Choosing;
    return m_balancesLoading ? State::Computing : State::Ready;
}

void CloseFinancialPeriodPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QTimer::singleShot(0, this, [this] {
        if (m_period)
            computeBalances();
        else
            loadOpenPeriods();
    });
}

void CloseFinancialPeriodPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CloseFinancialPeriodPage::retranslate()
{
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    m_computingText->setText(S::t("Calculating account balances...", "جارٍ حساب أرصدة الحسابات..."));
    if (m_chooser && m_stack->currentWidget() == m_chooser)
        showChooser();
    if (m_ready && m_stack->currentWidget() == m_ready)
        showReady();
}

// ---- choosing ----

void CloseFinancialPeriodPage::loadOpenPeriods()
{
    m_periodsLoading = true;
    m_balancesLoading = false;
    m_stack->setCurrentIndex(CloseStackLoading);
    try {
        m_openPeriods = m_app.databaseService().financialPeriodHelper().findFinancialPeriods(Filters::openPeriods());
    } catch (const std::exception &) {
        FloatingMessage::show(this, S::t("Error loading data", "خطأ في تحميل البيانات"), FloatingMessage::Kind::Error);
    }
    m_periodsLoading = false;
    showChooser();
}

void CloseFinancialPeriodPage::showChooser()
{
    auto *chooser = new QWidget;
    chooser->setObjectName(QStringLiteral("closeChooser"));
    auto *layout = new QVBoxLayout(chooser);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    if (m_openPeriods.empty()) {
        layout->addStretch(1);
        auto *picture = new QLabel;
        picture->setPixmap(LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Swatch::Grey, 400), 72));
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        auto *text = new QLabel(S::t("No Open Periods Found", "لم يتم العثور على فترات مفتوحة"));
        text->setObjectName(QStringLiteral("closeNoOpenPeriods"));
        text->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        layout->addWidget(text, 0, Qt::AlignHCenter);
        auto *refresh = new QPushButton(S::t("Refresh", "تحديث"));
        refresh->setObjectName(QStringLiteral("closeRefresh"));
        refresh->setCursor(Qt::PointingHandCursor);
        refresh->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                              " padding: 8px 20px; font-weight: bold; }")
                                   .arg(Theme::cssColor(Theme::primary)));
        connect(refresh, &QPushButton::clicked, this, &CloseFinancialPeriodPage::loadOpenPeriods);
        layout->addWidget(refresh, 0, Qt::AlignHCenter);
        layout->addStretch(1);
    } else {
        auto *header = new QHBoxLayout;
        auto *title = new QLabel(S::t("Select Period to Close", "اختر الفترة لإغلاقها"));
        title->setObjectName(QStringLiteral("closeChooserTitle"));
        title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
        auto *refresh = new QPushButton;
        refresh->setObjectName(QStringLiteral("closeRefresh"));
        refresh->setToolTip(S::t("Refresh", "تحديث"));
        refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        refresh->setFlat(true);
        connect(refresh, &QPushButton::clicked, this, &CloseFinancialPeriodPage::loadOpenPeriods);
        header->addWidget(title, 1);
        header->addWidget(refresh);
        layout->addLayout(header);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *host = new QWidget;
        auto *list = new QVBoxLayout(host);
        list->setContentsMargins(0, 0, 6, 0);
        list->setSpacing(10);
        for (const FinancialPeriod &p : m_openPeriods)
            list->addWidget(new OpenPeriodCard(p, [this, p] { choosePeriod(p); }));
        list->addStretch(1);
        scroll->setWidget(host);
        layout->addWidget(scroll, 1);
    }
    if (m_chooser) {
        m_stack->removeWidget(m_chooser);
        m_chooser->deleteLater();
    } else {
        QWidget *placeholder = m_stack->widget(CloseStackChooser);
        m_stack->removeWidget(placeholder);
        delete placeholder;
    }
    m_chooser = chooser;
    m_stack->insertWidget(CloseStackChooser, m_chooser);
    m_stack->setCurrentWidget(m_chooser);
}

void CloseFinancialPeriodPage::choosePeriod(const FinancialPeriod &period)
{
    if (m_period)
        return;
    m_period = period;
    m_balancesLoading = true;
    QTimer::singleShot(0, this, &CloseFinancialPeriodPage::computeBalances);
    m_stack->setCurrentIndex(CloseStackComputing);
}

// ---- computing ----

void CloseFinancialPeriodPage::computeBalances()
{
    if (!m_period)
        return;
    m_balancesLoading = true;
    m_messages.clear();
    m_stack->setCurrentIndex(CloseStackComputing);
    // The figures the close will store (every account's balance over all the vouchers up
    // to the period's end, the period's own revenue and expenses): a long read, made by the
    // store reader from a copy of the chart.
    using Figures = FinancialPeriodHelper::ClosingFigures;
    std::vector<Account> chart = m_app.databaseService().accounts();
    const QDateTime start = m_period->startDate;
    const QDateTime end = m_period->endDate;
    m_app.storeReader().run<Figures>(
        this,
        [chart = std::move(chart), start, end](Database &db) {
            return FinancialPeriodHelper::closingFiguresOf(db, chart, start, end);
        },
        [this](Figures figures) { computed(figures); },
        [this](const QString &message) { computeFailed(message); });
}

void CloseFinancialPeriodPage::computed(const FinancialPeriodHelper::ClosingFigures &figures)
{
    try {
        m_balances = figures.balances;
        m_assets = figures.assets;
        m_liabilities = figures.liabilities;
        m_equity = figures.equity;
        m_revenue = figures.revenue;
        m_expenses = figures.expenses;
        m_netIncome = figures.netIncome;
        m_yearEnd = m_period->endDate.date().month() == 12;
        m_messages = m_app.databaseService().financialPeriodHelper().validatePeriodForClosing(*m_period);
    } catch (const std::exception &e) {
        computeFailed(QString::fromUtf8(e.what()));
        return;
    }
    m_balancesLoading = false;
    showReady();
}

void CloseFinancialPeriodPage::computeFailed(const QString &message)
{
    m_balancesLoading = false;
    m_messages << S::t("Error calculating balances: ", "خطأ في حساب الأرصدة: ") + message;
    showReady();
}

std::vector<std::pair<QString, double>> CloseFinancialPeriodPage::listedBalances() const
{
    std::vector<std::pair<QString, double>> rows;
    for (const auto &[number, amount] : m_balances) {
        if (BalanceEngine::toCents(amount) != 0)
            rows.emplace_back(number, amount);
    }
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return rows;
}

// ---- the period's column ----

void CloseFinancialPeriodPage::showReady()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("closeReady"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("closeColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    layout->addWidget(buildChecks());
    layout->addWidget(buildSummary());
    layout->addWidget(buildBalanceList());
    layout->addWidget(buildOptions());
    layout->addStretch(1);
    scroll->setWidget(column);
    // The buttons stay under the column, which scrolls.
    auto *ready = new QWidget;
    auto *readyLayout = new QVBoxLayout(ready);
    readyLayout->setContentsMargins(0, 0, 0, 0);
    readyLayout->setSpacing(0);
    readyLayout->addWidget(scroll, 1);
    QWidget *buttons = buildButtons();
    buttons->layout()->setContentsMargins(16, 8, 16, 12);
    readyLayout->addWidget(buttons);

    if (m_ready) {
        m_stack->removeWidget(m_ready);
        m_ready->deleteLater();
    } else {
        QWidget *placeholder = m_stack->widget(CloseStackReady);
        m_stack->removeWidget(placeholder);
        delete placeholder;
    }
    m_ready = ready;
    m_stack->insertWidget(CloseStackReady, m_ready);
    m_stack->setCurrentWidget(m_ready);
    updateButtons();
}

QWidget *CloseFinancialPeriodPage::buildHeader()
{
    auto *card = closeCard("closeHeader");
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    auto *icon = new QLabel;
    icon->setPixmap(FinancialPeriodParts::symbol(FinancialPeriodParts::StatusSymbol::Lock, kCloseRed, 32));
    icon->setStyleSheet(QStringLiteral("border: none;"));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(S::t("Close Financial Period", "إغلاق الفترة المالية"));
    title->setObjectName(QStringLiteral("closeTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 19px; font-weight: bold; border: none;"));
    auto *name = new QLabel(m_period->periodName);
    FinancialPeriodParts::alignLeading(name);
    name->setObjectName(QStringLiteral("closePeriodName"));
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; border: none; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Blue, 700))));
    auto *dates = new QLabel(FinancialPeriodParts::spanText(*m_period));
    FinancialPeriodParts::alignLeading(dates);
    dates->setObjectName(QStringLiteral("closePeriodDates"));
    dates->setStyleSheet(QStringLiteral("border: none; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    texts->addWidget(title);
    texts->addWidget(name);
    texts->addWidget(dates);
    row->addLayout(texts, 1);
    auto *badge = new QLabel(S::t("Year End", "نهاية السنة"));
    badge->setObjectName(QStringLiteral("closeYearEndBadge"));
    badge->setStyleSheet(yearEndBadgeCss());
    badge->setVisible(m_yearEnd);
    row->addWidget(badge, 0, Qt::AlignTop);
    return card;
}

QWidget *CloseFinancialPeriodPage::buildChecks()
{
    const bool ready = m_messages.isEmpty();
    auto *panel = new QFrame;
    panel->setObjectName(ready ? QStringLiteral("closeReadyPanel") : QStringLiteral("closeErrorsPanel"));
    panel->setStyleSheet(ready ? QStringLiteral("QFrame { background: #ECFDF5; border: 1px solid #10B981; border-radius: 10px; }")
                               : QStringLiteral("QFrame { background: #FEF2F2; border: 1px solid #F87171; border-radius: 10px; }"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 10, 14, 10);
    if (ready) {
        auto *text = new QLabel(S::t("Period is ready to be closed", "الفترة جاهزة للإغلاق"));
        FinancialPeriodParts::alignLeading(text);
        text->setObjectName(QStringLiteral("closeReadyText"));
        text->setStyleSheet(QStringLiteral("color: #047857; font-weight: bold; border: none;"));
        layout->addWidget(text);
    } else {
        auto *title = new QLabel(S::t("Validation Errors", "لا يمكن إغلاق الفترة"));
        FinancialPeriodParts::alignLeading(title);
        title->setStyleSheet(QStringLiteral("color: #B91C1C; font-weight: bold; border: none;"));
        layout->addWidget(title);
        for (const QString &message : m_messages) {
            auto *line = new QLabel(QStringLiteral("• ") + message);
            FinancialPeriodParts::alignLeading(line);
            line->setObjectName(QStringLiteral("closeValidationMessage"));
            line->setWordWrap(true);
            line->setTextFormat(Qt::PlainText);
            line->setStyleSheet(QStringLiteral("color: #B91C1C; border: none;"));
            layout->addWidget(line);
        }
    }
    return panel;
}

QWidget *CloseFinancialPeriodPage::buildSummary()
{
    auto *card = closeCard("closeSummary");
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(closeSectionTitle(S::t("Financial Summary", "الملخص المالي"), "closeSummaryTitle"));
    const QByteArray &currency = m_app.currency();
    auto tile = [&](const QString &label, const char *name, double amount, const QColor &colour, const QPixmap &icon) {
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("closeTile"));
        box->setStyleSheet(QStringLiteral("QFrame#closeTile { background: rgba(%1, %2, %3, 20); border-radius: 8px; border: none; }")
                               .arg(colour.red())
                               .arg(colour.green())
                               .arg(colour.blue()));
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 8, 12, 8);
        auto *top = new QHBoxLayout;
        if (!icon.isNull()) {
            auto *i = new QLabel;
            i->setPixmap(icon);
            top->addWidget(i);
        }
        auto *t = new QLabel(label);
        t->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        top->addWidget(t);
        top->addStretch(1);
        l->addLayout(top);
        l->addWidget(FinancialPeriodParts::amountWithSymbol(currency, QString::fromLatin1(name), amount, colour, 16, true),
                     0, Qt::AlignLeading);
        return box;
    };
    auto *first = new QHBoxLayout;
    first->addWidget(tile(S::t("Revenue", "الإيرادات"), "closeRevenue", m_revenue, kCloseGreen,
                          ShellIcons::pixmap(ShellIcon::TrendingUp, kCloseGreen, 18)));
    first->addWidget(tile(S::t("Expenses", "المصروفات"), "closeExpenses", m_expenses, kCloseRed,
                          FinanceIcons::pixmap(FinanceIcon::TrendingDown, kCloseRed, 18)));
    layout->addLayout(first);

    const QColor netColour = FinancialPeriodParts::amountColour(m_netIncome);
    auto *band = new QFrame;
    band->setObjectName(QStringLiteral("closeNetBand"));
    band->setStyleSheet(QStringLiteral("QFrame#closeNetBand { background: rgba(%1, %2, %3, 30); border-radius: 8px; border: none; }")
                            .arg(netColour.red())
                            .arg(netColour.green())
                            .arg(netColour.blue()));
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 8, 12, 8);
    auto *arrow = new QLabel;
    arrow->setObjectName(m_netIncome >= 0 ? QStringLiteral("closeNetUp") : QStringLiteral("closeNetDown"));
    arrow->setPixmap(FinancialPeriodParts::arrow(m_netIncome >= 0, netColour, 18));
    auto *netLabel = new QLabel(S::t("Net Income", "صافي الدخل") + QStringLiteral(": "));
    netLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15px;").arg(netColour.name()));
    bandRow->addStretch(1);
    bandRow->addWidget(arrow);
    bandRow->addWidget(netLabel);
    bandRow->addWidget(FinancialPeriodParts::amountWithSymbol(currency, QStringLiteral("closeNetIncome"), m_netIncome,
                                                              netColour, 16, true));
    bandRow->addStretch(1);
    layout->addWidget(band);

    auto *second = new QHBoxLayout;
    const QColor blue = Theme::shade(Swatch::Blue, 700);
    second->addWidget(tile(S::t("Assets", "الأصول"), "closeAssets", m_assets, blue, {}));
    second->addWidget(tile(S::t("Liabilities", "الالتزامات"), "closeLiabilities", m_liabilities,
                           Theme::shade(Swatch::Orange, 800), {}));
    second->addWidget(tile(S::t("Equity", "حقوق الملكية"), "closeEquity", m_equity, Theme::shade(Swatch::Indigo, 700), {}));
    layout->addLayout(second);
    return card;
}

QWidget *CloseFinancialPeriodPage::buildBalanceList()
{
    auto *card = closeCard("closeBalances");
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 10, 16, 10);
    auto *toggle = new QPushButton;
    toggle->setObjectName(QStringLiteral("closeBalancesToggle"));
    toggle->setFlat(true);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setText(S::t("Account Balances", "أرصدة الحسابات"));
    toggle->setIcon(LineIcons::icon(LineIcon::ExpandMore, Theme::shade(Swatch::Grey, 700), 20));
    toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 16px; font-weight: bold; text-align: left; }"));
    toggle->setLayoutDirection(layoutDirection());
    layout->addWidget(toggle);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("closeBalanceList"));
    list->setItemDelegate(new ClosingBalanceDelegate(m_app.currency(), list));
    list->setMaximumHeight(300);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setUniformItemSizes(true);
    const DatabaseService &service = m_app.databaseService();
    for (const auto &[number, amount] : listedBalances()) {
        const Account *account = service.accountByNo(number);
        auto *item = new QListWidgetItem(account ? account->name : S::t("Account ", "الحساب ") + number);
        item->setData(ClosingBalanceNumber, number);
        item->setData(ClosingBalanceAmount, amount);
        list->addItem(item);
    }
    list->setVisible(m_balancesOpen);
    layout->addWidget(list);
    connect(toggle, &QPushButton::clicked, this, [this, list] {
        m_balancesOpen = !m_balancesOpen;
        list->setVisible(m_balancesOpen);
    });
    return card;
}

QWidget *CloseFinancialPeriodPage::buildOptions()
{
    auto *card = closeCard("closeOptions");
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    layout->addWidget(closeSectionTitle(S::t("Closing Options", "خيارات الإغلاق"), "closeOptionsTitle"));
    auto option = [&](const QString &text, const QString &line, const char *name, bool checked) {
        auto *box = new QCheckBox(text);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(checked);
        box->setStyleSheet(QStringLiteral("QCheckBox { font-weight: 600; border: none; }"));
        layout->addWidget(box);
        auto *hint = new QLabel(line);
        hint->setObjectName(QString::fromLatin1(name) + QStringLiteral("Hint"));
        FinancialPeriodParts::alignLeading(hint);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; border: none; margin-left: 24px; margin-right: 24px;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        layout->addWidget(hint);
        return box;
    };
    QCheckBox *next = option(S::t("Create Next Financial Period", "إنشاء الفترة المالية التالية"),
                             S::t("Automatically create the next period with current closing balances as opening balances",
                                  "تُنشأ الفترة التالية تلقائياً وأرصدة الإغلاق الحالية أرصدتها الافتتاحية"),
                             "closeCreateNext", m_createNext);
    QCheckBox *yearEnd = option(S::t("Mark as Year End", "تحديد كنهاية السنة"),
                                S::t("Mark this period as a year-end closing period", "تُحدَّد هذه الفترة فترةَ إغلاق لنهاية السنة"),
                                "closeMarkYearEnd", m_yearEnd);
    connect(next, &QCheckBox::toggled, this, [this](bool on) { m_createNext = on; });
    connect(yearEnd, &QCheckBox::toggled, this, [this](bool on) {
        m_yearEnd = on;
        if (m_ready) {
            if (auto *badge = m_ready->findChild<QLabel *>(QStringLiteral("closeYearEndBadge")))
                badge->setVisible(on);
        }
    });
    auto *notesLabel = new QLabel(S::t("Closing Notes (Optional)", "ملاحظات الإغلاق (اختياري)"));
    notesLabel->setObjectName(QStringLiteral("closeNotesLabel"));
    FinancialPeriodParts::alignLeading(notesLabel);
    notesLabel->setStyleSheet(QStringLiteral("font-weight: 600; border: none; margin-top: 6px;"));
    layout->addWidget(notesLabel);
    auto *notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("closeNotes"));
    notes->setPlaceholderText(S::t("Add any notes about this period closing...", "أضف أي ملاحظات عن إغلاق هذه الفترة..."));
    notes->setPlainText(m_notes);
    notes->setFixedHeight(QFontMetrics(notes->font()).lineSpacing() * 3 + 16);
    notes->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 4px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_notes = notes->toPlainText(); });
    layout->addWidget(notes);
    return card;
}

QWidget *CloseFinancialPeriodPage::buildButtons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_cancel = new QPushButton(S::t("Cancel", "إلغاء"));
    m_cancel->setObjectName(QStringLiteral("closeCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumHeight(44);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 8px;"
                                           " font-size: 15px; font-weight: 600; }"
                                           "QPushButton:disabled { color: %2; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)), Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    m_close = new QPushButton(S::t("Close Period", "إغلاق الفترة"));
    m_close->setObjectName(QStringLiteral("closePeriodButton"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setMinimumHeight(44);
    m_close->setStyleSheet(QStringLiteral("QPushButton { background: #DC2626; color: white; border: none; border-radius: 8px;"
                                          " font-size: 15px; font-weight: bold; }"
                                          "QPushButton:hover { background: #B91C1C; }"
                                          "QPushButton:disabled { background: #FCA5A5; }"));
    m_closeSpinner = new ButtonSpinner(m_close, m_close);
    layout->addWidget(m_cancel, 1);
    layout->addWidget(m_close, 2);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_closing)
            Q_EMIT closeRequested();
    });
    connect(m_close, &QPushButton::clicked, this, &CloseFinancialPeriodPage::confirmClose);
    return row;
}

void CloseFinancialPeriodPage::updateButtons()
{
    if (!m_close)
        return;
    m_cancel->setEnabled(!m_closing);
    m_close->setEnabled(m_messages.isEmpty() && !m_closing && !m_balancesLoading);
    if (m_closing) {
        m_close->setText(QString());
        m_closeSpinner->start();
    } else {
        m_closeSpinner->stop();
        m_close->setIcon(FinancialPeriodParts::symbol(FinancialPeriodParts::StatusSymbol::Lock, Qt::white, 18));
        m_close->setText(S::t("Close Period", "إغلاق الفترة"));
    }
}

// ---- closing ----

ClosePeriodConfirmDialog *CloseFinancialPeriodPage::confirmClose()
{
    if (!m_period || !m_messages.isEmpty() || m_closing || m_balancesLoading)
        return nullptr;
    auto *dialog = new ClosePeriodConfirmDialog(m_period->periodName, m_netIncome, m_createNext, m_yearEnd,
                                                m_app.currency(), window());
    connect(dialog, &OverlayDialog::closedWith, this, [this](std::optional<bool> value) {
        if (value && *value)
            startClose();
    });
    dialog->open();
    return dialog;
}

void CloseFinancialPeriodPage::startClose()
{
    if (!m_period || m_closing || !m_messages.isEmpty())
        return;
    m_closing = true;
    updateButtons();
    // The close runs at the next turn of the event loop, once the button shows its progress.
    QTimer::singleShot(0, this, &CloseFinancialPeriodPage::finishClose);
}

void CloseFinancialPeriodPage::finishClose()
{
    FinancialPeriodHelper::ClosingRequest request;
    request.periodId = m_period->id.value_or(QString());
    request.createNextPeriod = m_createNext;
    request.isYearEnd = m_yearEnd;
    request.notes = m_notes;
    try {
        m_app.databaseService().financialPeriodHelper().closePeriod(request);
    } catch (const std::exception &e) {
        qWarning("Error closing period: %s", e.what());
        m_closing = false;
        updateButtons();
        FloatingMessage::show(this, S::t("Error closing period", "خطأ في إغلاق الفترة"), FloatingMessage::Kind::Error);
        return;
    }
    FloatingMessage::show(window(),
                          S::t(QStringLiteral("Financial period \"%1\" has been closed successfully"),
                               QStringLiteral("تم إغلاق الفترة المالية \"%1\" بنجاح"))
                              .arg(m_period->periodName),
                          FloatingMessage::Kind::Success);
    Q_EMIT closeRequested();
}
