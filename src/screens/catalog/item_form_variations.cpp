// The item form's unit variations: one card a variation, added, removed and kept in step.
#include "screens/catalog/item_form.h"

#include "l10n/s.h"
#include "models/display_name.h"
#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/item_form_parts.h"
#include "services/helpers/item_helper.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

// Builds the fixed frame once: heading, badge, add button and the scrolling box for the cards. The
// cards come later from rebuildCards(), and the title, badge and add button get no text here.
QWidget *ItemForm::buildVariationsPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("variationsPane"));
    m_variationsTitle = new QLabel;
    m_variationsTitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    m_variationsBadge = new QLabel;
    m_variationsBadge->setObjectName(QStringLiteral("variationsBadge"));
    m_variationsBadge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px;"
                                                    " font-size: 12px; font-weight: 600; }")
                                         .arg(Theme::cssColor(Theme::primaryLight), Theme::cssColor(Theme::primaryDark)));
    m_addVariation = new QPushButton;
    m_addVariation->setObjectName(QStringLiteral("addVariationButton"));
    m_addVariation->setIcon(LineIcons::icon(LineIcon::Add, Theme::primary, 18));
    m_addVariation->setCursor(Qt::PointingHandCursor);
    m_addVariation->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; color: %1;"
                                                 " background: white; padding: 6px 14px; font-weight: 600; }")
                                      .arg(Theme::cssColor(Theme::primary)));
    connect(m_addVariation, &QPushButton::clicked, this, [this] { addVariation(); });
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(20, 16, 20, 8);
    heading->setSpacing(10);
    heading->addWidget(m_variationsTitle);
    heading->addWidget(m_variationsBadge);
    heading->addStretch(1);
    heading->addWidget(m_addVariation);

    m_cardsBox = new QWidget;
    m_cardsBox->setObjectName(QStringLiteral("variationCards"));
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(20, 4, 20, 16);
    m_cardsLayout->setSpacing(12);
    // This stretch must stay the last entry of the layout: it pushes the cards to the top, and
    // rebuildCards() counts on it when it empties the layout.
    m_cardsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    // addVariationWithNewSize() finds the scroll area by this name.
    scroll->setObjectName(QStringLiteral("variationsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_cardsBox);

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addWidget(scroll, 1);
    return pane;
}

// Puts the new unit first in the list, which also makes it the one reset() picks for the next
// item. Each card keeps the unit it had, because refreshUnitChoices() selects by id and not by
// position.
void ItemForm::addUnit(const Unit &unit)
{
    syncCards();
    m_units.insert(m_units.begin(), unit);
    for (Card &card : m_cards)
        refreshUnitChoices(card);
}

// Copies the typed text from the fields into card.data. It has to run before rebuildCards(), which
// deletes the fields and fills new ones from that data. The unit is not copied, as
// setVariationUnit() writes it at the moment of choice.
void ItemForm::syncCards()
{
    for (Card &card : m_cards) {
        // A card that has no widgets yet keeps the data it was made with.
        if (!card.serial)
            continue;
        card.data.serialNo = card.serial->text();
        card.data.conversion = card.conversion->text();
        card.data.price = card.price->text();
        card.data.minSellPrice = card.minPrice->text();
        card.data.purchasePrice = card.purchase->text();
    }
}

std::vector<UnitVariationData> ItemForm::variations() const
{
    // The cast lets this const reader bring the typed text over first; without it the result would
    // be as old as the last sync.
    const_cast<ItemForm *>(this)->syncCards();
    std::vector<UnitVariationData> out;
    for (const Card &card : m_cards)
        out.push_back(card.data);
    return out;
}

// Deletes all card widgets and builds them anew from card.data. The whole set is rebuilt because
// each card's object name and signal handlers carry its index, which shifts when a card is
// removed. Text not yet synced is lost here.
void ItemForm::rebuildCards()
{
    // Stops at one entry, the trailing stretch.
    while (m_cardsLayout->count() > 1) {
        QLayoutItem *entry = m_cardsLayout->takeAt(0);
        // takeAt() hands over the layout entry but does not delete the widget in it, so both have
        // to be deleted.
        delete entry->widget();
        delete entry;
    }
    for (size_t i = 0; i < m_cards.size(); ++i) {
        buildCard(m_cards[i], int(i));
        // Inserting at the card's own index keeps the cards in order and the stretch behind them.
        m_cardsLayout->insertWidget(int(i), m_cards[i].box);
    }
    refreshBadge();
    // New cards come without captions, so the texts have to be set again after each rebuild.
    retranslate();
}

// Makes the widgets of one card and fills them from card.data. The handlers hold the index and not
// a reference to the card, since m_cards is a vector and its elements move when it grows. An index
// stays right until the next rebuildCards().
void ItemForm::buildCard(Card &card, int index)
{
    card.box = new QFrame;
    card.box->setObjectName(QStringLiteral("variationCard_%1").arg(index));
    // The selector names this one frame. A bare QFrame rule would also draw the border round the
    // labels inside, as QLabel is a QFrame too.
    card.box->setStyleSheet(QStringLiteral("QFrame#variationCard_%1 { border: %2px solid %3; border-radius: 12px; background: white; }")
                                .arg(index)
                                .arg(card.data.isPrim ? 2 : 1)
                                .arg(Theme::cssColor(card.data.isPrim ? Theme::primary : Theme::shade(Swatch::Grey, 300))));
    card.unitLabel = ItemFormParts::label(QStringLiteral("unitLabel"));
    card.unit = new QComboBox;
    card.unit->setObjectName(QStringLiteral("unitChoice"));
    ItemFormParts::mark(card.unit, QString());
    card.unitError = FormParts::errorLabel(QStringLiteral("unitError"));
    card.addUnit = ItemFormParts::squareButton(QStringLiteral("addUnitButton"), LineIcons::icon(LineIcon::Add, Theme::primary, 20),
                                Theme::primary);
    connect(card.addUnit, &QPushButton::clicked, this, [this] { openUnitForm(); });
    // activated comes only from a choice by the user, so refilling the box in refreshUnitChoices()
    // does not end up here.
    connect(card.unit, &QComboBox::activated, this, [this, index](int choice) {
        if (index >= int(m_cards.size()))
            return;
        const QString id = m_cards[size_t(index)].unit->itemData(choice).toString();
        // The extra entry for a unit that is no longer loaded matches nothing in this loop, so
        // choosing it leaves the card's unit as it is.
        for (const Unit &unit : m_units)
            if (unit.id.value_or(QString()) == id) {
                setVariationUnit(index, unit);
                return;
            }
    });
    auto *unitRow = new QHBoxLayout;
    unitRow->setSpacing(6);
    unitRow->addWidget(ItemFormParts::labelled(card.unitLabel, card.unit, card.unitError), 1);
    auto *unitButtons = new QVBoxLayout;
    unitButtons->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(card.addUnit);
    // The primary card gets no delete button, in line with removeVariation(), which refuses it.
    // Code that uses card.remove has to check it for null.
    if (!card.data.isPrim) {
        card.remove = ItemFormParts::squareButton(QStringLiteral("removeVariationButton"),
                                   Glyphs::icon(Glyph::Delete, Theme::main(Swatch::Red), 20), Theme::main(Swatch::Red));
        connect(card.remove, &QPushButton::clicked, this, [this, index] { removeVariation(index); });
        buttons->addWidget(card.remove);
    }
    unitButtons->addLayout(buttons);
    unitRow->addLayout(unitButtons);

    card.serial = new QLineEdit(card.data.serialNo);
    card.serial->setObjectName(QStringLiteral("serialField"));
    ItemFormParts::mark(card.serial, QString());
    auto *generate = ItemFormParts::squareButton(QStringLiteral("newSerialButton"), Glyphs::icon(Glyph::History, Theme::primary, 20),
                                  Theme::primary);
    card.newSerial = generate;
    // Replaces whatever is in the field. The new barcode reaches card.data at the next syncCards()
    // and is compared with the others in checkSerials().
    connect(generate, &QPushButton::clicked, this, [this, index] {
        if (index < int(m_cards.size()))
            m_cards[size_t(index)].serial->setText(generateBarcode());
    });
    card.serialError = FormParts::errorLabel(QStringLiteral("serialError"));
    card.serialLabel = ItemFormParts::label(QStringLiteral("serialLabel"));
    auto *serialBox = new QWidget;
    auto *serialLayout = new QHBoxLayout(serialBox);
    serialLayout->setContentsMargins(0, 0, 0, 0);
    serialLayout->setSpacing(6);
    serialLayout->addWidget(card.serial, 1);
    serialLayout->addWidget(generate);
    card.conversion = numberField(QStringLiteral("conversionField"));
    card.conversion->setText(card.data.conversion);
    // The primary's factor can be seen but not typed over, which is why validate() skips its
    // check.
    card.conversion->setReadOnly(card.data.isPrim);
    ItemFormParts::mark(card.conversion, QString(), card.data.isPrim);
    card.conversionLabel = ItemFormParts::label(QStringLiteral("conversionLabel"));
    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(ItemFormParts::labelled(card.serialLabel, serialBox, card.serialError), 1);
    // Aligned to the top so that this field stays level with the barcode field when the barcode's
    // error line appears and makes the left column taller.
    second->addWidget(ItemFormParts::labelled(card.conversionLabel, card.conversion), 1, Qt::AlignTop);

    // A size documents fix: why it stays, and the way to a variation of the new size.
    card.conversionError = FormParts::errorLabel(QStringLiteral("conversionError"));
    // The reason for a fixed size is a whole sentence, so it may need more than one line.
    card.conversionError->setWordWrap(true);
    card.newSize = new QPushButton;
    card.newSize->setObjectName(QStringLiteral("newSizeButton"));
    card.newSize->setCursor(Qt::PointingHandCursor);
    card.newSize->setIcon(LineIcons::icon(LineIcon::Add, Theme::primary, 16));
    card.newSize->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; color: %1;"
                                               " background: white; padding: 5px 12px; font-weight: 600; }")
                                    .arg(Theme::cssColor(Theme::primary)));
    // Hidden until validate() finds a size that documents fix. showFirstRefusal() and
    // retranslateCards() read this hidden state as the sign for it, so showing the button for
    // another purpose would mislead both.
    card.newSize->hide();
    connect(card.newSize, &QPushButton::clicked, this, [this, index] { addVariationWithNewSize(index); });
    auto *fixedSize = new QVBoxLayout;
    fixedSize->setSpacing(6);
    fixedSize->addWidget(card.conversionError);
    fixedSize->addWidget(card.newSize, 0, Qt::AlignLeading);

    card.price = numberField(QStringLiteral("priceField"));
    card.price->setText(card.data.price);
    card.minPrice = numberField(QStringLiteral("minPriceField"));
    card.minPrice->setText(card.data.minSellPrice);
    card.purchase = numberField(QStringLiteral("purchasePriceField"));
    card.purchase->setText(card.data.purchasePrice);
    card.priceLabel = ItemFormParts::label(QStringLiteral("priceLabel"));
    card.minPriceLabel = ItemFormParts::label(QStringLiteral("minPriceLabel"));
    card.purchaseLabel = ItemFormParts::label(QStringLiteral("purchaseLabel"));
    auto *third = new QHBoxLayout;
    third->setSpacing(10);
    third->addWidget(ItemFormParts::labelled(card.priceLabel, card.price), 1);
    third->addWidget(ItemFormParts::labelled(card.minPriceLabel, card.minPrice), 1);
    third->addWidget(ItemFormParts::labelled(card.purchaseLabel, card.purchase), 1);

    // Within a card: serial, factor, price, minimum, purchase; then the next card.
    connect(card.serial, &QLineEdit::returnPressed, this, [this, index] { m_cards[size_t(index)].conversion->setFocus(); });
    connect(card.conversion, &QLineEdit::returnPressed, this, [this, index] { m_cards[size_t(index)].price->setFocus(); });
    connect(card.price, &QLineEdit::returnPressed, this, [this, index] { m_cards[size_t(index)].minPrice->setFocus(); });
    connect(card.minPrice, &QLineEdit::returnPressed, this, [this, index] { m_cards[size_t(index)].purchase->setFocus(); });
    connect(card.purchase, &QLineEdit::returnPressed, this, [this, index] { focusAfter(index); });

    auto *layout = new QVBoxLayout(card.box);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addLayout(unitRow);
    layout->addLayout(second);
    layout->addLayout(fixedSize);
    layout->addLayout(third);
    // The unit box is still empty up to here; this fills it and selects the card's unit.
    refreshUnitChoices(card);
}

// Refills the unit box from m_units and selects the card's unit again by id. Used when a card is
// built, a unit is added or chosen, and when the texts change, since the names shown may differ by
// language.
void ItemForm::refreshUnitChoices(Card &card)
{
    if (!card.unit)
        return;
    card.unit->clear();
    // Stays -1 for a card without a unit. The last line has to set even that, because Qt makes the
    // first entry added to an empty box the current one, and the card would seem to have a unit.
    int selected = -1;
    for (size_t i = 0; i < m_units.size(); ++i) {
        card.unit->addItem(DisplayName::pick(m_units[i].name, m_units[i].nameEn), m_units[i].id.value_or(QString()));
        if (card.data.unit && card.data.unit->id == m_units[i].id)
            selected = int(i);
    }
    if (card.data.unit && selected < 0) {
        // A unit no longer among the loaded ones: shown under its stored names and kept.
        card.unit->addItem(DisplayName::pick(card.data.unit->name, card.data.unit->nameEn),
                           card.data.unit->id.value_or(QString()));
        // The added entry is the last one: with three loaded units the box now holds four and the
        // index is 3.
        selected = card.unit->count() - 1;
    }
    card.unit->setCurrentIndex(selected);
}

void ItemForm::refreshBadge()
{
    // Counts the cards in the form, including those not saved yet.
    const QString count = QString::number(m_cards.size());
    m_variationsBadge->setText(S::t(count + QStringLiteral(" variations"), count + QStringLiteral(" تنوع")));
}

// Moves on from the given card to the barcode of the next. With three cards, 0 leads to card 1 and
// 2 saves the form. An index of -1 leads to the first card, and with no cards at all it does
// nothing.
void ItemForm::focusAfter(int cardIndex)
{
    const size_t next = size_t(cardIndex + 1);
    if (next < m_cards.size()) {
        m_cards[next].serial->setFocus();
        return;
    }
    if (cardIndex >= 0)
        save(); // the last card's purchase price
}

void ItemForm::addVariation()
{
    // Without this the rebuild would put back the old text in every card.
    syncCards();
    m_cards.push_back({UnitVariationData::newVariation(false)});
    rebuildCards();
}

// Resolves a size that documents fix: the typed factor goes to a new variation and the old card
// returns to its stored one. With 12 stored and 10 typed, the new card gets 10 and the old one
// shows 12 again. Unit and prices are copied; the barcode is not, as checkSerials() would refuse
// it as a duplicate.
void ItemForm::addVariationWithNewSize(int index)
{
    if (index < 0 || index >= int(m_cards.size()) || !m_cards[size_t(index)].data.stored)
        return;
    // The typed factor has to be in the data before it is copied to the new variation.
    syncCards();
    // This reference is valid only up to the push_back below, which may move the cards in memory;
    // the old card's factor is therefore set back before it.
    Card &old = m_cards[size_t(index)];
    UnitVariationData fresh = UnitVariationData::newVariation(false);
    fresh.unit = old.data.unit;
    fresh.conversion = old.data.conversion;
    fresh.price = old.data.price;
    fresh.minSellPrice = old.data.minSellPrice;
    fresh.purchasePrice = old.data.purchasePrice;
    old.data.conversion = UnitVariationData::factorText(old.data.stored->qty);
    m_cards.push_back({fresh});
    rebuildCards();
    // The zero timer lets the event loop lay out the new card first, as scrolling needs its final
    // position. The QPointer turns null if another rebuild deletes the card before that.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("variationsScroll")))
        QTimer::singleShot(0, scroll, [scroll, box = QPointer<QWidget>(m_cards.back().box)] {
            if (box)
                scroll->ensureWidgetVisible(box);
        });
    // The barcode is the one field left to fill that was not copied.
    m_cards.back().serial->setFocus();
}

// Takes a card out of the form; the store is changed only when the form is saved.
void ItemForm::removeVariation(int index)
{
    if (index < 0 || index >= int(m_cards.size()) || m_cards[size_t(index)].data.isPrim)
        return;
    syncCards();
    // Only a variation with an id is noted for removal. save() passes the list on, and
    // checkSerials() uses it to free the barcodes.
    if (const auto &id = m_cards[size_t(index)].data.id)
        m_removedIds.append(*id);
    // The later cards move down by one: after removing card 1 of three, the former card 2 is card
    // 1, so the handlers need the rebuild to get their new index.
    m_cards.erase(m_cards.begin() + index);
    rebuildCards();
}

// Changes only the unit and its box. No rebuild follows, so text typed in the other fields stays
// without a sync.
void ItemForm::setVariationUnit(int index, const Unit &unit)
{
    if (index < 0 || index >= int(m_cards.size()))
        return;
    Card &card = m_cards[size_t(index)];
    card.data.unit = unit;
    refreshUnitChoices(card);
}

// Opens a unit form without an existing unit. What it saves is offered in every card through
// addUnit() but is not selected in any.
void ItemForm::openUnitForm()
{
    auto *form = new UnitForm(m_app, std::nullopt, window());
    connect(form, &UnitForm::saved, this, [this](const Unit &unit) { addUnit(unit); });
    form->open();
}

// Sets the captions and tooltips that buildCard() leaves empty, and renews those texts that depend
// on the language.
void ItemForm::retranslateCards()
{
    const QString star = QStringLiteral(" *");
    for (Card &card : m_cards) {
        // A card whose widgets are not built yet has nothing to label.
        if (!card.unitLabel)
            continue;
        refreshUnitChoices(card);
        card.unitLabel->setText(S::t("Unit", "وحدة"));
        card.serialLabel->setText(S::t("Serial No", "الرقم التسلسلي"));
        card.newSerial->setToolTip(S::t("Generate New", "توليد جديد"));
        card.conversionLabel->setText(S::t("Conversion Factor *", "عامل التحويل *"));
        card.priceLabel->setText(S::t("Sell Price", "سعر البيع") + star);
        card.minPriceLabel->setText(S::t("Minimum Price", "الحد الأدنى للسعر"));
        card.purchaseLabel->setText(S::t("Purchase Price", "سعر الشراء"));
        card.addUnit->setToolTip(S::t("Add Unit", "إضافة وحدة"));
        card.newSize->setText(S::t("Add as a new variation", "إضافة كتنوع جديد"));
        // A shown reason for a fixed size was worded by validate(), so it is put together again
        // from the stored names and sizes and the factor now in the field; unreadable text counts
        // as 0.
        if (!card.newSize->isHidden() && card.data.stored) {
            const QString reason = ItemHelper::fixedFactorText(card.data.stored->name, card.data.stored->nameEn,
                                                               card.data.stored->qty,
                                                               ItemFormRules::readNumber(card.conversion->text()).value_or(0));
            card.conversionError->setText(reason);
            // Set directly and not through mark(), since only the wording changes and the red
            // outline stays. Label and property must hold the same text.
            card.conversion->setProperty("error", reason);
        }
        // Null on the primary card.
        if (card.remove)
            card.remove->setToolTip(S::t("Delete", "حذف"));
    }
}
