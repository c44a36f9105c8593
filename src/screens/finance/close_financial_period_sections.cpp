// The sections of the closing page's period column: its header, the checks, the figures,
// the balance list, the closing options with the notes, and the buttons.
#include "screens/finance/close_financial_period_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/close_period_look.h"
#include "screens/finance/closing_balance_delegate.h"
#include "screens/finance/finance_icons.h"
#include "screens/finance/financial_period_parts.h"
#include "services/database_service.h"
#include "widgets/button_spinner.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

// Reads the name and dates straight from m_period, which must hold a period before this is called,
// as nothing here checks for an empty one. Texts and colours are fixed when the card is built; the
// year-end badge is the one part that buildOptions() changes afterwards.
QWidget *CloseFinancialPeriodPage::buildHeader()
{
    auto *card = ClosePeriodLook::card("closeHeader");
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    auto *icon = new QLabel;
    icon->setPixmap(FinancialPeriodParts::symbol(FinancialPeriodParts::StatusSymbol::Lock, ClosePeriodLook::kRed, 32));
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
    // The stretch of 1 gives the texts all the spare width, which pushes the badge to the far end
    // of the row.
    row->addLayout(texts, 1);
    auto *badge = new QLabel(S::t("Year End", "نهاية السنة"));
    badge->setObjectName(QStringLiteral("closeYearEndBadge"));
    badge->setStyleSheet(ClosePeriodLook::yearEndBadgeCss());
    // The badge is created even when the period is not a year end, just hidden: the "Mark as Year
    // End" box in buildOptions() looks it up by object name and shows or hides it, so leaving it
    // out here would give that box nothing to switch.
    badge->setVisible(m_yearEnd);
    row->addWidget(badge, 0, Qt::AlignTop);
    return card;
}

// Turns m_messages into one of two panels: an empty list means the period can be closed and gives
// the green panel with a single line, anything else gives the red panel with a line for each
// message. No check is run here, so the messages must be up to date before the panel is built. The
// object name differs between the two cases, which tells them apart from outside.
QWidget *CloseFinancialPeriodPage::buildChecks()
{
    const bool ready = m_messages.isEmpty();
    auto *panel = new QFrame;
    panel->setObjectName(ready ? QStringLiteral("closeReadyPanel") : QStringLiteral("closeErrorsPanel"));
    // The rule names the type QFrame, not the panel's object name, and QLabel derives from QFrame,
    // so it reaches the labels inside as well. That is why the labels below set "border: none";
    // without it each would be drawn with a frame of its own.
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
        // The lines share one object name, so a search by that name has to ask for all children to
        // get the whole list; asking for one child gives a single message.
        for (const QString &message : m_messages) {
            auto *line = new QLabel(QStringLiteral("• ") + message);
            FinancialPeriodParts::alignLeading(line);
            line->setObjectName(QStringLiteral("closeValidationMessage"));
            line->setWordWrap(true);
            // A label's default format guesses, and would render a message that looks like markup
            // as rich text. Plain text shows the message letter for letter.
            line->setTextFormat(Qt::PlainText);
            line->setStyleSheet(QStringLiteral("color: #B91C1C; border: none;"));
            layout->addWidget(line);
        }
    }
    return panel;
}

// Lays out the stored figures in three bands: revenue and expenses, then net income, then assets,
// liabilities and equity. The amounts are handed to the labels while the card is built, so figures
// that change later need a new card. Net income is taken from m_netIncome as it stands and is not
// worked out again from the two tiles above it.
QWidget *CloseFinancialPeriodPage::buildSummary()
{
    auto *card = ClosePeriodLook::card("closeSummary");
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(ClosePeriodLook::sectionTitle(S::t("Financial Summary", "الملخص المالي"), "closeSummaryTitle"));
    const QByteArray &currency = m_app.currency();
    // Builds one tile, with the given name going to the amount and not to the box. One colour
    // serves both the amount and the background, where it is thinned to an alpha of 20 out of 255:
    // the red 0xDC2626 becomes rgba(220, 38, 38, 20), about 8 percent.
    auto tile = [&](const QString &label, const char *name, double amount, const QColor &colour, const QPixmap &icon) {
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("closeTile"));
        // All tiles are called closeTile, and the rule is tied to that name so that the labels
        // inside, which are frames too, do not get a tinted box of their own.
        box->setStyleSheet(QStringLiteral("QFrame#closeTile { background: rgba(%1, %2, %3, 20); border-radius: 8px; border: none; }")
                               .arg(colour.red())
                               .arg(colour.green())
                               .arg(colour.blue()));
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(12, 8, 12, 8);
        auto *top = new QHBoxLayout;
        // The second row of tiles passes an empty pixmap; no label is added for it, so the caption
        // starts at the tile's edge with no gap before it.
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
    first->addWidget(tile(S::t("Revenue", "الإيرادات"), "closeRevenue", m_revenue, ClosePeriodLook::kGreen,
                          ShellIcons::pixmap(ShellIcon::TrendingUp, ClosePeriodLook::kGreen, 18)));
    first->addWidget(tile(S::t("Expenses", "المصروفات"), "closeExpenses", m_expenses, ClosePeriodLook::kRed,
                          FinanceIcons::pixmap(FinanceIcon::TrendingDown, ClosePeriodLook::kRed, 18)));
    layout->addLayout(first);

    // One colour, chosen from the net amount, is used for the band's tint, the arrow, the caption
    // and the amount, so the four cannot disagree.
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
    // Zero counts as a gain: a net income of 0.00 gives closeNetUp and -0.01 gives closeNetDown.
    // The arrow's picture on the next line uses the same test, and the two have to change
    // together.
    arrow->setObjectName(m_netIncome >= 0 ? QStringLiteral("closeNetUp") : QStringLiteral("closeNetDown"));
    arrow->setPixmap(FinancialPeriodParts::arrow(m_netIncome >= 0, netColour, 18));
    auto *netLabel = new QLabel(S::t("Net Income", "صافي الدخل") + QStringLiteral(": "));
    netLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15px;").arg(netColour.name()));
    // Equal stretches before and after the group keep the arrow, caption and amount together in
    // the middle of the band.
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

// Fills a folding list with the rows of listedBalances(), in the order that method gives them.
// Whether the list is open is kept in m_balancesOpen and not in the widget, so a card that is
// built again comes up as the user left it. The rows are a copy of the balances at the time of
// building.
QWidget *CloseFinancialPeriodPage::buildBalanceList()
{
    auto *card = ClosePeriodLook::card("closeBalances");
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
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it along with itself. The currency is fixed at this point, as the delegate draws its symbols
    // once in its constructor.
    list->setItemDelegate(new ClosingBalanceDelegate(m_app.currency(), list));
    // The delegate's rows are 48 pixels high, so six of them (288) fit under this limit, and from
    // the seventh on (336) the list scrolls on its own instead of stretching the page.
    list->setMaximumHeight(300);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Holds because the delegate's sizeHint() returns the same size for every row; the list may
    // then measure one row instead of all. A delegate with rows of varying height would need this
    // switched off.
    list->setUniformItemSizes(true);
    const DatabaseService &service = m_app.databaseService();
    for (const auto &[number, amount] : listedBalances()) {
        // A balance may carry a number for which the lookup finds no account. The row is kept,
        // with "Account" and the number in place of the name, so that the amount does not vanish
        // from the list.
        const Account *account = service.accountByNo(number);
        auto *item = new QListWidgetItem(account ? account->name : S::t("Account ", "الحساب ") + number);
        // Number and amount travel under the delegate's own roles, the amount as a raw double: the
        // delegate needs its sign to pick the colour and does the formatting itself.
        item->setData(ClosingBalanceDelegate::NumberRole, number);
        item->setData(ClosingBalanceDelegate::AmountRole, amount);
        list->addItem(item);
    }
    list->setVisible(m_balancesOpen);
    layout->addWidget(list);
    // The member is flipped first and the list then follows it. The list can be captured as a
    // plain pointer because it sits in the same card as the button that sends the signal.
    connect(toggle, &QPushButton::clicked, this, [this, list] {
        m_balancesOpen = !m_balancesOpen;
        list->setVisible(m_balancesOpen);
    });
    return card;
}

// The choices live in m_createNext, m_yearEnd and m_notes, not in the widgets: each control starts
// from its member and writes every change straight back. A card built anew therefore shows what
// was chosen before, and the widgets need not be asked for their values later.
QWidget *CloseFinancialPeriodPage::buildOptions()
{
    auto *card = ClosePeriodLook::card("closeOptions");
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    layout->addWidget(ClosePeriodLook::sectionTitle(S::t("Closing Options", "خيارات الإغلاق"), "closeOptionsTitle"));
    // Adds a checkbox with its explanation below and returns the box for connecting. The
    // explanation's object name is derived from the box's: closeCreateNext gets
    // closeCreateNextHint.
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
        // The 24 pixel margin is set on both sides, so the text is indented under its checkbox
        // whether the page reads from left to right or from right to left.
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
    // Both boxes are connected after option() has set their starting state, so that first
    // setChecked() does not run these handlers.
    connect(next, &QCheckBox::toggled, this, [this](bool on) { m_createNext = on; });
    connect(yearEnd, &QCheckBox::toggled, this, [this](bool on) {
        m_yearEnd = on;
        // The badge belongs to another section, the header, so it is looked up under m_ready,
        // which is null until the period column exists. The name must match the one given in
        // buildHeader(); if it does not, the lookup returns null and the badge silently stops
        // following the box.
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
    // Set before textChanged is connected, so restoring the stored notes is not treated as an
    // edit.
    notes->setPlainText(m_notes);
    // Room for three lines of text plus 16 pixels for padding and border: a line spacing of 17
    // gives 17 * 3 + 16 = 67. Longer notes scroll inside the field.
    notes->setFixedHeight(QFontMetrics(notes->font()).lineSpacing() * 3 + 16);
    notes->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 4px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_notes = notes->toPlainText(); });
    layout->addWidget(notes);
    return card;
}

// Unlike the other sections, this one stores its widgets in members, so that the page can reach
// the buttons and the spinner after they are built. Calling it again points m_cancel, m_close and
// m_closeSpinner at the new widgets, and the old ones can no longer be reached through them.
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
    // The stretches share the width one to two: in a row 312 pixels wide, 300 remain after the
    // spacing, about 100 for "Cancel" and 200 for "Close Period".
    layout->addWidget(m_cancel, 1);
    layout->addWidget(m_close, 2);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // While a close is running the click is dropped, so the workspace is not asked to go away
        // before the outcome is known.
        if (!m_closing)
            Q_EMIT closeRequested();
    });
    // The button leads to the confirmation, not to the close itself. The dialog that
    // confirmClose() returns is ignored by the connection.
    connect(m_close, &QPushButton::clicked, this, &CloseFinancialPeriodPage::confirmClose);
    return row;
}
