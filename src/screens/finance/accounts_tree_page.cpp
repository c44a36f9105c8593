/*
 * Draws the chart of accounts as nested cards and builds each level only when it is opened. The
 * page snapshots the chart, indexes children by parent number and makes the root rows. A row that
 * opens for the first time asks the page for its children, then reports its new state, which the
 * page stores by path so that a rebuild can reopen it. Change notifications are gathered into one
 * rebuild on the next pass of the event loop. The signal connections of a row must be in place
 * before it is expanded, since expansion works through them.
 */
#include "screens/finance/accounts_tree_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/add_account_dialog.h"
#include "screens/finance/finance_icons.h"
#include "services/database_service.h"
#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using Theme::Swatch;

namespace {

// Takes the class names produced by AccountTreeRow::iconClass(). Anything unmatched, "neutral"
// included, falls through to grey.
QColor treeClassColour(const QString &kind)
{
    if (kind == QLatin1String("root"))
        return Theme::primary;
    if (kind == QLatin1String("asset"))
        return Theme::shade(Swatch::Green, 600);
    if (kind == QLatin1String("liability"))
        return Theme::shade(Swatch::Red, 600);
    if (kind == QLatin1String("equity"))
        return QColor(0x8E, 0x24, 0xAA); // purple 600
    if (kind == QLatin1String("revenue"))
        return Theme::shade(Swatch::Green, 700);
    if (kind == QLatin1String("expense"))
        return Theme::shade(Swatch::Amber, 800);
    return Theme::shade(Swatch::Grey, 600);
}

// Matches the same class names as treeClassColour, so a new class needs a branch in both. An
// unmatched class gets the person glyph.
QPixmap treeClassIcon(const QString &kind, const QColor &colour, int size)
{
    if (kind == QLatin1String("root"))
        return FinanceIcons::pixmap(FinanceIcon::Bank, colour, size);
    if (kind == QLatin1String("asset"))
        return ShellIcons::pixmap(ShellIcon::TrendingUp, colour, size);
    if (kind == QLatin1String("liability"))
        return FinanceIcons::pixmap(FinanceIcon::TrendingDown, colour, size);
    if (kind == QLatin1String("equity"))
        return FinanceIcons::pixmap(FinanceIcon::Wallet, colour, size);
    if (kind == QLatin1String("revenue"))
        return Glyphs::pixmap(Glyph::Money, colour, size);
    if (kind == QLatin1String("expense"))
        return ShellIcons::pixmap(ShellIcon::MoneyOff, colour, size);
    return Glyphs::pixmap(Glyph::Person, colour, size);
}

} // namespace

// Builds the card from its own copy of the account, so a row stays valid when the page replaces
// its chart. Texts that depend on the language are left to retranslate(), which has to come last
// because it uses m_cardRow and, if present, m_add. The children's box starts empty, and the page
// fills it on first expansion.
AccountTreeRow::AccountTreeRow(const Account &account, int depth, bool hasChildren, QWidget *parent)
    : QWidget(parent)
    , m_account(account)
    , m_depth(depth)
    , m_hasChildren(hasChildren)
    , m_card(new QFrame)
    , m_name(new QLabel)
    , m_number(new QLabel)
    , m_balance(new QLabel)
    , m_kind(new QLabel)
    , m_children(new QWidget)
    , m_childrenLayout(new QVBoxLayout(m_children))
{
    setObjectName(QStringLiteral("accountRow_") + account.accountNo);
    const bool root = account.isGeneral;

    m_card->setObjectName(QStringLiteral("accountCard"));
    m_card->setCursor(m_hasChildren ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Makes Qt repaint the frame when the pointer enters or leaves, which the hover rule of the
    // style sheet below relies on.
    m_card->setAttribute(Qt::WA_Hover);
    m_card->setMinimumHeight(root ? 68 : 60);
    m_card->setStyleSheet(QStringLiteral("QFrame#accountCard { background: white; border: 1px solid %1; border-radius: 12px; }"
                                         "QFrame#accountCard:hover { border: 1px solid %2; background: %3; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)), Theme::cssColor(Theme::primaryLight),
                                   Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    // A QFrame has no clicked signal, so the row watches the card's events and toggles from
    // eventFilter().
    m_card->installEventFilter(this);

    const QString kind = iconClass();
    const QColor colour = treeClassColour(kind);
    auto *tile = new QLabel;
    tile->setObjectName(QStringLiteral("accountIcon"));
    tile->setFixedSize(root ? 44 : 40, root ? 44 : 40);
    tile->setAlignment(Qt::AlignCenter);
    // A root gets a solid tile with a white icon. Other rows get the class colour at alpha 36 of
    // 255, about 14 percent, behind an icon in the full colour.
    QColor tint = colour;
    tint.setAlpha(root ? 255 : 36);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::cssColor(tint)));
    tile->setPixmap(treeClassIcon(kind, root ? QColor(Qt::white) : colour, root ? 26 : 22));
    tile->setProperty("iconClass", kind);

    m_name->setObjectName(QStringLiteral("accountName"));
    // Keeps a name that contains markup characters from being rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setText(account.name);
    m_name->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent;")
                              .arg(root ? 18 : 16)
                              .arg(root ? 700 : 600)
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    m_number->setObjectName(QStringLiteral("accountNumber"));
    m_number->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_number);

    // The balance chip: the amount and the currency symbol, green from zero up, red below.
    const bool negative = account.balance < 0;
    const QColor money = negative ? Theme::shade(Swatch::Red, 700) : Theme::shade(Swatch::Green, 700);
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("balanceChip"));
    chip->setStyleSheet(QStringLiteral("QFrame#balanceChip { background: %1; border-radius: 8px; }")
                            .arg(Theme::cssColor(negative ? Theme::shade(Swatch::Red, 50) : Theme::shade(Swatch::Green, 50))));
    m_balance->setObjectName(QStringLiteral("balanceText"));
    m_balance->setText(DoubleActions::formatCurrency(account.balance));
    m_balance->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; background: transparent;")
                                 .arg(Theme::cssColor(money)));
    auto *symbol = new QLabel;
    symbol->setPixmap(CurrencySymbol::pixmap(14, money));
    symbol->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(10, 4, 10, 4);
    chipLayout->setSpacing(4);
    // Fixed so that the amount stays to the left of the symbol in Arabic too; otherwise the chip
    // would inherit the mirrored direction.
    chip->setLayoutDirection(Qt::LeftToRight);
    chipLayout->addWidget(m_balance);
    chipLayout->addWidget(symbol);

    m_kind->setObjectName(QStringLiteral("kindBadge"));
    m_kind->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 4px 10px;"
                                         " font-size: 12px; font-weight: 600; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryDark)));

    auto *cardLayout = new QHBoxLayout(m_card);
    cardLayout->setContentsMargins(12, 8, 12, 8);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(tile);
    cardLayout->addLayout(texts, 1);
    cardLayout->addWidget(chip);
    cardLayout->addWidget(m_kind);
    // Accounts that fail this test leave m_add null, which is why retranslate() checks it before
    // setting the tooltip.
    if (account.isPrimary && !account.isGeneral) {
        m_add = new QPushButton;
        m_add->setObjectName(QStringLiteral("addSubAccountButton"));
        m_add->setIcon(LineIcons::icon(LineIcon::Add, Theme::primary, 18));
        m_add->setFixedSize(32, 32);
        m_add->setCursor(Qt::PointingHandCursor);
        m_add->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }"
                                            "QPushButton:hover { background: %2; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryLight)));
        connect(m_add, &QPushButton::clicked, this, [this] { Q_EMIT addRequested(m_account); });
        cardLayout->addWidget(m_add);
    }
    // m_arrow exists exactly when m_hasChildren is true. setExpanded() depends on this: it returns
    // early for a row without children and then uses the arrow unchecked.
    if (m_hasChildren) {
        m_arrow = new QLabel;
        m_arrow->setObjectName(QStringLiteral("expandArrow"));
        m_arrow->setStyleSheet(QStringLiteral("background: transparent;"));
        m_arrow->setFixedSize(24, 24);
        m_arrow->setPixmap(ShellIcons::pixmap(ShellIcon::ChevronDown, Theme::shade(Swatch::Grey, 700), 22));
        cardLayout->addWidget(m_arrow);
    }

    m_childrenLayout->setContentsMargins(0, 0, 0, 0);
    m_childrenLayout->setSpacing(6);
    m_children->setObjectName(QStringLiteral("accountChildren"));
    // Hidden explicitly so that showing the row does not show the box, in step with m_expanded
    // starting as false.
    m_children->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The card has a layout of its own so that the indent moves only the card. The children's box
    // lies outside it, and each child indents by its full depth: a card at depth 2 is set in by 48
    // pixels, not by 24 plus 48.
    m_cardRow = new QHBoxLayout;
    m_cardRow->addWidget(m_card);
    layout->addLayout(m_cardRow);
    layout->addWidget(m_children);
    retranslate();
}

// Any other sub-type, an empty one included, is shown as Budget.
QString AccountTreeRow::resolveType(const QString &subType)
{
    if (subType == QLatin1String("profits_and_losses"))
        return S::t("Profits & Losses", "الأرباح والخسائر");
    if (subType == QLatin1String("trading"))
        return S::t("Trading", "المتاجرة");
    return S::t("Budget", "الميزانية");
}

QString AccountTreeRow::classOf(const Account &account)
{
    // An empty number is mapped to 0 first, because front() needs a non-empty string, and so ends
    // as "neutral". A number such as "2105" is judged by its '2' alone and gives "liability".
    switch (account.accountNo.isEmpty() ? char16_t(0) : account.accountNo.front().unicode()) {
    case u'1':
        return QStringLiteral("asset");
    case u'2':
        return QStringLiteral("liability");
    case u'3':
        return QStringLiteral("equity");
    case u'4':
        return QStringLiteral("revenue");
    case u'5':
        return QStringLiteral("expense");
    default:
        return QStringLiteral("neutral");
    }
}

QString AccountTreeRow::iconClass() const
{
    // The general flag wins over the number, so a general account numbered "1" is "root" and not
    // "asset".
    return m_account.isGeneral ? QStringLiteral("root") : classOf(m_account);
}

QString AccountTreeRow::balanceColour() const
{
    // Zero counts as green, the same split at zero that the constructor uses for the chip.
    return m_account.balance < 0 ? QStringLiteral("red") : QStringLiteral("green");
}

QString AccountTreeRow::kindText() const
{
    return m_kind->text();
}

QList<AccountTreeRow *> AccountTreeRow::childRows() const
{
    QList<AccountTreeRow *> out;
    // Layout order is display order. The list is empty until the row has been opened once, because
    // nothing is added to the box before that.
    for (int i = 0; i < m_childrenLayout->count(); ++i)
        if (auto *row = qobject_cast<AccountTreeRow *>(m_childrenLayout->itemAt(i)->widget()))
            out.append(row);
    return out;
}

void AccountTreeRow::retranslate()
{
    // Indented on the reading-start side (layouts keep their margins where they are).
    const bool rtl = S::layoutDirection() == Qt::RightToLeft;
    // At depth 3 the indent is 3 * 24 = 72 pixels, on the left for left-to-right and on the right
    // for right-to-left, with 5 pixels on the other side.
    m_cardRow->setContentsMargins(rtl ? 5 : m_depth * kIndent, 0, rtl ? m_depth * kIndent : 5, 0);
    m_number->setText(S::t("Account No", "رقم الحساب") + QStringLiteral(": ") + m_account.accountNo);
    if (m_add)
        m_add->setToolTip(S::t("Add Sub Account", "إضافة حساب فرعي"));
    m_kind->setText(resolveType(m_account.subType));
    // Latin names and numbers still start at the reading-start side.
    const Qt::Alignment leading = Qt::AlignAbsolute | Qt::AlignVCenter
                                  | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m_name->setAlignment(leading);
    m_number->setAlignment(leading);
}

void AccountTreeRow::setExpanded(bool expanded)
{
    // Stops rows without children from opening, and keeps a repeated request from sending the
    // signals again.
    if (!m_hasChildren || expanded == m_expanded)
        return;
    // Sent before the box is shown, so the page's slot has filled it by the time it appears. The
    // page sets the built flag, so closing and reopening reuses the same rows.
    if (expanded && !m_childrenBuilt)
        Q_EMIT expandRequested(this);
    m_expanded = expanded;
    m_children->setVisible(expanded);
    m_arrow->setPixmap(ShellIcons::pixmap(expanded ? ShellIcon::ChevronUp : ShellIcon::ChevronDown,
                                          Theme::shade(Swatch::Grey, 700), 22));
    // Comes after the state has changed. The page answers by adding or removing this row's path
    // among the open ones.
    Q_EMIT expandedChanged(this, expanded);
}

void AccountTreeRow::toggle()
{
    setExpanded(!m_expanded);
}

bool AccountTreeRow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left release inside the card toggles, so dragging off the card before letting go
    // cancels the click. Releases of other buttons on the card are consumed as well, without
    // effect.
    if (watched == m_card && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_card->rect().contains(mouse->position().toPoint()))
            toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

AccountsTreePage::AccountsTreePage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_scroll(new QScrollArea)
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
    , m_empty(new QWidget)
    , m_emptyText(new QLabel)
{
    setObjectName(QStringLiteral("accountsTreePage"));
    m_list->setObjectName(QStringLiteral("accountsTreeList"));
    m_list->setStyleSheet(QStringLiteral("QWidget#accountsTreeList { background: transparent; }"));
    m_listLayout->setContentsMargins(4, 4, 8, 12);
    m_listLayout->setSpacing(8);
    // This stretch keeps a short list at the top. It must remain the last item: rebuild() leaves
    // it in place and inserts rows in front of it.
    m_listLayout->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("accountsTreeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_list);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);

    m_empty->setObjectName(QStringLiteral("noAccounts"));
    auto *emptyLayout = new QVBoxLayout(m_empty);
    auto *picture = new QLabel;
    picture->setPixmap(FinanceIcons::pixmap(FinanceIcon::AccountTree, Theme::shade(Swatch::Grey, 400), 96));
    m_emptyText->setObjectName(QStringLiteral("noAccountsText"));
    m_emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 600;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(picture, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The scroll area and the empty notice share the same space; rebuild() shows exactly one of
    // them.
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_empty, 1);

    // Both notifications go through scheduleRebuild(), so a change that raises the two together
    // redraws the tree once.
    connect(&app, &AppProvider::changed, this, &AccountsTreePage::scheduleRebuild);
    connect(&app.databaseService(), &DatabaseService::accountsChanged, this, &AccountsTreePage::scheduleRebuild);
    // Called directly, not scheduled, so the rows exist as soon as the constructor returns.
    rebuild();
    retranslate();
}

void AccountsTreePage::retranslate()
{
    m_emptyText->setText(S::t("No Accounts found", "لم يتم العثور على الحسابات"));
}

// Replaces the snapshot and everything derived from it together, because the positions in
// m_children are valid only for the m_chart they were taken from.
void AccountsTreePage::collect()
{
    m_chart = m_app.databaseService().accounts();
    m_children.clear();
    m_roots.clear();
    for (size_t i = 0; i < m_chart.size(); ++i) {
        const Account &a = m_chart[i];
        // An account without a parent number is nobody's child. The two tests are independent, so
        // a general account that also names a parent is listed as a root and as a child.
        if (a.parentNo)
            m_children[*a.parentNo].push_back(i);
        if (a.isGeneral)
            m_roots.push_back(a);
    }
    // Numbers compare as text, so "10" comes before "2". The stable sort keeps equal numbers in
    // chart order.
    std::stable_sort(m_roots.begin(), m_roots.end(),
                     [](const Account &a, const Account &b) { return a.accountNo < b.accountNo; });
}

void AccountsTreePage::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // The zero timer waits until control is back in the event loop, so rows are not replaced in
    // the middle of the signal that caused this. With the page as context object, the call is
    // dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild() in the meantime clears the flag, and the timer then has nothing to
        // do.
        if (m_rebuildPending)
            rebuild();
    });
}

// Discards all rows and draws the roots from a fresh snapshot. m_expanded is deliberately not
// cleared: makeRow() consults it to reopen the rows that were open.
void AccountsTreePage::rebuild()
{
    m_rebuildPending = false;
    collect();
    // Both maps are keyed by pointers to the rows about to be removed, so their entries must not
    // outlive those rows.
    m_paths.clear();
    m_ancestors.clear();
    // Stops at one item, the trailing stretch.
    while (m_listLayout->count() > 1) {
        QLayoutItem *item = m_listLayout->takeAt(0);
        if (QWidget *w = item->widget()) {
            // Deletion is deferred in case one of these rows is still handling an event, and
            // hiding takes it off the screen at once. takeAt() hands over the layout item, which
            // is deleted separately from its widget.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const Account &root : m_roots) {
        AccountTreeRow *row = makeRow(root, 0, root.accountNo, {});
        // Position count - 1 is just before the stretch: the first root goes to 0, the second to
        // 1, which keeps the sorted order.
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
    }
    m_scroll->setVisible(!m_roots.empty());
    m_empty->setVisible(m_roots.empty());
}

// Creates a row, registers its path and ancestors, and reopens it if its path is remembered.
// Reopening runs through buildChildren() and back into this method, so a whole open branch is
// restored. The recursion ends because each level adds an account number that was not yet in the
// chain.
AccountTreeRow *AccountsTreePage::makeRow(const Account &account, int depth, const QString &path,
                                          const QSet<QString> &ancestors)
{
    // The chain holds this account and those above it. If "10" and "11" name each other as parent,
    // the row for "11" under "10" has the chain {10, 11}; its only child is already in it, so it
    // gets no arrow.
    QSet<QString> chain = ancestors;
    chain.insert(account.accountNo);
    bool hasChildren = false;
    if (const auto it = m_children.constFind(account.accountNo); it != m_children.cend()) {
        for (size_t i : *it) {
            if (!chain.contains(m_chart[i].accountNo)) {
                hasChildren = true;
                break;
            }
        }
    }
    auto *row = new AccountTreeRow(account, depth, hasChildren);
    m_paths.insert(row, path);
    m_ancestors.insert(row, chain);
    connect(row, &AccountTreeRow::expandRequested, this, &AccountsTreePage::buildChildren);
    connect(row, &AccountTreeRow::expandedChanged, this, [this](AccountTreeRow *r, bool expanded) {
        // The path, for example "1/11/1101", tells apart places where the same account is drawn.
        // Closing a row removes only its own path, so open rows beneath it stay remembered for a
        // later rebuild.
        const QString p = m_paths.value(r);
        if (expanded)
            m_expanded.insert(p);
        else
            m_expanded.remove(p);
    });
    connect(row, &AccountTreeRow::addRequested, this, [this](const Account &parent) { addSubAccount(parent); });
    // Must follow the connections above: setExpanded() relies on expandRequested reaching
    // buildChildren(), or the row would open with an empty box.
    if (m_expanded.contains(path))
        row->setExpanded(true);
    return row;
}

void AccountsTreePage::buildChildren(AccountTreeRow *row)
{
    if (row->childrenBuilt())
        return;
    // Set before any child is made, and also when there turn out to be none, so a further request
    // for this row returns at the check above.
    row->setChildrenBuilt();
    const QString path = m_paths.value(row);
    // The chain stored by makeRow() already includes this row's own account, which also rules out
    // an account that is its own parent.
    const QSet<QString> chain = m_ancestors.value(row);
    const auto it = m_children.constFind(row->account().accountNo);
    if (it == m_children.cend())
        return;
    // Copies: building a child may rehash the maps.
    const std::vector<size_t> positions = *it;
    for (size_t i : positions) {
        const Account child = m_chart[i];
        if (chain.contains(child.accountNo))
            continue; // already drawn above this row
        // Under path "1", child "11" gets the path "1/11". That string has to come out the same
        // after a rebuild, since it is the key in m_expanded.
        row->childrenLayout()->addWidget(makeRow(child, row->depth() + 1, path + QLatin1Char('/') + child.accountNo, chain));
    }
}

QList<AccountTreeRow *> AccountsTreePage::rootRows() const
{
    QList<AccountTreeRow *> out;
    // The trailing stretch has no widget, so the cast gives null and it is skipped.
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (auto *row = qobject_cast<AccountTreeRow *>(m_listLayout->itemAt(i)->widget()))
            out.append(row);
    return out;
}

AccountTreeRow *AccountsTreePage::rowFor(const QString &accountNo) const
{
    QList<AccountTreeRow *> pending = rootRows();
    while (!pending.isEmpty()) {
        AccountTreeRow *row = pending.takeFirst();
        if (row->account().accountNo == accountNo)
            return row;
        // Children go in front of the waiting rows, so a branch is searched before the next
        // sibling: with "11" and "12" under "1", the order is 1, 11, 12, 2. Rows built and then
        // collapsed are still found.
        pending = row->childRows() + pending;
    }
    return nullptr;
}

bool AccountsTreePage::showsEmptyNotice() const
{
    // isHidden() reflects the notice's own flag, so the answer holds even while the page itself is
    // not on screen, where isVisible() would be false.
    return !m_empty->isHidden();
}

AddAccountDialog *AccountsTreePage::addSubAccount(const Account &parent)
{
    auto *dialog = new AddAccountDialog(m_app, parent, m_app.databaseService().accounts(), window());
    QPointer<AccountsTreePage> page(this);
    AppProvider *app = &m_app;
    // Saving announces a change of the application state instead of rebuilding directly, so other
    // listeners hear of it too; this page redraws through its own connection to the same signal.
    connect(dialog, &AddAccountDialog::saved, this, [page, app] {
        if (page)
            Q_EMIT app->changed();
    });
    // open() returns at once, so the caller receives the dialog while it is still showing.
    dialog->open();
    return dialog;
}
