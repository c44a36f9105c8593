#include "screens/catalog/item_form.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "models/display_name.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_forms.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/unit_helper.h"
#include "widgets/button_spinner.h"
#include "widgets/catalog_cells.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/image_crop_dialog.h"
#include "widgets/line_icons.h"
#include "widgets/settings_switch.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

using Theme::Swatch;

namespace {

QString itemFieldCss(bool invalid, bool readOnly = false)
{
    const QColor border = invalid ? Theme::main(Swatch::Red) : Theme::shade(Swatch::Grey, 300);
    const QColor focus = invalid ? Theme::main(Swatch::Red) : Theme::primary;
    const int width = invalid ? 2 : 1;
    return QStringLiteral("QLineEdit, QComboBox { background: %1; border: %2px solid %3; border-radius: 8px;"
                          " padding: %4px 10px; font-size: 14px; min-height: 20px; }"
                          "QLineEdit:focus, QComboBox:focus { border: 2px solid %5; padding: %6px 9px; }"
                          "QComboBox::drop-down { border: none; width: 26px; }")
        .arg(Theme::cssColor(readOnly ? Theme::shade(Swatch::Grey, 200) : Theme::shade(Swatch::Grey, 50)))
        .arg(width)
        .arg(Theme::cssColor(border))
        .arg(invalid ? 8 : 9)
        .arg(Theme::cssColor(focus))
        .arg(8);
}

// Marks a field with its check's message: a red outline; the message itself is kept
// on the field (property "error") and only a card's unit list shows its text.
void itemFormMark(QWidget *field, const QString &error, bool readOnly = false)
{
    field->setProperty("error", error);
    field->setStyleSheet(itemFieldCss(!error.isEmpty(), readOnly));
}

QLabel *itemFormLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    return label;
}

QWidget *itemFormLabelled(QLabel *label, QWidget *field, QWidget *below = nullptr)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(field);
    if (below)
        layout->addWidget(below);
    return box;
}

QPushButton *itemFormSquareButton(const QString &name, const QIcon &icon, const QColor &tint)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    QColor fill = tint;
    fill.setAlpha(30);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

// Keeps the typed text to what the filter allows, the cursor at the end of what stays.
void itemFormFilter(QLineEdit *field, QString (*filter)(const QString &))
{
    QObject::connect(field, &QLineEdit::textEdited, field, [field, filter](const QString &text) {
        const QString kept = filter(text);
        if (kept != text)
            field->setText(kept);
    });
}

} // namespace

ItemForm::ItemForm(AppProvider &app, std::optional<Item> item, QWidget *parent)
    : OverlayDialog(parent), m_app(app), m_item(std::move(item))
{
    setObjectName(QStringLiteral("itemForm"));
    setBarrierDismissible(false);
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.95, 200, QEasingCurve::OutCubic);
    setCardFillsWindow(true);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 0px; }"));

    m_stack = new QStackedWidget;
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("formLoading"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 40), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("formPage"));
    auto *panes = new QHBoxLayout;
    panes->setSpacing(0);
    panes->addWidget(buildBasicPane(), 1);
    auto *divider = new QFrame;
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    panes->addWidget(divider);
    panes->addWidget(buildVariationsPane(), 1);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(buildTitleBar());
    formLayout->addLayout(panes, 1);
    formLayout->addWidget(buildFooter());

    m_stack->addWidget(loading);
    m_stack->addWidget(form);
    auto *cardLayout = new QVBoxLayout(card());
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(m_stack);

    fillFromItem();
    retranslate();
    // After the first frame, as the form's loading does.
    QPointer<ItemForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadData();
    });
}

int ItemForm::cardWidthFor(int availableWidth) const
{
    return availableWidth + 40; // the whole window
}

QWidget *ItemForm::buildTitleBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("itemFormTitleBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#itemFormTitleBar { background: %1; }").arg(Theme::cssColor(Theme::primary)));
    bar->setFixedHeight(56);
    m_back = new QPushButton;
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(40, 40);
    m_back->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 20px; background: rgba(255, 255, 255, 30); }"));
    connect(m_back, &QPushButton::clicked, this, [this] { done(NoValue); });
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700;"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 0, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(m_back);
    layout->addWidget(m_title);
    layout->addStretch(1);
    if (!isEditing()) {
        m_multiLabel = new QLabel;
        m_multiLabel->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
        m_multiSwitch = new SettingsSwitch;
        m_multiSwitch->setObjectName(QStringLiteral("multiEntrySwitch"));
        m_multiSwitch->setOnColor(Theme::main(Swatch::Green));
        connect(m_multiSwitch, &SettingsSwitch::clicked, this, [this](bool on) { setMultiEntry(on); });
        layout->addWidget(m_multiLabel);
        layout->addWidget(m_multiSwitch);
    }
    return bar;
}

QLineEdit *ItemForm::numberField(const QString &name, bool digitsOnly)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    itemFormMark(field, QString());
    itemFormFilter(field, digitsOnly ? &ItemFormRules::filterDigits : &ItemFormRules::filterNumber);
    return field;
}

QWidget *ItemForm::buildBasicPane()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("basicPane"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    m_imageBox = new QPushButton;
    m_imageBox->setObjectName(QStringLiteral("imageBox"));
    m_imageBox->setFixedSize(160, 160);
    m_imageBox->setCursor(Qt::PointingHandCursor);
    m_imageBox->setIconSize(QSize(156, 156));
    m_imageBox->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px dashed %2; border-radius: 12px; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    m_imageText = new QLabel(m_imageBox);
    m_imageText->setObjectName(QStringLiteral("imageText"));
    m_imageText->setAlignment(Qt::AlignCenter);
    m_imageText->setGeometry(0, 100, 160, 30);
    m_imageText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    connect(m_imageBox, &QPushButton::clicked, this, [this] { pickImage(); });
    layout->addWidget(m_imageBox, 0, Qt::AlignHCenter);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("nameField"));
    itemFormMark(m_name, QString());
    m_nameEn = new QLineEdit;
    m_nameEn->setObjectName(QStringLiteral("nameEnField"));
    itemFormMark(m_nameEn, QString());
    m_nameLabel = itemFormLabel(QStringLiteral("nameLabel"));
    m_nameEnLabel = itemFormLabel(QStringLiteral("nameEnLabel"));
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    names->addWidget(itemFormLabelled(m_nameLabel, m_name), 1);
    names->addWidget(itemFormLabelled(m_nameEnLabel, m_nameEn), 1);
    layout->addLayout(names);

    m_categoryChoice = new QComboBox;
    m_categoryChoice->setObjectName(QStringLiteral("categoryChoice"));
    itemFormMark(m_categoryChoice, QString());
    connect(m_categoryChoice, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(m_categories.size()))
            selectCategory(m_categories[size_t(index)]);
    });
    m_addCategory = itemFormSquareButton(QStringLiteral("addCategoryButton"), LineIcons::icon(LineIcon::Add, Theme::primary, 20),
                                 Theme::primary);
    connect(m_addCategory, &QPushButton::clicked, this, [this] { openCategoryForm(); });
    auto *categoryRow = new QWidget;
    auto *categoryLayout = new QHBoxLayout(categoryRow);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    categoryLayout->setSpacing(6);
    categoryLayout->addWidget(m_categoryChoice, 1);
    categoryLayout->addWidget(m_addCategory);
    m_categoryLabel = itemFormLabel(QStringLiteral("categoryLabel"));
    m_tax = numberField(QStringLiteral("taxField"));
    m_taxLabel = itemFormLabel(QStringLiteral("taxLabel"));
    auto *categoryTax = new QHBoxLayout;
    categoryTax->setSpacing(12);
    categoryTax->addWidget(itemFormLabelled(m_categoryLabel, categoryRow), 2);
    categoryTax->addWidget(itemFormLabelled(m_taxLabel, m_tax), 1);
    layout->addLayout(categoryTax);

    m_stock = numberField(QStringLiteral("stockField"));
    m_stockLabel = itemFormLabel(QStringLiteral("stockLabel"));
    layout->addWidget(itemFormLabelled(m_stockLabel, m_stock));

    auto *management = new QFrame;
    management->setObjectName(QStringLiteral("stockManagement"));
    management->setStyleSheet(QStringLiteral("QFrame#stockManagement { border: 1px solid %1; border-radius: 10px; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *managementLayout = new QVBoxLayout(management);
    managementLayout->setContentsMargins(14, 12, 14, 12);
    managementLayout->setSpacing(10);
    m_managementTitle = new QLabel;
    m_managementTitle->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    managementLayout->addWidget(m_managementTitle);
    m_threshold = numberField(QStringLiteral("thresholdField"), true);
    m_thresholdLabel = itemFormLabel(QStringLiteral("thresholdLabel"));
    managementLayout->addWidget(itemFormLabelled(m_thresholdLabel, m_threshold));
    auto switchBox = [](QLabel *&label, SettingsSwitch *&toggle, const QString &name) {
        auto *box = new QFrame;
        box->setObjectName(name + QStringLiteral("Box"));
        box->setStyleSheet(QStringLiteral("QFrame#%1Box { background: %2; border-radius: 8px; }")
                               .arg(name, Theme::cssColor(Theme::shade(Swatch::Grey, 50))));
        label = new QLabel;
        toggle = new SettingsSwitch;
        toggle->setObjectName(name);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 10, 6);
        row->addWidget(label, 1);
        row->addWidget(toggle);
        return box;
    };
    auto *switches = new QHBoxLayout;
    switches->setSpacing(10);
    switches->addWidget(switchBox(m_qtyReminderLabel, m_qtyReminder, QStringLiteral("qtyReminderSwitch")), 1);
    switches->addWidget(switchBox(m_expiryReminderLabel, m_expiryReminder, QStringLiteral("expiryReminderSwitch")), 1);
    managementLayout->addLayout(switches);
    layout->addWidget(management);
    layout->addStretch(1);

    // Enter moves on: name, English name, tax, stock, threshold, the first card's serial.
    connect(m_name, &QLineEdit::returnPressed, m_nameEn, [this] { m_nameEn->setFocus(); });
    connect(m_nameEn, &QLineEdit::returnPressed, m_tax, [this] { m_tax->setFocus(); });
    connect(m_tax, &QLineEdit::returnPressed, m_stock, [this] { m_stock->setFocus(); });
    connect(m_stock, &QLineEdit::returnPressed, m_threshold, [this] { m_threshold->setFocus(); });
    connect(m_threshold, &QLineEdit::returnPressed, this, [this] { focusAfter(-1); });

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("basicScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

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
    m_cardsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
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

QWidget *ItemForm::buildFooter()
{
    auto *footer = new QFrame;
    footer->setObjectName(QStringLiteral("itemFormFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#itemFormFooter { border-top: 1px solid %1; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_cancel = new QPushButton;
    m_save = new QPushButton;
    m_saveSpinner = new ButtonSpinner(m_save, this);
    footer->setLayout(FormParts::footer(m_cancel, m_save,
                                        {.row = {FormParts::FooterWidths::Equal, QMargins(20, 10, 20, 12)},
                                         .saveDisabled = Theme::primaryLight}));
    m_cancel->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 700), 18));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    return footer;
}

void ItemForm::fillFromItem()
{
    if (!m_item) {
        const auto &device = m_app.device();
        m_tax->setText(device ? DocFormat::shortest(device->taxPerc) : QStringLiteral("0"));
        m_stock->setText(QStringLiteral("0"));
        m_threshold->setText(QStringLiteral("10"));
        return;
    }
    const Item &item = *m_item;
    m_name->setText(item.name);
    m_nameEn->setText(item.nameEn.value_or(QString()));
    m_shownTax = DocFormat::shortest(item.taxPerc);
    m_shownStock = DocFormat::shortest(item.qty);
    m_tax->setText(m_shownTax);
    m_stock->setText(m_shownStock);
    m_threshold->setText(QString::number(item.lowStockThreshold));
    m_reorder = QString::number(item.reorderIndex);
    m_qtyReminder->setChecked(item.qtyReminderEnabled);
    m_expiryReminder->setChecked(item.expiryReminderEnabled);
    m_image = item.image;
    showImage();
}

void ItemForm::loadData()
{
    try {
        DatabaseService &db = m_app.databaseService();
        // Rows an earlier import marked replaced are not offered; an item's own category stays.
        m_categories = db.categoryHelper().findCategories(
            Filters::goodsCategoriesOfferedKeeping(m_item ? m_item->category.value_or(QString()) : QString()));
        m_units = db.unitHelper().findUnits(Filters::offeredUnits());
        m_cards.clear();
        if (m_item) {
            const auto rows = db.itemHelper().findItemUnits(Filters::offeredUnitsOfItem(m_item->id.value_or(QString())));
            for (const ItemUnit &row : rows)
                m_cards.push_back({UnitVariationData::fromItemUnit(row, m_item->unit)});
            if (rows.empty())
                m_cards.push_back({UnitVariationData::newVariation(true)});
            // An item whose primary unit matches none of its rows could never be saved:
            // its first variation becomes the primary one.
            bool anyPrimary = false;
            for (const Card &card : m_cards)
                anyPrimary = anyPrimary || card.data.isPrim;
            if (!anyPrimary)
                m_cards.front().data.isPrim = true;
            readNamedVariations();
            m_category.reset();
            for (const Category &category : m_categories)
                if (category.id && category.id == m_item->category) {
                    m_category = category;
                    break;
                }
        } else {
            Card card{UnitVariationData::newVariation(true)};
            if (!m_units.empty())
                card.data.unit = m_units.front();
            m_cards.push_back(card);
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error loading the item form:" << error.what();
        FloatingMessage::show(this, S::t("Error: ", "خطأ: ") + QString::fromUtf8(error.what()), FloatingMessage::Kind::Error);
        if (m_cards.empty())
            m_cards.push_back({UnitVariationData::newVariation(true)});
    }
    refreshCategoryChoices();
    rebuildCards();
    m_loading = false;
    m_stack->setCurrentIndex(1);
    retranslate();
}

void ItemForm::refreshCategoryChoices()
{
    m_categoryChoice->clear();
    int selected = -1;
    for (size_t i = 0; i < m_categories.size(); ++i) {
        m_categoryChoice->addItem(m_categories[i].displayName(), m_categories[i].id.value_or(QString()));
        if (m_category && m_categories[i].id == m_category->id)
            selected = int(i);
    }
    m_categoryChoice->setCurrentIndex(selected);
    m_categoryChoice->setPlaceholderText(S::t("Category", "الفئه"));
}

void ItemForm::selectCategory(const Category &category)
{
    m_category = category;
    refreshCategoryChoices();
}

void ItemForm::addCategory(const Category &category)
{
    m_categories.insert(m_categories.begin(), category);
    selectCategory(category);
}

void ItemForm::addUnit(const Unit &unit)
{
    syncCards();
    m_units.insert(m_units.begin(), unit);
    for (Card &card : m_cards)
        refreshUnitChoices(card);
}

void ItemForm::syncCards()
{
    for (Card &card : m_cards) {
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
    const_cast<ItemForm *>(this)->syncCards();
    std::vector<UnitVariationData> out;
    for (const Card &card : m_cards)
        out.push_back(card.data);
    return out;
}

void ItemForm::rebuildCards()
{
    while (m_cardsLayout->count() > 1) {
        QLayoutItem *entry = m_cardsLayout->takeAt(0);
        delete entry->widget();
        delete entry;
    }
    for (size_t i = 0; i < m_cards.size(); ++i) {
        buildCard(m_cards[i], int(i));
        m_cardsLayout->insertWidget(int(i), m_cards[i].box);
    }
    refreshBadge();
    retranslate();
}

void ItemForm::buildCard(Card &card, int index)
{
    card.box = new QFrame;
    card.box->setObjectName(QStringLiteral("variationCard_%1").arg(index));
    card.box->setStyleSheet(QStringLiteral("QFrame#variationCard_%1 { border: %2px solid %3; border-radius: 12px; background: white; }")
                                .arg(index)
                                .arg(card.data.isPrim ? 2 : 1)
                                .arg(Theme::cssColor(card.data.isPrim ? Theme::primary : Theme::shade(Swatch::Grey, 300))));
    card.unitLabel = itemFormLabel(QStringLiteral("unitLabel"));
    card.unit = new QComboBox;
    card.unit->setObjectName(QStringLiteral("unitChoice"));
    itemFormMark(card.unit, QString());
    card.unitError = FormParts::errorLabel(QStringLiteral("unitError"));
    card.addUnit = itemFormSquareButton(QStringLiteral("addUnitButton"), LineIcons::icon(LineIcon::Add, Theme::primary, 20),
                                Theme::primary);
    connect(card.addUnit, &QPushButton::clicked, this, [this] { openUnitForm(); });
    connect(card.unit, &QComboBox::activated, this, [this, index](int choice) {
        if (index >= int(m_cards.size()))
            return;
        const QString id = m_cards[size_t(index)].unit->itemData(choice).toString();
        for (const Unit &unit : m_units)
            if (unit.id.value_or(QString()) == id) {
                setVariationUnit(index, unit);
                return;
            }
    });
    auto *unitRow = new QHBoxLayout;
    unitRow->setSpacing(6);
    unitRow->addWidget(itemFormLabelled(card.unitLabel, card.unit, card.unitError), 1);
    auto *unitButtons = new QVBoxLayout;
    unitButtons->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(card.addUnit);
    if (!card.data.isPrim) {
        card.remove = itemFormSquareButton(QStringLiteral("removeVariationButton"),
                                   Glyphs::icon(Glyph::Delete, Theme::main(Swatch::Red), 20), Theme::main(Swatch::Red));
        connect(card.remove, &QPushButton::clicked, this, [this, index] { removeVariation(index); });
        buttons->addWidget(card.remove);
    }
    unitButtons->addLayout(buttons);
    unitRow->addLayout(unitButtons);

    card.serial = new QLineEdit(card.data.serialNo);
    card.serial->setObjectName(QStringLiteral("serialField"));
    itemFormMark(card.serial, QString());
    auto *generate = itemFormSquareButton(QStringLiteral("newSerialButton"), Glyphs::icon(Glyph::History, Theme::primary, 20),
                                  Theme::primary);
    card.newSerial = generate;
    connect(generate, &QPushButton::clicked, this, [this, index] {
        if (index < int(m_cards.size()))
            m_cards[size_t(index)].serial->setText(generateBarcode());
    });
    card.serialError = FormParts::errorLabel(QStringLiteral("serialError"));
    card.serialLabel = itemFormLabel(QStringLiteral("serialLabel"));
    auto *serialBox = new QWidget;
    auto *serialLayout = new QHBoxLayout(serialBox);
    serialLayout->setContentsMargins(0, 0, 0, 0);
    serialLayout->setSpacing(6);
    serialLayout->addWidget(card.serial, 1);
    serialLayout->addWidget(generate);
    card.conversion = numberField(QStringLiteral("conversionField"));
    card.conversion->setText(card.data.conversion);
    card.conversion->setReadOnly(card.data.isPrim);
    itemFormMark(card.conversion, QString(), card.data.isPrim);
    card.conversionLabel = itemFormLabel(QStringLiteral("conversionLabel"));
    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(itemFormLabelled(card.serialLabel, serialBox, card.serialError), 1);
    second->addWidget(itemFormLabelled(card.conversionLabel, card.conversion), 1, Qt::AlignTop);

    // A size documents fix: why it stays, and the way to a variation of the new size.
    card.conversionError = FormParts::errorLabel(QStringLiteral("conversionError"));
    card.conversionError->setWordWrap(true);
    card.newSize = new QPushButton;
    card.newSize->setObjectName(QStringLiteral("newSizeButton"));
    card.newSize->setCursor(Qt::PointingHandCursor);
    card.newSize->setIcon(LineIcons::icon(LineIcon::Add, Theme::primary, 16));
    card.newSize->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; color: %1;"
                                               " background: white; padding: 5px 12px; font-weight: 600; }")
                                    .arg(Theme::cssColor(Theme::primary)));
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
    card.priceLabel = itemFormLabel(QStringLiteral("priceLabel"));
    card.minPriceLabel = itemFormLabel(QStringLiteral("minPriceLabel"));
    card.purchaseLabel = itemFormLabel(QStringLiteral("purchaseLabel"));
    auto *third = new QHBoxLayout;
    third->setSpacing(10);
    third->addWidget(itemFormLabelled(card.priceLabel, card.price), 1);
    third->addWidget(itemFormLabelled(card.minPriceLabel, card.minPrice), 1);
    third->addWidget(itemFormLabelled(card.purchaseLabel, card.purchase), 1);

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
    refreshUnitChoices(card);
}

void ItemForm::refreshUnitChoices(Card &card)
{
    if (!card.unit)
        return;
    card.unit->clear();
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
        selected = card.unit->count() - 1;
    }
    card.unit->setCurrentIndex(selected);
}

void ItemForm::refreshBadge()
{
    const QString count = QString::number(m_cards.size());
    m_variationsBadge->setText(S::t(count + QStringLiteral(" variations"), count + QStringLiteral(" تنوع")));
}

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
    syncCards();
    m_cards.push_back({UnitVariationData::newVariation(false)});
    rebuildCards();
}

void ItemForm::addVariationWithNewSize(int index)
{
    if (index < 0 || index >= int(m_cards.size()) || !m_cards[size_t(index)].data.stored)
        return;
    syncCards();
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
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("variationsScroll")))
        QTimer::singleShot(0, scroll, [scroll, box = QPointer<QWidget>(m_cards.back().box)] {
            if (box)
                scroll->ensureWidgetVisible(box);
        });
    m_cards.back().serial->setFocus();
}

void ItemForm::removeVariation(int index)
{
    if (index < 0 || index >= int(m_cards.size()) || m_cards[size_t(index)].data.isPrim)
        return;
    syncCards();
    if (const auto &id = m_cards[size_t(index)].data.id)
        m_removedIds.append(*id);
    m_cards.erase(m_cards.begin() + index);
    rebuildCards();
}

void ItemForm::setVariationUnit(int index, const Unit &unit)
{
    if (index < 0 || index >= int(m_cards.size()))
        return;
    Card &card = m_cards[size_t(index)];
    card.data.unit = unit;
    refreshUnitChoices(card);
}

void ItemForm::setMultiEntry(bool on)
{
    m_multiEntry = on && !isEditing();
    if (m_multiSwitch)
        m_multiSwitch->setChecked(m_multiEntry);
}

void ItemForm::setImage(const QString &file)
{
    m_image = file;
    showImage();
}

void ItemForm::showImage()
{
    const QPixmap picture = CatalogCells::roundedPicture(m_image, 156, 10);
    m_imageBox->setIcon(picture.isNull() ? LineIcons::icon(LineIcon::Crop, Theme::shade(Swatch::Grey, 500), 48)
                                         : QIcon(picture));
    m_imageBox->setIconSize(picture.isNull() ? QSize(48, 48) : QSize(156, 156));
    m_imageText->setVisible(picture.isNull());
}

void ItemForm::pickImage()
{
    const QString file = QFileDialog::getOpenFileName(this, S::t("Add Image", "إضافة صوره"), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    if (file.isEmpty())
        return;
    auto *crop = new ImageCropDialog(file, window());
    connect(crop, &ImageCropDialog::cropped, this, [this](const QString &saved) { setImage(saved); });
    crop->open();
}

void ItemForm::openCategoryForm()
{
    auto *form = new CategoryForm(m_app, std::nullopt, CategoryType::salesType, window());
    connect(form, &CategoryForm::saved, this, [this](const Category &category) { addCategory(category); });
    form->open();
}

void ItemForm::openUnitForm()
{
    auto *form = new UnitForm(m_app, std::nullopt, window());
    connect(form, &UnitForm::saved, this, [this](const Unit &unit) { addUnit(unit); });
    form->open();
}

bool ItemForm::validate()
{
    bool ok = true;
    auto check = [&ok](QWidget *field, const QString &error, bool readOnly = false) {
        itemFormMark(field, error, readOnly);
        ok = ok && error.isEmpty();
    };
    check(m_name, ItemFormRules::nameError(m_name->text()));
    check(m_categoryChoice, m_category ? QString() : S::t("Select Category", "إختيار مجموعة"));
    check(m_tax, ItemFormRules::taxError(m_tax->text()));
    check(m_threshold, ItemFormRules::thresholdError(m_threshold->text()));
    check(m_stock, ItemFormRules::stockError(m_stock->text()));
    for (Card &card : m_cards) {
        const QString unitError = card.data.unit ? QString() : S::t("Required", "مطلوب");
        check(card.unit, unitError);
        card.unitError->setText(unitError);
        card.unitError->setVisible(!unitError.isEmpty());
        itemFormMark(card.serial, QString());
        card.serialError->hide();
        QString conversionError = card.data.isPrim ? QString() : ItemFormRules::conversionError(card.conversion->text());
        // A size that documents name stays: stock goes back by it.
        bool sizeFixed = false;
        if (conversionError.isEmpty() && card.named && card.data.stored) {
            const double wanted = card.data.toItemUnit(QString()).qty;
            if (wanted != card.data.stored->qty) {
                conversionError = ItemHelper::fixedFactorText(card.data.stored->name, card.data.stored->nameEn,
                                                              card.data.stored->qty, wanted);
                sizeFixed = true;
            }
        }
        check(card.conversion, conversionError, card.data.isPrim);
        card.conversionError->setText(conversionError);
        card.conversionError->setVisible(!conversionError.isEmpty());
        card.newSize->setVisible(sizeFixed);
        check(card.price, ItemFormRules::sellPriceError(card.price->text()));
        check(card.minPrice, ItemFormRules::minPriceError(card.minPrice->text(), card.price->text()));
        check(card.purchase, ItemFormRules::purchasePriceError(card.purchase->text()));
    }
    return ok;
}

void ItemForm::showFirstRefusal()
{
    const auto explained = [](QWidget *field) {
        const QString error = field->property("error").toString();
        return error == DocumentSupport::amountLimitText() || error == DocumentSupport::kAmountsNotFinite ? error
                                                                                                          : QString();
    };
    QString reason = explained(m_stock);
    for (const Card &card : m_cards) {
        if (!reason.isEmpty())
            break;
        if (!card.newSize->isHidden()) {
            reason = card.conversionError->text();
            break;
        }
        for (QWidget *field : {static_cast<QWidget *>(card.conversion), static_cast<QWidget *>(card.price),
                               static_cast<QWidget *>(card.minPrice), static_cast<QWidget *>(card.purchase)})
            if (reason.isEmpty())
                reason = explained(field);
    }
    if (!reason.isEmpty())
        FloatingMessage::show(this, reason, FloatingMessage::Kind::Error);
}

void ItemForm::readNamedVariations()
{
    if (!m_item || !m_item->id)
        return;
    const QSet<QString> named = m_app.databaseService().itemHelper().unitsNamedByDocuments(*m_item->id);
    for (Card &card : m_cards)
        card.named = card.data.stored && card.data.id && named.contains(*card.data.id);
}

bool ItemForm::checkSerials()
{
    ItemHelper &items = m_app.databaseService().itemHelper();
    QSet<QString> removed(m_removedIds.cbegin(), m_removedIds.cend());
    QSet<QString> seen;
    bool ok = true;
    for (Card &card : m_cards) {
        const QString serial = card.serial->text().trimmed();
        if (serial.isEmpty())
            continue; // no barcode
        bool taken = seen.contains(serial);
        seen.insert(serial);
        if (!taken) {
            const QString own = card.data.id.value_or(QString());
            for (const ItemUnit &row : items.findItemUnits(Filters::unitsWithSerial(serial))) {
                const QString id = row.id.value_or(QString());
                if (id != own && !removed.contains(id))
                    taken = true;
            }
        }
        if (taken) {
            const QString message = S::t("Serial number already exists", "الرقم التسلسلي مستخدم مسبقاً");
            itemFormMark(card.serial, message);
            card.serialError->setText(message);
            card.serialError->show();
            ok = false;
        }
    }
    return ok;
}

void ItemForm::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    if (saving) {
        m_save->setText(QString());
        m_saveSpinner->start();
    } else {
        m_saveSpinner->stop();
        retranslate();
    }
}

void ItemForm::save()
{
    if (m_saving || m_loading || isClosed())
        return;
    syncCards();
    try {
        readNamedVariations(); // a sale made while the form is open fixes its unit's size too
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error reading the item's documents:" << error.what();
    }
    const bool fieldsPass = validate();
    if (!m_category) // the list's own mark is only an outline
        FloatingMessage::show(this, S::t("Select Category", "إختيار مجموعة"), FloatingMessage::Kind::Error);
    else if (!fieldsPass)
        showFirstRefusal();
    if (!fieldsPass || !m_category)
        return;
    if (!checkSerials())
        return;
    ItemHelper &items = m_app.databaseService().itemHelper();
    const QString name = m_name->text().trimmed();
    try {
        if (!isEditing() && items.itemExists(name)) {
            itemFormMark(m_name, S::t("This name already exists", "هذا الاسم موجود مسبقاً"));
            FloatingMessage::show(this, S::t("This name already exists", "هذا الاسم موجود مسبقاً"),
                                  FloatingMessage::Kind::Error);
            return;
        }
    } catch (const std::exception &error) {
        FloatingMessage::show(this, S::t("Error: ", "خطأ: ") + QString::fromUtf8(error.what()), FloatingMessage::Kind::Error);
        return;
    }
    setSaving(true);
    std::optional<Item> stored;
    try {
        const Card *primary = nullptr;
        for (const Card &card : m_cards)
            if (card.data.isPrim) {
                primary = &card;
                break;
            }
        if (!primary)
            throw std::runtime_error("Primary unit is required");
        Item item = m_item ? *m_item : Item();
        item.units.clear();
        item.name = name;
        item.nameEn = m_nameEn->text().trimmed();
        item.image = m_image;
        item.type = QStringLiteral("item");
        item.unit = primary->data.id.value_or(QString());
        item.taxPerc = ItemFormRules::keptOrRead(m_tax->text(), m_shownTax,
                                                 m_item ? std::optional<double>(m_item->taxPerc) : std::nullopt,
                                                 ItemFormRules::readNumber, 0);
        // A stock left as shown keeps whatever the store holds (sales may have moved it
        // since the form opened); a stock typed over an item's moves it by what the user
        // added or took away: the typed figure less the one shown.
        const bool stockTyped = !m_item || m_stock->text() != m_shownStock;
        const double typedStock = ItemFormRules::readNumber(m_stock->text()).value_or(0);
        item.qty = m_item ? m_item->qty : typedStock;
        item.price = 0.0;
        item.category = m_category->id;
        item.categoryName = m_category->name;
        bool ok = false;
        const qint64 threshold = m_threshold->text().trimmed().toLongLong(&ok);
        item.lowStockThreshold = ok ? threshold : 10;
        const qint64 reorder = m_reorder.toLongLong(&ok);
        item.reorderIndex = ok ? reorder : 9999;
        item.qtyReminderEnabled = m_qtyReminder->isChecked();
        item.expiryReminderEnabled = m_expiryReminder->isChecked();

        m_app.databaseService().atomically([&] {
            stored = isEditing() ? items.updateItem(item) : items.createItem(item);
            if (!stored) {
                // An edit is refused while its row stands only for a primary unit that
                // would change a size documents read (the form's price is 0).
                if (isEditing() && items.itemRowExists(item.id.value_or(QString())))
                    throw std::runtime_error(ItemHelper::fixedPrimaryText().toStdString());
                throw std::runtime_error(isEditing() ? "The item could not be read back" : "This name already exists");
            }
            const QString itemId = stored->id.value_or(QString());
            if (isEditing() && stockTyped) {
                stored = items.adjustStock(itemId, typedStock - m_item->qty);
                if (!stored)
                    throw std::runtime_error(DocumentSupport::amountLimitText().toStdString());
            }
            // Removed rows go first, so that a serial they held can pass to another row.
            for (const QString &id : m_removedIds)
                if (items.findItemUnit(id))
                    items.deleteItemUnit(id);
            for (const Card &card : m_cards) {
                if (!card.data.unit)
                    continue;
                const ItemUnit row = card.data.toItemUnit(itemId);
                const bool exists = card.data.id && items.findItemUnit(*card.data.id);
                const auto written = exists ? items.updateItemUnit(row) : items.createItemUnit(row);
                if (!written) {
                    if (!ItemHelper::validFactor(row.qty))
                        throw std::runtime_error(ItemHelper::kFactorRefusal.toStdString());
                    const QString refusal = DocumentSupport::amountRefusal(DocumentSupport::checkAmounts(
                        {row.qty, row.price, row.minSellPrice, row.purchasePrice}));
                    if (!refusal.isEmpty())
                        throw std::runtime_error(refusal.toStdString());
                    if (exists && items.unitNamedByDocuments(itemId, *row.id))
                        throw std::runtime_error(
                            ItemHelper::fixedFactorText(row.name, row.nameEn, items.unitConversionFactor(*row.id), row.qty)
                                .toStdString());
                    throw std::runtime_error("Serial number already exists");
                }
            }
        });
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error saving the item:" << error.what();
        setSaving(false);
        FloatingMessage::show(this, S::t("Error: ", "خطأ: ") + QString::fromUtf8(error.what()), FloatingMessage::Kind::Error);
        return;
    }
    const QString message = isEditing() ? S::t("Item updated successfully", "تم تحديث العنصر بنجاح")
                                        : S::t("Item created successfully", "تم إنشاء العنصر بنجاح");
    if (!isEditing() && m_multiEntry) {
        reset();
        setSaving(false);
        FloatingMessage::show(this, message, FloatingMessage::Kind::Success, 320);
        return;
    }
    m_stored = stored;
    setSaving(false);
    QWidget *over = opener() ? opener() : parentWidget();
    if (over)
        FloatingMessage::show(over, message, FloatingMessage::Kind::Success, 1200);
    done(True);
}

void ItemForm::reset()
{
    m_cards.clear();
    m_removedIds.clear();
    Card card{UnitVariationData::newVariation(true)};
    if (!m_units.empty())
        card.data.unit = m_units.front();
    m_cards.push_back(card);
    m_qtyReminder->setChecked(false);
    m_expiryReminder->setChecked(false);
    m_name->clear();
    m_nameEn->clear();
    m_stock->setText(QStringLiteral("0"));
    m_threshold->setText(QStringLiteral("10"));
    m_reorder = QStringLiteral("9999");
    for (QWidget *field : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_tax),
                           static_cast<QWidget *>(m_threshold), static_cast<QWidget *>(m_categoryChoice)})
        itemFormMark(field, QString());
    rebuildCards();
}

void ItemForm::keyPressEvent(QKeyEvent *event)
{
    // The main Enter key saves while no field holds the focus.
    if (event->key() == Qt::Key_Return && !qobject_cast<QLineEdit *>(focusWidget())) {
        save();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

void ItemForm::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_back->setIcon(Glyphs::icon(Glyph::ArrowBack, Qt::white, 22, layoutDirection()));
}

void ItemForm::retranslate()
{
    m_back->setIcon(Glyphs::icon(Glyph::ArrowBack, Qt::white, 22, layoutDirection()));
    m_title->setText(isEditing() ? S::t("Edit Item", "تعديل العنصر") : S::t("Add Item", "أضف منتج"));
    if (m_multiLabel)
        m_multiLabel->setText(S::t("Multi Entry", "إدخال متعدد"));
    m_imageText->setText(S::t("Add Image", "إضافة صوره"));
    const QString star = QStringLiteral(" *");
    m_nameLabel->setText(S::t("Name", "الإسم") + star);
    m_nameEnLabel->setText(S::t("English Name", "الإسم الإنجليزي"));
    m_categoryLabel->setText(S::t("Category", "الفئه") + star);
    m_taxLabel->setText(S::t("Tax %", "الضريبة %") + star);
    m_stockLabel->setText(S::t("Stock Quantity", "كمية المخزون"));
    m_managementTitle->setText(S::t("Stock Management", "إدارة المخزون"));
    m_thresholdLabel->setText(S::t("Low Stock Threshold", "حد المخزون المنخفض"));
    m_qtyReminderLabel->setText(S::t("Quantity Reminder", "تذكير الكمية"));
    m_expiryReminderLabel->setText(S::t("Expiry Reminder", "تذكير انتهاء الصلاحية"));
    m_variationsTitle->setText(S::t("Unit Variations", "تنوعات الوحدة"));
    m_addVariation->setText(S::t("Add Variation", "إضافة تنوع"));
    m_addCategory->setToolTip(S::t("Add Category", "إضافة فئة"));
    refreshBadge();
    // The choices name categories and units in the interface's language.
    refreshCategoryChoices();
    for (Card &card : m_cards) {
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
        if (!card.newSize->isHidden() && card.data.stored) {
            const QString reason = ItemHelper::fixedFactorText(card.data.stored->name, card.data.stored->nameEn,
                                                               card.data.stored->qty,
                                                               ItemFormRules::readNumber(card.conversion->text()).value_or(0));
            card.conversionError->setText(reason);
            card.conversion->setProperty("error", reason);
        }
        if (card.remove)
            card.remove->setToolTip(S::t("Delete", "حذف"));
    }
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    if (!m_saving) {
        m_save->setText(isEditing() ? S::t("Update", "تحديث") : S::t("Save", "حفظ"));
        m_save->setIcon(LineIcons::icon(LineIcon::Save, Qt::white, 18));
    }
}
