/*
 * Takes a period and one account, shows the account's details and has its statement written by a
 * background job, then previewed. refresh() derives the state of the widgets from the picker's
 * selection, the loaded accounts, the period and the job, so code that changes one of these calls
 * it afterwards. The first show schedules the account load; create() checks the form, copies its
 * inputs and starts the job, whose callbacks bring back a file or a reason for failure. A new
 * statement replaces the preview of the one before.
 */
#include "screens/reports/account_statement_report_screen.h"

#include "l10n/s.h"
#include "models/device.h"
#include "providers/app_provider.h"
#include "screens/reports/report_period_card.h"
#include "services/account_statement_report.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/list_filters.h"
#include "utils/double_actions.h"
#include "widgets/job_progress.h"
#include "widgets/currency_label.h"
#include "widgets/currency_symbol.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/entrance_effect.h"
#include "widgets/invoice_preview.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// The selector names one object, so the border does not spread to the labels inside, which are
// QFrames too. The name passed in must equal the frame's object name.
QString statementCardCss(const char *name)
{
    return QStringLiteral("QFrame#%1 { background: white; border-radius: 14px; border: 1px solid %2; }")
        .arg(QLatin1String(name), Theme::cssColor(Theme::shade(Swatch::Grey, 300)));
}

QString statementTitleCss()
{
    return QStringLiteral("font-size: 18px; font-weight: 700; color: %1; border: none;").arg(Theme::cssColor(Theme::primaryDark));
}

// An entry of the account picker: the number in a chip, the name over the stored
// balance (red, with the currency symbol) and the side's badge at the end.
void paintStatementAccount(QPainter &painter, const QRect &rect, const Account &account, const PickerEntryState &state)
{
    // Paired with the restore at the end, so the fonts, pen and render hint set here do not leak
    // into whatever is painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = state.direction == Qt::RightToLeft;
    // Rectangles are worked out as for left to right and mirrored only when painted. In an entry
    // from x 0 and 400 wide, a chip at x 12 and 50 wide stays there in English and lands at x 338
    // in Arabic.
    const auto place = [&](const QRect &r) { return QStyle::visualRect(state.direction, rect, r); };
    // The side is already chosen from the direction, so AlignAbsolute keeps Qt from swapping left
    // and right a second time.
    const Qt::Alignment leading = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);

    QColor fill = Qt::white;
    // The chosen state is tested first, so the chosen entry keeps its blue fill while the pointer
    // is over it.
    if (state.chosen)
        fill = Theme::shade(Swatch::Blue, 50);
    else if (state.hovered)
        fill = Theme::shade(Swatch::Grey, 100);
    QPainterPath card;
    card.addRoundedRect(rect.adjusted(2, 2, -2, -2), 8, 8);
    painter.fillPath(card, fill);

    QFont chipFont = painter.font();
    chipFont.setPixelSize(11);
    chipFont.setWeight(QFont::DemiBold);
    // The chip follows the width of the number, with 8 pixels spare on each side, and its right
    // edge decides where the name and balance begin.
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(account.accountNo) + 16;
    const QRect chip(rect.left() + 12, rect.top() + (rect.height() - 22) / 2, chipWidth, 22);
    QPainterPath chipPath;
    chipPath.addRoundedRect(place(chip), 6, 6);
    painter.fillPath(chipPath, Theme::shade(Swatch::Blue, 100));
    painter.setFont(chipFont);
    painter.setPen(Theme::primaryDark);
    painter.drawText(place(chip), Qt::AlignCenter, account.accountNo);

    const bool debit = AccountStatementReportScreen::showsDebitBadge(account);
    QFont badgeFont = chipFont;
    const QString badgeText = debit ? S::t("Debit", "مدين") : S::t("Credit", "دائن");
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badgeText) + 18;
    // Measured back from the far edge, so a wider word moves the badge's near edge inwards and
    // leaves less room for the name.
    const QRect badge(rect.right() - 12 - badgeWidth, rect.top() + (rect.height() - 22) / 2, badgeWidth, 22);
    QPainterPath badgePath;
    badgePath.addRoundedRect(place(badge), 11, 11);
    painter.fillPath(badgePath, debit ? Theme::shade(Swatch::Red, 600) : Theme::shade(Swatch::Green, 600));
    painter.setPen(Qt::white);
    painter.drawText(place(badge), Qt::AlignCenter, badgeText);

    const int textLeft = chip.right() + 12;
    // The name gets what the chip and badge leave. With an entry from 0 to 399, a chip 50 wide and
    // a badge 60 wide, the text starts at 73, the badge at 327, and 244 pixels remain; a longer
    // name is cut with an ellipsis.
    const int textWidth = badge.left() - 10 - textLeft;
    QFont nameFont = painter.font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(Theme::shade(Swatch::Grey, 900));
    painter.drawText(place(QRect(textLeft, rect.top() + 8, textWidth, rect.height() / 2 - 6)), leading | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(account.name, Qt::ElideRight, textWidth));

    // This copies the name's semi-bold font, so the weight has to be set back to normal as well as
    // the size.
    QFont amountFont = painter.font();
    amountFont.setPixelSize(12);
    amountFont.setWeight(QFont::Normal);
    painter.setFont(amountFont);
    const QColor red = Theme::shade(Swatch::Red, 700);
    painter.setPen(red);
    const QString amount = DoubleActions::formatCurrency(account.balance);
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    // The rectangle is exactly as wide as the amount, so the symbol can follow 4 pixels after it.
    // Both are mirrored, which puts the symbol to the left of the amount in a right-to-left entry.
    const QRect amountRect(textLeft, rect.top() + rect.height() / 2 + 2, amountWidth, rect.height() / 2 - 10);
    painter.drawText(place(amountRect), Qt::AlignCenter, amount);
    const QRect symbol(amountRect.right() + 4, amountRect.top() + (amountRect.height() - 12) / 2, 12, 12);
    CurrencySymbol::paint(painter, place(symbol), red);
    painter.restore();
}

} // namespace

AccountStatementReportScreen::AccountStatementReportScreen(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_content(new QWidget)
    , m_period(new ReportPeriodCard({"Report Dates", "تواريخ التقرير"}))
    , m_selectionTitle(new QLabel)
    , m_countChip(new QLabel)
    , m_picker(nullptr)
    , m_detailsCard(new QFrame)
    , m_detailName(new QLabel)
    , m_detailNumber(new QLabel)
    , m_balanceChip(new QFrame)
    , m_detailBalance(new QLabel)
    , m_balanceSymbol(nullptr)
    , m_detailInfo(new QLabel)
    , m_generate(new QPushButton)
    , m_progress(new JobProgress(Theme::primary))
{
    setObjectName(QStringLiteral("accountStatementReportScreen"));
    // refresh() dereferences m_picker, which is still null at this point, so the period must not
    // report a change before the picker is created below.
    connect(m_period, &ReportPeriodCard::changed, this, [this] { refresh(); });

    // The account selection card.
    auto *selection = new QFrame;
    selection->setObjectName(QStringLiteral("statementSelectionCard"));
    selection->setStyleSheet(statementCardCss("statementSelectionCard"));
    m_selectionTitle->setStyleSheet(statementTitleCss());
    m_countChip->setObjectName(QStringLiteral("statementAccountCount"));
    m_countChip->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: %1; background: %2; border: none;"
                                              " border-radius: 10px; padding: 3px 10px;")
                                   .arg(Theme::cssColor(Theme::primaryDark), Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    auto *titleRow = new QHBoxLayout;
    auto *titleIcon = new QLabel;
    titleIcon->setStyleSheet(QStringLiteral("border: none;"));
    titleIcon->setPixmap(LineIcons::pixmap(LineIcon::Search, Theme::primaryDark, 22));
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(m_selectionTitle, 1);
    titleRow->addWidget(m_countChip);
    // The four functions give the search, the shown text, the equality test and the painting of an
    // entry. Equality goes by name alone, so an account read again with a new balance still counts
    // as the same entry.
    m_picker = new SearchablePicker<Account>(
        [this](const QString &search) { return findAccounts(search); }, [](const Account &a) { return a.name; },
        [](const Account &a, const Account &b) { return a.name == b.name; }, &paintStatementAccount);
    m_picker->setObjectName(QStringLiteral("statementAccount"));
    m_picker->setCaption([] { return S::t("Account Statement", "كشف الحساب"); });
    m_picker->setHint([] { return S::t("Account Statement", "كشف الحساب"); });
    m_picker->setBandColour(Theme::primary);
    // A choice made in the picker goes through the same setAccount() as one made from code, so
    // both end in the same refresh.
    m_picker->setOnChanged([this](const std::optional<Account> &account) { setAccount(account); });
    auto *selectionLayout = new QVBoxLayout(selection);
    selectionLayout->setContentsMargins(20, 16, 20, 16);
    selectionLayout->setSpacing(12);
    selectionLayout->addLayout(titleRow);
    selectionLayout->addWidget(m_picker);

    // The chosen account's details.
    m_detailsCard->setObjectName(QStringLiteral("statementDetailsCard"));
    m_detailsCard->setStyleSheet(QStringLiteral("QFrame#statementDetailsCard { background: %1; border-radius: 14px;"
                                                " border: 1px solid %2; }")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Green, 50)),
                                          Theme::cssColor(Theme::shade(Swatch::Green, 200))));
    auto *detailIcon = new QLabel;
    detailIcon->setStyleSheet(QStringLiteral("border: none;"));
    detailIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Person, Theme::shade(Swatch::Green, 700), 36));
    m_detailName->setObjectName(QStringLiteral("statementAccountName"));
    m_detailInfo->setObjectName(QStringLiteral("statementAccountInfo"));
    m_detailName->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 700; color: %1; border: none;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Green, 800))));
    m_detailNumber->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; border: none;")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_detailInfo->setStyleSheet(m_detailNumber->styleSheet());
    m_detailInfo->setWordWrap(true);
    m_balanceChip->setObjectName(QStringLiteral("statementBalanceChip"));
    m_detailBalance->setObjectName(QStringLiteral("statementBalance"));
    m_detailBalance->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: white; border: none; background: transparent;"));
    m_balanceSymbol = CurrencyLabel::make(m_app.currency(), Qt::white, 14);
    m_balanceSymbol->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    auto *chipLayout = new QHBoxLayout(m_balanceChip);
    chipLayout->setContentsMargins(12, 6, 12, 6);
    chipLayout->setSpacing(4);
    // The amount and its symbol read left to right in both languages.
    m_balanceChip->setLayoutDirection(Qt::LeftToRight);
    chipLayout->addWidget(m_detailBalance);
    chipLayout->addWidget(m_balanceSymbol);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(m_detailName);
    names->addWidget(m_detailNumber);
    auto *detailTop = new QHBoxLayout;
    detailTop->setSpacing(12);
    detailTop->addWidget(detailIcon);
    detailTop->addLayout(names, 1);
    detailTop->addWidget(m_balanceChip, 0, Qt::AlignVCenter);
    auto *detailsLayout = new QVBoxLayout(m_detailsCard);
    detailsLayout->setContentsMargins(20, 14, 20, 14);
    detailsLayout->setSpacing(8);
    detailsLayout->addLayout(detailTop);
    detailsLayout->addWidget(m_detailInfo);
    // Starts hidden because no account is chosen yet; refresh() shows the card once there is one.
    m_detailsCard->hide();

    m_generate->setObjectName(QStringLiteral("statementGenerate"));
    m_generate->setFixedHeight(56);
    m_generate->setCursor(Qt::PointingHandCursor);
    m_generate->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 17px; font-weight: 700;"
                                             " border: none; border-radius: 12px; padding: 0 16px; }"
                                             " QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    // The lambda drops both the button's checked argument and the answer of create(), which
    // matters only to callers in code.
    connect(m_generate, &QPushButton::clicked, this, [this] { create(); });
    connect(m_progress, &JobProgress::cancelRequested, this, &AccountStatementReportScreen::cancel);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(8, 8, 8, 8);
    contentLayout->setSpacing(16);
    contentLayout->addWidget(m_period);
    contentLayout->addWidget(selection);
    contentLayout->addWidget(m_detailsCard);
    contentLayout->addWidget(m_generate);
    contentLayout->addWidget(m_progress);
    contentLayout->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    // Has to come last: it fills the texts and ends in refresh(), which uses the picker, the
    // details card, the button and the progress widget.
    retranslate();
}

AccountStatementReportScreen::~AccountStatementReportScreen()
{
    // The open preview goes with the page, and its file with it.
    delete m_preview.data();
}

bool AccountStatementReportScreen::showsDebitBadge(const Account &account)
{
    return account.balance < 0;
}

// Serves the picker's searches as well as the first load. The result is also kept in m_accounts,
// so the count chip follows the search: 3 matches show a count of 3, and no match hides the chip.
// The read runs on the calling thread.
std::vector<Account> AccountStatementReportScreen::findAccounts(const QString &search)
{
    m_accounts = m_app.databaseService().rows().accounts().find(Filters::subAccountsMatching(search));
    refresh();
    return m_accounts;
}

void AccountStatementReportScreen::loadData()
{
    // The returned list is dropped; what counts here is that m_accounts and the chip are brought
    // up to date.
    findAccounts(QString());
}

void AccountStatementReportScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, such as coming back to the page, neither replay the entrance nor read the
    // accounts again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    EntranceEffect::Motion motion;
    motion.durationMs = 600;
    motion.heightShare = 0.3;
    motion.opacity = 0;
    EntranceEffect::play(m_content, motion);
    QPointer<AccountStatementReportScreen> self(this);
    // The load waits for the event loop, so showEvent returns before the database is read on this
    // same thread.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadData();
    });
}

void AccountStatementReportScreen::setAccount(const std::optional<Account> &account)
{
    // Both the picker's change callback and outside code arrive here. Only a differing choice is
    // written back, so a change that the picker itself reports does not set it again and circle
    // between the two.
    if (account != m_picker->selected())
        m_picker->setSelected(account);
    refresh();
}

QString AccountStatementReportScreen::countChipText() const
{
    // isHidden() tells whether the chip itself was hidden, so the text is also given while the
    // page around it is not on screen; isVisible() would be false then.
    return m_countChip->isHidden() ? QString() : m_countChip->text();
}

QStringList AccountStatementReportScreen::details() const
{
    if (m_detailsCard->isHidden())
        return {};
    // The result has three lines for an account with neither phone nor tax number, and four
    // otherwise.
    QStringList lines{m_detailName->text(), m_detailNumber->text(), m_detailBalance->text()};
    if (!m_detailInfo->isHidden())
        lines.append(m_detailInfo->text());
    return lines;
}

bool AccountStatementReportScreen::create()
{
    const std::optional<Account> account = m_picker->selected();
    // check() stands first, so it runs on each call, even with no account chosen or a job under
    // way. The dates are dereferenced further down without another test, so a passed check must
    // mean that both are set.
    if (!m_period->check() || !account || m_job.running())
        return false;
    // Both are dereferenced below, so a missing one ends the attempt here with a message, before
    // the earlier preview is removed.
    if (!m_app.device() || !m_app.user()) {
        InvoicePreview::failed(this, QStringLiteral("No device record or signed-in user"));
        return false;
    }
    // The statement before goes now, and its file with it.
    delete m_preview.data();
    // The device, the user's name and the dates are copied now, because the writer runs off the
    // interface thread and must not read widgets or the application's current state there.
    const Device device = *m_app.device();
    const QString userName = m_app.user()->name;
    const QDate first = *m_period->start();
    const QDate last = *m_period->end();
    // The first function does the writing and captures only copies, not the page. The other two
    // receive the finished file or the reason for failure and do use the page, to open the preview
    // or the message and to refresh the form.
    m_job.start(
        m_app, this,
        [device, account, first, last, userName](const StoreRows &rows, const QString &path, JobToken &job, PdfParts &) {
            return AccountStatementReport::write(rows, device, *account, first, last, userName, path, &job);
        },
        [this](const QString &file) {
            // The guarded pointer turns null when the viewer is destroyed, so deleting it later,
            // in create() or the destructor, does nothing if the viewer has already gone.
            m_preview = InvoicePreview::present(m_app, this, file);
            refresh();
        },
        [this](const QString &reason) {
            InvoicePreview::failed(this, reason);
            refresh();
        });
    // Called after the start so that the running job is seen and the progress takes the button's
    // place; the callbacks refresh again to swap them back.
    refresh();
    return true;
}

void AccountStatementReportScreen::cancel()
{
    m_job.cancel();
    // The job is asked again after the cancel, so the button returns once running() answers false.
    refresh();
}

void AccountStatementReportScreen::retranslate()
{
    m_progress->retranslate();
    m_period->retranslate();
    m_selectionTitle->setText(S::t("Account Selection", "اختيار الحساب"));
    m_picker->retranslate();
    // The count, the details and the button's text depend on the state as well as the language, so
    // they are rebuilt here instead of being translated one by one.
    refresh();
}

// Reads the current state and writes only to widgets, so repeated calls are harmless. It must not
// change the selection or the period, since both report changes back to this method.
void AccountStatementReportScreen::refresh()
{
    m_countChip->setVisible(!m_accounts.empty());
    m_countChip->setText(S::t(QStringLiteral("%1 Accounts"), QStringLiteral("عدد الحسابات: %1")).arg(m_accounts.size()));

    const std::optional<Account> &account = m_picker->selected();
    m_detailsCard->setVisible(account.has_value());
    // Without an account the labels keep their former texts, but the card around them is hidden
    // and details() returns nothing for a hidden card.
    if (account) {
        m_detailName->setText(account->name);
        m_detailNumber->setText(S::t("Account No", "رقم الحساب") + QStringLiteral(": ") + account->accountNo);
        m_detailBalance->setText(DoubleActions::formatCurrency(account->balance));
        // Uses the same test as the picker's badge, so the two colours agree: a balance of -25
        // gives red, while 0 and 25 give green.
        const QColor chip = showsDebitBadge(*account) ? Theme::shade(Swatch::Red, 600) : Theme::shade(Swatch::Green, 600);
        m_balanceChip->setStyleSheet(QStringLiteral("QFrame#statementBalanceChip { background: %1; border: none; border-radius: 10px; }")
                                         .arg(Theme::cssColor(chip)));
        QStringList info;
        // A missing value and an empty one are treated alike, so neither leaves a bare caption in
        // the line.
        const QString phone = account->phone.value_or(QString());
        const QString taxNo = account->taxNo.value_or(QString());
        if (!phone.isEmpty())
            info << S::t("Phone: ", "الهاتف: ") + phone;
        if (!taxNo.isEmpty())
            info << S::t("Tax No: ", "الرقم الضريبي: ") + taxNo;
        m_detailInfo->setText(info.join(QStringLiteral("    ")));
        // A Latin name or number still starts at the card's leading side.
        for (QLabel *label : {m_detailName, m_detailNumber, m_detailInfo})
            ListRowParts::alignLeading(label);
        // With neither phone nor tax number the line is hidden, so it takes no space in the card,
        // and details() leaves it out.
        m_detailInfo->setVisible(!info.isEmpty());
    }

    const bool generating = m_job.running();
    const bool complete = m_period->isComplete();
    // While the statement is written its progress stands in the button's place.
    m_generate->setVisible(!generating);
    // Stands before the early return, so the progress widget is given the job's token both while a
    // job runs and after it has ended.
    m_progress->follow(m_job.token());
    // The button is hidden during the job, so its text and icon can wait; the refresh at the job's
    // end sets them for the language and choice of that moment.
    if (generating)
        return;
    const QColor iconColour = Theme::shade(Swatch::Grey, 600);
    // The missing account is named before the missing dates. An account without a complete period
    // reads "Complete Configuration", while no account reads "Select Account First" even when the
    // period is complete. The enabled button is no substitute for the checks in create(), which
    // can also be called from code.
    if (account && complete) {
        m_generate->setEnabled(true);
        m_generate->setIcon(ShellIcons::icon(ShellIcon::ReceiptLong, Qt::white, 22));
        m_generate->setText(S::t("Generate Account Statement Report", "إنشاء تقرير كشف الحساب"));
    } else {
        m_generate->setEnabled(false);
        m_generate->setIcon(ShellIcons::icon(ShellIcon::Lock, iconColour, 22));
        m_generate->setText(account ? S::t("Complete Configuration", "إكمال الإعداد")
                                    : S::t("Select Account First", "اختر الحساب أولاً"));
    }
}
