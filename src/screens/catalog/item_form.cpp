/*
 * Builds the item form, fills its fields and loads the choices they offer. The constructor creates
 * all widgets, writes in what the item itself holds, sets the texts and queues loadData(), which
 * reads categories, units and variations while a spinner page is in view and then turns to the
 * form page. The lists and the chosen category are kept in members, and the category box is
 * rebuilt from them after each change, so its positions match m_categories. Pictures and new
 * categories come back from their own dialogs by signal, through the same setters that other
 * callers use.
 */
#include "screens/catalog/item_form.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_forms.h"
#include "screens/catalog/item_form_parts.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/save_failure.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/unit_helper.h"
#include "utils/log_categories.h"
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
#include "widgets/held_number_field.h"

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
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

using Theme::Swatch;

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
    // Both panes have stretch 1 around a divider of fixed width, so they share the rest evenly: of
    // 1201 pixels, 600 each.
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

    // The order matters: page 0 is the spinner and shows first, page 1 is the form, and loadData()
    // switches to it by that number.
    m_stack->addWidget(loading);
    m_stack->addWidget(form);
    auto *cardLayout = new QVBoxLayout(card());
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(m_stack);

    // Both calls write into the widgets without testing most of them, so they have to come after
    // all the build functions.
    fillFromItem();
    retranslate();
    // After the first frame, as the form's loading does.
    QPointer<ItemForm> self(this);
    // The reads in loadData() run on this thread and block it; called directly, they would hold
    // back the constructor and with it the spinner page.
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
    // Leaves with no value and stores nothing, the same way out as the Cancel button.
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
    // While editing, the label and the switch are never created and stay null, which is why
    // setMultiEntry() and retranslate() test them before use.
    if (!isEditing()) {
        m_multiLabel = new QLabel;
        m_multiLabel->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
        m_multiSwitch = new SettingsSwitch;
        m_multiSwitch->setObjectName(QStringLiteral("multiEntrySwitch"));
        m_multiSwitch->setOnColor(Theme::main(Swatch::Green));
        // The click goes through setMultiEntry(), which decides the state and writes it back to
        // the switch, so the two cannot drift apart.
        connect(m_multiSwitch, &SettingsSwitch::clicked, this, [this](bool on) { setMultiEntry(on); });
        layout->addWidget(m_multiLabel);
        layout->addWidget(m_multiSwitch);
    }
    return bar;
}

// Makes a field whose typing passes through one of two filters: digits alone when digitsOnly is
// set, as for the low stock threshold, or a number, as for tax and stock. The field has no parent
// yet; the layout it is put into gives it one.
QLineEdit *ItemForm::numberField(const QString &name, bool digitsOnly)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    ItemFormParts::mark(field, QString());
    HeldNumberField::attach(field, digitsOnly ? &ItemFormRules::filterDigits : &ItemFormRules::filterNumber);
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
    // The box is 160 pixels wide with a border of 2 on each side, which leaves 156 for the
    // picture.
    m_imageBox->setIconSize(QSize(156, 156));
    m_imageBox->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px dashed %2; border-radius: 12px; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    // A child laid over the button rather than the button's own text, so it can sit low in the
    // box, from 100 to 130 of its 160 pixels, and be hidden apart from the icon.
    m_imageText = new QLabel(m_imageBox);
    m_imageText->setObjectName(QStringLiteral("imageText"));
    m_imageText->setAlignment(Qt::AlignCenter);
    m_imageText->setGeometry(0, 100, 160, 30);
    // Without this the label would take the clicks that land on it, and that strip of the box
    // would not open the file dialog.
    m_imageText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    connect(m_imageBox, &QPushButton::clicked, this, [this] { pickImage(); });
    layout->addWidget(m_imageBox, 0, Qt::AlignHCenter);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("nameField"));
    ItemFormParts::mark(m_name, QString());
    m_nameEn = new QLineEdit;
    m_nameEn->setObjectName(QStringLiteral("nameEnField"));
    ItemFormParts::mark(m_nameEn, QString());
    m_nameLabel = ItemFormParts::label(QStringLiteral("nameLabel"));
    m_nameEnLabel = ItemFormParts::label(QStringLiteral("nameEnLabel"));
    auto *names = new QHBoxLayout;
    names->setSpacing(12);
    names->addWidget(ItemFormParts::labelled(m_nameLabel, m_name), 1);
    names->addWidget(ItemFormParts::labelled(m_nameEnLabel, m_nameEn), 1);
    layout->addLayout(names);

    m_categoryChoice = new QComboBox;
    m_categoryChoice->setObjectName(QStringLiteral("categoryChoice"));
    ItemFormParts::mark(m_categoryChoice, QString());
    // activated comes only from a choice by the user, not from setCurrentIndex(), so
    // refreshCategoryChoices() can rebuild the box without ending up here again. The index can be
    // used on m_categories directly because the box is filled in the same order.
    connect(m_categoryChoice, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(m_categories.size()))
            selectCategory(m_categories[size_t(index)]);
    });
    m_addCategory = ItemFormParts::squareButton(QStringLiteral("addCategoryButton"), LineIcons::icon(LineIcon::Add, Theme::primary, 20),
                                 Theme::primary);
    connect(m_addCategory, &QPushButton::clicked, this, [this] { openCategoryForm(); });
    auto *categoryRow = new QWidget;
    auto *categoryLayout = new QHBoxLayout(categoryRow);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    categoryLayout->setSpacing(6);
    categoryLayout->addWidget(m_categoryChoice, 1);
    categoryLayout->addWidget(m_addCategory);
    m_categoryLabel = ItemFormParts::label(QStringLiteral("categoryLabel"));
    m_tax = numberField(QStringLiteral("taxField"));
    m_taxLabel = ItemFormParts::label(QStringLiteral("taxLabel"));
    auto *categoryTax = new QHBoxLayout;
    categoryTax->setSpacing(12);
    // Stretch 2 to 1: in a row of 612 pixels, 12 go to the spacing, 400 to the category and 200 to
    // the tax.
    categoryTax->addWidget(ItemFormParts::labelled(m_categoryLabel, categoryRow), 2);
    categoryTax->addWidget(ItemFormParts::labelled(m_taxLabel, m_tax), 1);
    layout->addLayout(categoryTax);

    m_stock = numberField(QStringLiteral("stockField"));
    m_stockLabel = ItemFormParts::label(QStringLiteral("stockLabel"));
    layout->addWidget(ItemFormParts::labelled(m_stockLabel, m_stock));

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
    m_thresholdLabel = ItemFormParts::label(QStringLiteral("thresholdLabel"));
    managementLayout->addWidget(ItemFormParts::labelled(m_thresholdLabel, m_threshold));
    // The label and the switch are handed back through references to the member pointers. The
    // box's object name is the switch's name with "Box" added, and the style sheet selector must
    // spell it the same way, or the background would not apply; naming the box also keeps the
    // style off the widgets inside it.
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
    // -1 stands for the place before the first card, so the focus goes on to card 0.
    connect(m_threshold, &QLineEdit::returnPressed, this, [this] { focusAfter(-1); });

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("basicScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the pane instead of its own, so nothing is out of reach with
    // the horizontal bar switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

QWidget *ItemForm::buildFooter()
{
    auto *footer = new QFrame;
    footer->setObjectName(QStringLiteral("itemFormFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#itemFormFooter { border-top: 1px solid %1; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_cancel = new QPushButton;
    m_save = new QPushButton;
    // The spinner is tied to the save button, so the button has to exist first.
    m_saveSpinner = new ButtonSpinner(m_save, this);
    footer->setLayout(FormParts::footer(m_cancel, m_save,
                                        {.row = {FormParts::FooterWidths::Equal, QMargins(20, 10, 20, 12)},
                                         .saveDisabled = Theme::primaryLight}));
    m_cancel->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 700), 18));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    return footer;
}

// Writes only what needs no database read; the category and the variations wait for loadData(). A
// new item starts with the device's tax percentage, or 0 when there is no device, a stock of 0 and
// a threshold of 10.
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
    // The two texts are kept as well as shown, so that a field still holding what the form wrote
    // can be told from one that was typed in.
    m_shownTax = DocFormat::shortest(item.taxPerc);
    m_shownStock = DocFormat::shortest(item.qty);
    m_tax->setText(m_shownTax);
    m_stock->setText(m_shownStock);
    m_threshold->setText(QString::number(item.lowStockThreshold));
    // There is no field for this value; it is carried along as text, and a new item keeps the
    // member's initial 9999.
    m_reorder = QString::number(item.reorderIndex);
    m_qtyReminder->setChecked(item.qtyReminderEnabled);
    m_expiryReminder->setChecked(item.expiryReminderEnabled);
    m_image = item.image;
    showImage();
}

// A failed read does not stop the form from opening: the error is shown, whatever was read before
// it stays, and the steps after the catch run either way. Otherwise the spinner page would stay
// for good.
void ItemForm::loadData()
{
    try {
        DatabaseService &db = m_app.databaseService();
        // Rows an earlier import marked replaced are not offered; an item's own category stays.
        m_categories = db.rows().categories().find(
            Filters::goodsCategoriesOfferedKeeping(m_item ? m_item->category.value_or(QString()) : QString()));
        m_units = db.rows().units().find(Filters::offeredUnits());
        // This is a public slot and may run again; without clearing, a second load would add the
        // same variations once more.
        m_cards.clear();
        if (m_item) {
            const auto rows = db.rows().items().units(Filters::offeredUnitsOfItem(m_item->id.value_or(QString())));
            for (const ItemUnit &row : rows)
                m_cards.push_back({UnitVariationData::fromItemUnit(row, m_item->unit)});
            // An item with no stored variations gets one new primary card. This also keeps m_cards
            // from being empty, which the front() below relies on.
            if (rows.empty())
                m_cards.push_back({UnitVariationData::newVariation(true)});
            // An item whose primary unit matches none of its rows could never be saved:
            // its first variation becomes the primary one.
            bool anyPrimary = false;
            for (const Card &card : m_cards)
                anyPrimary = anyPrimary || card.data.isPrim;
            // For example, with rows for a piece and a box and an item whose unit is neither, the
            // first of the two is made primary.
            if (!anyPrimary)
                m_cards.front().data.isPrim = true;
            // The named flag is kept on the cards, so they have to be in place first.
            readNamedVariations();
            m_category.reset();
            // The item holds only its category's id, so the full record is looked up in the list.
            // The test for an id comes first because two empty optionals compare equal: a category
            // without an id would otherwise match an item without a category. With no match,
            // m_category stays empty and the box shows its placeholder.
            for (const Category &category : m_categories)
                if (category.id && category.id == m_item->category) {
                    m_category = category;
                    break;
                }
        } else {
            // A new item starts with one primary variation in the first unit on offer, or with no
            // unit chosen when the list is empty.
            Card card{UnitVariationData::newVariation(true)};
            if (!m_units.empty())
                card.data.unit = m_units.front();
            m_cards.push_back(card);
        }
    } catch (const std::exception &error) {
        qCWarning(lcCatalog).noquote() << "Error loading the item form:" << error.what();
        FloatingMessage::show(this, S::t("Error: ", "خطأ: ") + SaveFailure::readText(error), FloatingMessage::Kind::Error);
        // Reached when the read failed before any card was made; the form then still has one
        // variation to show.
        if (m_cards.empty())
            m_cards.push_back({UnitVariationData::newVariation(true)});
    }
    refreshCategoryChoices();
    // The cards' widgets are made here from m_cards, so the retranslate() at the end has to follow
    // it to give them their texts.
    rebuildCards();
    m_loading = false;
    m_stack->setCurrentIndex(1);
    retranslate();
}

// Rebuilds the whole box from m_categories and finds the chosen entry again by id, since positions
// shift when a category is added and names change with the language.
void ItemForm::refreshCategoryChoices()
{
    m_categoryChoice->clear();
    int selected = -1;
    for (size_t i = 0; i < m_categories.size(); ++i) {
        m_categoryChoice->addItem(m_categories[i].displayName(), m_categories[i].id.value_or(QString()));
        if (m_category && m_categories[i].id == m_category->id)
            selected = int(i);
    }
    // A combo box can make its first entry current while it is being filled. Setting -1 undoes
    // that, so no category appears chosen when m_category is empty or not in the list.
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
    // Inserted before it is selected, because the rebuild looks for the chosen id in m_categories
    // and would otherwise show nothing as chosen.
    m_categories.insert(m_categories.begin(), category);
    selectCategory(category);
}

void ItemForm::setMultiEntry(bool on)
{
    // Multi-entry is for adding only: a call with true while editing leaves it false.
    m_multiEntry = on && !isEditing();
    if (m_multiSwitch)
        m_multiSwitch->setChecked(m_multiEntry);
}

void ItemForm::setImage(const QString &file)
{
    m_image = file;
    showImage();
}

// Shows either the picture at 156 pixels or, when none can be made from m_image, a grey icon at 48
// with the caption under it. The icon size must change along with the icon, as the button scales
// by it.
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
    // The path is empty when the file dialog was cancelled; the present image stays.
    if (file.isEmpty())
        return;
    auto *crop = new ImageCropDialog(file, window());
    // Choosing a file does not change the form yet. The image is set when the crop dialog reports
    // the file it saved, so leaving that dialog keeps the earlier picture.
    connect(crop, &ImageCropDialog::cropped, this, [this](const QString &saved) { setImage(saved); });
    crop->open();
}

void ItemForm::openCategoryForm()
{
    auto *form = new CategoryForm(m_app, std::nullopt, CategoryType::salesType, window());
    // The saved category is handed over by the signal, so it is offered and chosen without reading
    // the list from the database again.
    connect(form, &CategoryForm::saved, this, [this](const Category &category) { addCategory(category); });
    form->open();
}

// A line edit passes Return on to its parents after emitting returnPressed, so without the focus
// test Enter in a field would move on and save at once. The keypad's Enter has a key code of its
// own and goes to the base class.
void ItemForm::keyPressEvent(QKeyEvent *event)
{
    // The main Enter key saves while no field holds the focus.
    if (event->key() == Qt::Key_Return && !qobject_cast<QLineEdit *>(focusWidget())) {
        save();
        return;
    }
    OverlayDialog::keyPressEvent(event);
}

// The back arrow is drawn for one reading direction, so it is made anew when the direction
// changes, even if no text does.
void ItemForm::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_back->setIcon(Glyphs::icon(Glyph::ArrowBack, Qt::white, 22, layoutDirection()));
}

// Runs at the end of the constructor, when there are no categories or cards yet, and again after
// loading, so each step has to cope with empty lists. It can be called at any later time to take
// up another language; what was typed into the fields of this pane is left alone.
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
    retranslateCards();
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    // During a save the button's face is left as it is, so a language change cannot put the plain
    // text and icon back while the save is still running.
    if (!m_saving) {
        m_save->setText(isEditing() ? S::t("Update", "تحديث") : S::t("Save", "حفظ"));
        m_save->setIcon(LineIcons::icon(LineIcon::Save, Qt::white, 18));
    }
}
