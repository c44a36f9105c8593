/*
 * Lets the user pick one unit of an item from a grid of cards and confirm it. The constructor
 * builds the widgets once; m_selected then holds the choice, and refresh() derives the cards'
 * look, the summary and the confirm button from it. A click on a card goes through selectUnit() to
 * refresh(), and retranslate() ends there as well. Confirming emits the unit before the dialog
 * closes; cancelling closes it without emitting one.
 */
#include "widgets/unit_selection_dialog.h"

#include "l10n/s.h"
#include "models/display_name.h"
#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QString ItemUnitExtensions::displayName(const ItemUnit &unit)
{
    return DisplayName::pick(unit.name, unit.nameEn);
}

// Buying takes the purchase price; any other side takes unit.price. The cards and the summary both
// ask here, so they show the same figure for a unit.
double ItemUnitExtensions::price(const ItemUnit &unit, PriceSide side)
{
    return side == PriceSide::Buying ? unit.purchasePrice : unit.price;
}

UnitSelectionDialog::UnitSelectionDialog(const Item &item, QWidget *parent, PriceSide side)
    : OverlayDialog(parent)
    , m_item(item)
    , m_side(side)
    , m_title(new QLabel)
    , m_subtitle(new QLabel)
    , m_heading(new QLabel)
    , m_summary(new QFrame)
    , m_summaryTitle(new QLabel)
    , m_unitsLabel(new QLabel)
    , m_unitsValue(new QLabel)
    , m_priceLabel(new QLabel)
    , m_priceValue(new QLabel)
    , m_cancel(new QPushButton)
    , m_confirm(new QPushButton)
{
    setObjectName(QStringLiteral("unitSelectionDialog"));
    setCardWidthRange(400, 500);
    setOpeningAnimation(300, QEasingCurve::InOutCubic, 0.8, 300, QEasingCurve::OutBack);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    // The first unit is chosen in advance, so the dialog can be confirmed at once. An item without
    // units leaves the selection empty, which hides the summary and disables the confirm button.
    if (!item.units.empty())
        m_selected = item.units.front();

    auto *icon = new QLabel;
    icon->setPixmap(Glyphs::pixmap(Glyph::Inventory, Qt::white, 26));
    auto *close = new QPushButton;
    QFrame *header = SellDialogParts::header(QStringLiteral("unitHeader"), Theme::primary, icon, m_title, m_subtitle, close);
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });

    m_heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    auto *gridBox = new QWidget;
    auto *grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // Card i stands for unit i: the click handler captures the index by value, and refresh() pairs
    // m_cards with the item's units by position, so both must keep the same order.
    for (int i = 0; i < int(item.units.size()); ++i) {
        auto *cardButton = new QPushButton;
        cardButton->setObjectName(QStringLiteral("unitCard%1").arg(i));
        cardButton->setCursor(Qt::PointingHandCursor);
        // A push button's size hint knows only its own text and icon, not the labels laid out
        // inside it, so the minimum height provides their room.
        cardButton->setMinimumHeight(110);
        cardButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(cardButton, &QPushButton::clicked, this, [this, i] { selectUnit(i); });
        auto *inner = new QVBoxLayout(cardButton);
        auto *name = new QLabel;
        name->setObjectName(QStringLiteral("unitName"));
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        // The labels let the mouse through, so that clicks and hovering anywhere on the card reach
        // the button beneath.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *priceRow = new QHBoxLayout;
        // The price text is set only here, as the side does not change while the dialog lives;
        // refresh() just styles it.
        auto *price = new QLabel(DoubleActions::formatCurrency(ItemUnitExtensions::price(item.units[i], side)));
        price->setObjectName(QStringLiteral("unitPrice"));
        price->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *symbol = new QLabel;
        symbol->setPixmap(CurrencySymbol::pixmap(14, Theme::primaryDark));
        symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
        priceRow->addStretch(1);
        priceRow->addWidget(price);
        priceRow->addWidget(symbol);
        priceRow->addStretch(1);
        auto *chip = new QLabel;
        chip->setObjectName(QStringLiteral("selectedChip"));
        chip->setAlignment(Qt::AlignCenter);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 8px;"
                                           " font-size: 11px; font-weight: 600;")
                                .arg(Theme::cssColor(Theme::primary)));
        inner->addWidget(name);
        inner->addLayout(priceRow);
        inner->addWidget(chip, 0, Qt::AlignCenter);
        // Two cards to a row: unit 3 goes to row 1, column 1.
        grid->addWidget(cardButton, i / 2, i % 2);
        m_cards.append(cardButton);
    }

    m_summary->setObjectName(QStringLiteral("unitSummary"));
    // The selector names the frame because QLabel is a QFrame too; without the name the labels
    // inside would get the same background and rounding.
    m_summary->setStyleSheet(QStringLiteral("QFrame#unitSummary { background: %1; border-radius: 10px; }")
                                 .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Blue, 50))));
    m_summaryTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    m_unitsValue->setObjectName(QStringLiteral("summaryUnit"));
    m_priceValue->setObjectName(QStringLiteral("summaryPrice"));
    auto *summary = new QGridLayout(m_summary);
    summary->addWidget(m_summaryTitle, 0, 0, 1, 2);
    summary->addWidget(m_unitsLabel, 1, 0);
    summary->addWidget(m_unitsValue, 1, 1, Qt::AlignTrailing);
    summary->addWidget(m_priceLabel, 2, 0);
    summary->addWidget(m_priceValue, 2, 1, Qt::AlignTrailing);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(20, 16, 20, 8);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(m_heading);
    contentLayout->addWidget(gridBox);
    contentLayout->addWidget(m_summary);
    contentLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setMaximumHeight(600 - 150);
    // Grows with the rows of cards, each 110 high plus 12 of spacing, up to 420. Three units make
    // (3 + 1) / 2 = 2 rows and 160 + 244 = 404; five make 3 rows and 526, which is held to 420,
    // and the rest scrolls.
    scroll->setMinimumHeight(std::min(420, 160 + int((item.units.size() + 1) / 2) * 122));

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    SellDialogParts::styleOutlined(m_cancel, Theme::primary);
    SellDialogParts::styleFilled(m_confirm, Theme::primary);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_confirm, &QPushButton::clicked, this, &UnitSelectionDialog::confirmSelection);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 8, 20, 20);
    actions->setSpacing(12);
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_confirm, 1);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header and the buttons lie outside the scroll area, so they stay in view however many
    // units there are.
    layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(actions);
    // Must come after the cards are built: it fills in the texts and, through refresh(), gives the
    // cards their first names and styles.
    retranslate();
}

// An index outside the list is ignored and the earlier choice stays.
void UnitSelectionDialog::selectUnit(int index)
{
    if (index < 0 || index >= int(m_item.units.size()))
        return;
    m_selected = m_item.units[index];
    refresh();
}

// Does nothing without a choice or once the dialog is closed, so a late second click does not emit
// the unit again. The local copy stays the same even if a connected slot changes the selection.
void UnitSelectionDialog::confirmSelection()
{
    if (!m_selected || isClosed())
        return;
    const ItemUnit chosen = *m_selected;
    Q_EMIT unitChosen(chosen);
    done(True);
}

// Brings everything that depends on the selection or the language up to date. It works from the
// stored state alone, so calling it again does no harm.
void UnitSelectionDialog::refresh()
{
    for (int i = 0; i < m_cards.size(); ++i) {
        const ItemUnit &unit = m_item.units[i];
        // Units are compared by id, not by position, so the ids within one item need to be
        // distinct for a single card to be marked.
        const bool selected = m_selected && m_selected->id == unit.id;
        QPushButton *c = m_cards[i];
        c->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; border: 2px solid %2; border-radius: 12px; }")
                                        .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Blue, 50)), Theme::cssColor(Theme::primary))
                                  : QStringLiteral("QPushButton { background: white; border: 1px solid rgba(25,118,210,77);"
                                                   " border-radius: 12px; } QPushButton:hover { background: %1; }")
                                        .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 50))));
        // The labels are found by the object names given in the constructor and used without a
        // null check, so the names in both places must change together.
        auto *name = c->findChild<QLabel *>(QStringLiteral("unitName"));
        name->setText(ItemUnitExtensions::displayName(unit));
        // The transparent background lets the card's own colour show through, both when selected
        // and under the mouse.
        name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1; background: transparent;")
                                .arg(Theme::cssColor(selected ? Theme::primaryDark : Theme::shade(Theme::Swatch::Grey, 900))));
        c->findChild<QLabel *>(QStringLiteral("unitPrice"))
            ->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; background: transparent;").arg(Theme::cssColor(Theme::primaryDark)));
        auto *chip = c->findChild<QLabel *>(QStringLiteral("selectedChip"));
        chip->setText(S::t("selected", "تم اختياره"));
        chip->setVisible(selected);
    }
    m_summary->setVisible(m_selected.has_value());
    // Without a selection the old summary texts can stay, since the frame around them is hidden.
    if (m_selected) {
        m_unitsValue->setText(ItemUnitExtensions::displayName(*m_selected));
        m_priceValue->setText(DoubleActions::formatCurrency(ItemUnitExtensions::price(*m_selected, m_side)));
    }
    m_confirm->setEnabled(m_selected.has_value());
}

// The unit names and the chip are language-dependent too, but their texts are set in refresh(),
// hence the call at the end.
void UnitSelectionDialog::retranslate()
{
    m_title->setText(S::t("Select Unit", "اختر الوحدة"));
    m_subtitle->setText(m_item.displayName());
    m_heading->setText(S::t("Available Units", "الوحدات المتاحة"));
    m_summaryTitle->setText(S::t("Summary", "الملخص"));
    m_unitsLabel->setText(S::t("Units", "الوحدات"));
    // The label follows the same side as the figure beside it, so a purchase price is named as
    // one.
    m_priceLabel->setText(m_side == PriceSide::Buying ? S::t("Purchase Price", "سعر الشراء") : S::t("Price", "السعر"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_confirm->setText(S::t("Confirm", "تأكيد"));
    refresh();
}
