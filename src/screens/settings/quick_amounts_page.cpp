/*
 * Lists the stored quick amounts as tiles, with a card for adding one above them. The application
 * state owns the list: addAmount and confirmDelete only pass a change on to it and never touch the
 * grid. The tiles are made again in refresh, which runs when AppProvider reports changed. The
 * constructor builds all widgets first and then calls retranslate and refresh, since both use
 * them.
 */
#include "screens/settings/quick_amounts_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/settings/quick_amount_tile.h"
#include "services/save_failure.h"
#include "utils/money.h"
#include "widgets/card_grid.h"
#include "widgets/change_quantity.h"
#include "widgets/delete_alert.h"
#include "widgets/empty_notice.h"
#include "widgets/floating_message.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Compared for equality, not as a minimum: a user with 16 or 18 keys does not see the add card. It
// has to change along with the set of permission keys.
constexpr int kAdministratorKeys = 17;
} // namespace

QuickAmountsPage::QuickAmountsPage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("quickAmountsPage"));

    m_addCard = new QFrame(this);
    m_addCard->setObjectName(QStringLiteral("addQuickCard"));
    m_addCard->setStyleSheet(QStringLiteral("#addQuickCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryLight)));
    m_addIcon = new QLabel(m_addCard);
    m_addText = new QLabel(m_addCard);
    m_addText->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600; background: transparent;")
                                 .arg(Theme::cssColor(Theme::primaryDark)));
    m_addButton = new QPushButton(m_addCard);
    m_addButton->setObjectName(QStringLiteral("addQuickButton"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                              " font-size: 14px; font-weight: 700; padding: 8px 22px; }"
                                              "QPushButton:hover { background: %2; }")
                                   .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Blue, 800))));
    connect(m_addButton, &QPushButton::clicked, this, &QuickAmountsPage::addAmount);
    auto *addRow = new QHBoxLayout(m_addCard);
    addRow->setContentsMargins(20, 16, 20, 16);
    addRow->setSpacing(12);
    addRow->addWidget(m_addIcon);
    addRow->addWidget(m_addText, 1);
    addRow->addWidget(m_addButton);

    // The notice comes as a box with its icon and text; the page keeps the pointers, because
    // refresh shows or hides the box and retranslate fills the other two.
    const EmptyNotice empty = EmptyNotice::build(QStringLiteral("noQuickAmounts"), this);
    m_empty = empty.box;
    m_emptyIcon = empty.icon;
    m_emptyText = empty.text;

    m_grid = new CardGrid(4, 12, 2.0); // four to a row, twice as wide as high
    m_grid->setObjectName(QStringLiteral("quickAmountGrid"));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *gridHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(gridHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(m_grid);
    // Keeps the rows at the top when they do not fill the height.
    holderLayout->addStretch(1);
    m_scroll->setWidget(gridHolder);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(m_addCard);
    // The notice and the grid have the same stretch and take turns in the same space; refresh
    // shows exactly one of them.
    layout->addWidget(m_empty, 1);
    layout->addWidget(m_scroll, 1);
    connect(&app, &AppProvider::changed, this, &QuickAmountsPage::refresh);

    retranslate();
    refresh();
}

// Fractions are lost here: entering 12.5 stores 13, the same text as entering 13.
QString QuickAmountsPage::amountText(double value)
{
    return Money::fixed(value, 0, false);
}

// Builds the whole page state anew from the application state, so it can be called at any time and
// as often as needed.
void QuickAmountsPage::refresh()
{
    // With nobody signed in, user is empty and the add card is hidden.
    const auto &user = m_app.user();
    // Only a user holding exactly the 17 permission keys may add amounts.
    m_addCard->setVisible(user && user->roles.size() == kAdministratorKeys);
    const QStringList amounts = m_app.quicks();
    m_grid->clear();
    for (const QString &amount : amounts) {
        auto *tile = new QuickAmountTile(amount);
        tile->setObjectName(QStringLiteral("quickTile_") + amount);
        // The amount is copied into the handler, so the alert names and removes exactly the text
        // this tile shows, even if the list has changed since.
        connect(tile, &QAbstractButton::clicked, this, [this, amount] { confirmDelete(amount); });
        m_grid->addCard(tile);
    }
    m_empty->setVisible(amounts.isEmpty());
    m_scroll->setVisible(!amounts.isEmpty());
}

void QuickAmountsPage::addAmount()
{
    auto *dialog = new ChangeQuantity(S::t("Quick Actions", "الإجراءات السريعة"), 0.0, false, this);
    dialog->setObjectName(QStringLiteral("quickAmountDialog"));
    // The number becomes text through amountText before it is stored. An exception must not leave
    // a slot called by Qt, so a failed save ends here as a message that stays until it is closed.
    connect(dialog, &ChangeQuantity::submitted, this, [this](double value) {
        try {
            m_app.addQuick(amountText(value));
        } catch (const std::exception &error) {
            FloatingMessage::show(this, SaveFailure::text(error), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        }
    });
    dialog->open();
}

void QuickAmountsPage::confirmDelete(const QString &amount)
{
    // The callback runs after this method has returned, so it holds its own copy of the amount.
    // Its work is done by the time it returns, which is why it hands back a future that is already
    // finished. No refresh is called here; that is left to the changed signal.
    auto *alert = new DeleteAlert(
        amount,
        [this, amount] {
            // A settings file that cannot be written: the alert says why.
            m_app.removeQuick(amount);
            return QtFuture::makeReadyFuture(true);
        },
        this);
    alert->setObjectName(QStringLiteral("quickAmountDeleteAlert"));
    alert->open();
}

// The tiles are left out because they show only numbers, which do not depend on the language.
void QuickAmountsPage::retranslate()
{
    const qreal dpr = devicePixelRatioF();
    // The direction is fixed, so the icons are not mirrored when the language reads from right to
    // left.
    m_addIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Add, Theme::primary, 28, true, Qt::LeftToRight, dpr));
    m_addText->setText(S::t("Add Quick Amount", "إضافة مبلغ سريع"));
    m_addButton->setText(S::t("Add", "إضافة"));
    m_emptyIcon->setPixmap(ShellIcons::pixmap(ShellIcon::MoneyOff, Theme::shade(Swatch::Grey, 400), 64, false, Qt::LeftToRight, dpr));
    m_emptyText->setText(S::t("No quick amounts configured", "لا توجد مبالغ سريعة مهيأة"));
}
