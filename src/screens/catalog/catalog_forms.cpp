/*
 * Builds the dialogs that create and edit categories, units, services and add-ons. CatalogForm
 * supplies the header, the scrolling body, the footer and the saving sequence; each derived form
 * adds its fields in its constructor and supplies the title, the validation and the storing. A
 * click on Save goes through save() to validate(), then to store(), which hands the record to a
 * database helper and emits saved() before the dialog closes with True. Derived constructors end
 * with retranslate(), which fills in the texts and can only reach their overrides once the base
 * part is built.
 */
#include "screens/catalog/catalog_forms.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/unit_helper.h"
#include "services/save_failure.h"
#include "utils/log_categories.h"
#include "widgets/button_text.h"
#include "widgets/button_spinner.h"
#include "widgets/catalog_cells.h"
#include "widgets/dialog_header.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/image_crop_dialog.h"
#include "widgets/line_icons.h"
#include "widgets/settings_switch.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

using Theme::Swatch;

namespace {

// With focus the border grows from 1 to 2 pixels and the padding shrinks by 1, so 1 + 9 and 2 + 8
// both make 10 and the text does not jump.
QString catalogFormFieldCss()
{
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 9px 10px;"
                          " font-size: 14px; }"
                          "QLineEdit:focus { border: 2px solid %3; padding: 8px 9px; }")
        .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50)), Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
             Theme::cssColor(Theme::primary));
}

// Digits, at most one point and two decimals; everything from the first character
// that does not fit is dropped.
void filterAmountTyping(QLineEdit *field)
{
    // textEdited reports the user's edits but not setText(), so the correction below does not call
    // this handler again, and values set by a form are not filtered.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        // "12.345" becomes "12.34" and "1a2" becomes "1". The pattern can match nothing, so "abc"
        // leaves an empty field, and a lone "." passes here and is left for validation to reject.
        static const QRegularExpression leading(QStringLiteral("^(\\d+)?\\.?\\d{0,2}"));
        const QString kept = leading.match(text).captured(0);
        if (kept != text)
            field->setText(kept);
    });
}

// Gives no value unless the whole text is a number: "12.5" gives 12.5, while "" and "." give
// nothing. The forms use this both to validate and to store, so the two agree on what counts as an
// amount.
std::optional<double> catalogFormAmount(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// This pair of names is what marks a service as optional; ServiceForm recognises one by comparing
// both. They are stored data, not interface text, so they do not follow the language, and after a
// change here services stored with the old names would open as ordinary ones.
const QString kOptionalName = QStringLiteral("إختياري");
const QString kOptionalNameEn = QStringLiteral("Optional");

} // namespace

// --- CatalogForm ---------------------------------------------------------------------

CatalogForm::CatalogForm(AppProvider &app, bool editing, const QString &name, int pictureSize, QWidget *parent)
    : OverlayDialog(parent), m_app(app), m_editing(editing), m_pictureSize(pictureSize)
{
    setObjectName(name);
    setCardWidthRange(450, 600);
    // The texts are not set in this constructor: titleText() and retranslate() are virtual, and
    // the derived part does not exist yet.
    setOpeningAnimation(400, QEasingCurve::InOutCubic, 1.0, 0, QEasingCurve::Linear);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    auto *icon = new QLabel;
    icon->setPixmap(LineIcons::pixmap(editing ? LineIcon::Edit : LineIcon::Add, Qt::white, 24));
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_close = new QPushButton;
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 20));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: rgba(255, 255, 255, 40); }"));
    // Ends with NoValue, as Cancel does, so an opener can tell both from a completed save, which
    // ends with True.
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    QFrame *header = DialogHeader::build(name + QStringLiteral("Header"), Theme::primary, Theme::primaryDark, icon, m_title,
                                         m_close, 14);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("catalogFormBody"));
    content->setStyleSheet(QStringLiteral("QWidget#catalogFormBody { background: white; }"));
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(24, 20, 24, 12);
    m_body->setSpacing(12);
    // A size of 0 means a form without a picture, as UnitForm asks for. The picture members are
    // then not created, which is why showImage() and retranslate() test them for null.
    if (pictureSize > 0) {
        m_picture = new QPushButton;
        m_picture->setObjectName(QStringLiteral("imageBox"));
        m_picture->setFixedSize(pictureSize, pictureSize);
        m_picture->setCursor(Qt::PointingHandCursor);
        m_picture->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 2px dashed %2; border-radius: 12px; }")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                          Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
        m_pictureText = new QLabel(m_picture);
        m_pictureText->setAlignment(Qt::AlignCenter);
        // Puts the caption in the lower third of the box: for a size of 120 it starts at 80 and
        // ends at 104, below the centred icon.
        m_pictureText->setGeometry(0, pictureSize * 2 / 3, pictureSize, 24);
        // The caption lies on top of the button, so mouse events have to pass through it to reach
        // the button.
        m_pictureText->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pictureText->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent;")
                                         .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        connect(m_picture, &QPushButton::clicked, this, [this] { pickImage(); });
        m_body->addWidget(m_picture, 0, Qt::AlignHCenter);
    }
    // Only the body scrolls. The header and the footer are added to the card beside the scroll
    // area, so Save and Cancel stay in view however long the form is.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    m_cancel = new QPushButton;
    m_save = new QPushButton;
    m_saveSpinner = new ButtonSpinner(m_save, this);
    QHBoxLayout *footer = FormParts::footer(m_cancel, m_save,
                                            {.row = {FormParts::FooterWidths::SaveWider, QMargins(24, 8, 24, 20)},
                                             .saveDisabled = Theme::primaryLight});
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);
}

// Stacks label, field and error line, returning the field and handing the two labels back through
// the reference parameters. The object names derive from `name`: "price" gives "priceLabel" and
// "priceField". The label has no text yet; retranslate() must set it. Without `into` the group
// goes at the end of the body.
QLineEdit *CatalogForm::addField(const QString &name, QLabel *&label, QLabel *&error, QVBoxLayout *into)
{
    label = new QLabel;
    label->setObjectName(name + QStringLiteral("Label"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    auto *field = new QLineEdit;
    field->setObjectName(name + QStringLiteral("Field"));
    field->setStyleSheet(catalogFormFieldCss());
    error = FormParts::errorLabel(name + QStringLiteral("Error"));
    QVBoxLayout *target = into ? into : m_body;
    auto *box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(label);
    box->addWidget(field);
    box->addWidget(error);
    target->addLayout(box);
    return field;
}

void CatalogForm::addNameFields()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    m_name = addField(QStringLiteral("name"), m_nameLabel, m_nameError, left);
    m_nameEn = addField(QStringLiteral("nameEn"), m_nameEnLabel, m_nameEnError, right);
    // The stretches hold both fields at the top, so they stay level when an error line makes only
    // one of the columns taller.
    left->addStretch(1);
    right->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    m_body->addLayout(row);
}

// An empty message clears and hides the line, so validation can call this with its outcome whether
// or not there is an error.
void CatalogForm::showError(QLabel *label, const QString &message)
{
    label->setText(message);
    label->setVisible(!message.isEmpty());
}

// The general wording leaves the helper's own text out. A form that wants to show it overrides
// this, as ServiceForm does.
QString CatalogForm::failureText(const QString &error) const
{
    Q_UNUSED(error);
    return S::t("Error saving data", "خطأ في حفظ البيانات");
}

// Disabling the buttons keeps a second save from being started by a click while one is running.
void CatalogForm::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    if (saving)
        m_saveSpinner->start();
    else
        m_saveSpinner->stop();
    // Comes last because it picks the button's text from m_saving and, once saving has ended, puts
    // the save icon back after the spinner has stopped.
    retranslate();
}

// Has three outcomes. A refusal returned by store() and an exception both show a message and leave
// the form open with its entries, ready for another try; success reports over the opener and
// closes the form. Each path leaves the saving state before it returns.
void CatalogForm::save()
{
    // validate() stands last because it writes the error lines, which should not change while a
    // save runs or after the form has closed.
    if (m_saving || isClosed() || !validate())
        return;
    setSaving(true);
    try {
        // A refusal is an expected answer with a text meant for the user, so it comes back as a
        // value and is shown as it stands, unlike the failures caught below.
        if (const std::optional<RecordRefusal> refused = store()) {
            FloatingMessage::show(this, refused->text, FloatingMessage::Kind::Error);
            setSaving(false);
            return;
        }
    } catch (const std::exception &error) {
        // The store's failures in the program's words; a helper's refusal as the form words it.
        const QString text = SaveFailure::textOr(
            error, [this](const std::exception &refusal) { return failureText(QString::fromUtf8(refusal.what())); });
        FloatingMessage::show(this, text, FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        setSaving(false);
        return;
    }
    setSaving(false);
    // The message is placed over the opener, or else the parent, because this dialog closes right
    // after it. With neither there is no message, but the save still counts.
    QWidget *over = opener() ? opener() : parentWidget();
    if (over)
        FloatingMessage::show(over, S::t("Saved successfully", "تم الحفظ بنجاح"), FloatingMessage::Kind::Success);
    done(True);
}

// Changes only the form's state. The path reaches the record when store() copies m_image into it,
// so cancelling the form leaves the record's picture as it was.
void CatalogForm::setImage(const QString &file)
{
    m_image = file;
    showImage();
}

void CatalogForm::showImage()
{
    if (!m_picture)
        return;
    // The 4 pixels leave room for the 2 pixel border on either side: a box of 120 shows a picture
    // of 116.
    const QPixmap shown = CatalogCells::roundedPicture(m_image, m_pictureSize - 4, 10);
    // A null pixmap means there is no picture to show, so a 40 pixel crop icon takes its place and
    // the caption appears with it.
    m_picture->setIcon(shown.isNull() ? LineIcons::icon(LineIcon::Crop, Theme::shade(Swatch::Grey, 500), 40) : QIcon(shown));
    m_picture->setIconSize(shown.isNull() ? QSize(40, 40) : QSize(m_pictureSize - 4, m_pictureSize - 4));
    m_pictureText->setVisible(shown.isNull());
}

void CatalogForm::pickImage()
{
    const QString file = QFileDialog::getOpenFileName(this, S::t("Add Image", "إضافة صوره"), QString(),
                                                      QStringLiteral("Images (*.jpg *.png *.jpeg)"));
    // The file dialog runs its own event loop, so this form may have been closed by the time it
    // returns. An empty name means the user cancelled.
    if (file.isEmpty() || isClosed())
        return;
    auto *crop = new ImageCropDialog(file, window());
    // open() does not wait, so the result arrives by this signal; if it is not emitted, the
    // earlier picture stays. With `this` as context, the connection ends when the form is
    // destroyed.
    connect(crop, &ImageCropDialog::cropped, this, [this](const QString &saved) { setImage(saved); });
    crop->open();
}

// Sets the texts for the current language and also redraws after a change of state, so it must be
// safe to call repeatedly. The null checks cover forms without a picture, and name fields that
// have not been added.
void CatalogForm::retranslate()
{
    m_title->setText(titleText());
    if (m_pictureText)
        m_pictureText->setText(S::t("Add Image", "إضافة صوره"));
    showImage();
    if (m_nameLabel)
        m_nameLabel->setText(S::t("Name", "الإسم") + QStringLiteral(" *"));
    if (m_nameEnLabel)
        m_nameEnLabel->setText(S::t("English Name", "الإسم الإنجليزي"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    if (m_saving) {
        m_save->setText(S::t("Saving...", "جارِ الحفظ..."));
    } else {
        m_save->setText(m_editing ? S::t("Update", "تحديث") : S::t("Save", "حفظ"));
        m_save->setIcon(LineIcons::icon(LineIcon::Save, Qt::white, 18));
    }
}

// --- CategoryForm ----------------------------------------------------------------------

const QStringList &CategoryForm::userTypes()
{
    // The order matters: the constructor makes the type cards in this order, and retranslate()
    // uses one index for the type, its card and its colour.
    static const QStringList types = {QStringLiteral("sellAndPurchase"), QStringLiteral("sellOnly"),
                                      QStringLiteral("purchaseOnly")};
    return types;
}

QString CategoryForm::typeLabel(const QString &type)
{
    if (type == QLatin1String("sellOnly"))
        return S::t("Only sell", "بيع فقط");
    if (type == QLatin1String("purchaseOnly"))
        return S::t("Only purchase", "شراء فقط");
    if (type == QLatin1String("sellAndPurchase"))
        return S::t("Sell & Purchase", "بيع وشراء");
    // Any other type ends up here, including those that are not offered as cards.
    return S::t("All Types", "جميع الأنواع");
}

CategoryForm::CategoryForm(AppProvider &app, std::optional<Category> category, CategoryType type, QWidget *parent)
    : CatalogForm(app, category.has_value(), QStringLiteral("categoryForm"), 120, parent), m_category(std::move(category))
{
    Q_UNUSED(type); // kept by the callers' contract; the form behaves alike for both
    addNameFields();
    // True only for an existing category whose type is not among the three offered. A new category
    // is never special and so gets the cards.
    const bool special = m_category && !userTypes().contains(m_category->type);
    if (m_category) {
        m_name->setText(m_category->name);
        m_nameEn->setText(m_category->nameEn.value_or(QString()));
        m_type = m_category->type;
        if (m_category->image)
            m_image = m_category->image;
    }
    if (!special) {
        // The services and add-ons categories keep their type: no cards for them.
        m_typeTitle = new QLabel;
        m_typeTitle->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700;"));
        body()->addWidget(m_typeTitle);
        auto *cards = new QHBoxLayout;
        cards->setSpacing(8);
        for (const QString &value : userTypes()) {
            auto *button = new QPushButton;
            button->setObjectName(QStringLiteral("type_") + value);
            button->setCursor(Qt::PointingHandCursor);
            button->setMinimumHeight(56);
            // The value is captured as a copy, so each button keeps its own type after the loop
            // has ended.
            connect(button, &QPushButton::clicked, this, [this, value] { selectType(value); });
            cards->addWidget(button, 1);
            m_typeCards.push_back(button);
        }
        body()->addLayout(cards);
    }
    body()->addStretch(1);
    retranslate();
}

// Ignores types that are not offered. For a category without cards it does nothing at all, so its
// type cannot be changed from here.
void CategoryForm::selectType(const QString &type)
{
    if (!userTypes().contains(type) || m_typeCards.empty())
        return;
    m_type = type;
    // Redraws the cards, since the selected look is worked out there from m_type.
    retranslate();
}

QString CategoryForm::titleText() const
{
    return isEditing() ? S::t("Update Category", "تحديث فئه") : S::t("Add Category", "إضافة فئة");
}

void CategoryForm::retranslate()
{
    CatalogForm::retranslate();
    if (m_typeTitle)
        m_typeTitle->setText(S::t("Category Type", "نوع الفئة"));
    // One colour for each entry of userTypes(), in the same order. A type added there needs a
    // colour here too, or the index below would run past the end.
    static const QColor colours[3] = {QColor(0x8E, 0x24, 0xAA), QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5)};
    for (size_t i = 0; i < m_typeCards.size(); ++i) {
        const QString &value = userTypes()[qsizetype(i)];
        const bool selected = value == m_type;
        QPushButton *button = m_typeCards[i];
        ButtonText::set(button, (selected ? QStringLiteral("✓ ") : QString()) + typeLabel(value));
        button->setProperty("selected", selected);
        // The first arg() fills %1 with the border width, 2 if selected and 1 if not; the second
        // then fills %2 to %4 with border, background and text colour in that order.
        button->setStyleSheet(QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 10px; background: %3;"
                                             " color: %4; font-weight: 600; padding: 6px 10px; }")
                                  .arg(selected ? 2 : 1)
                                  .arg(Theme::cssColor(selected ? Theme::primary : Theme::shade(Swatch::Grey, 300)),
                                       Theme::cssColor(selected ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white)),
                                       Theme::cssColor(selected ? colours[i] : Theme::shade(Swatch::Grey, 700))));
    }
}

// The name is trimmed before the test, so one made only of spaces counts as empty. The English
// name is not checked because it is optional.
bool CategoryForm::validate()
{
    const QString error = m_name->text().trimmed().isEmpty() ? S::t("Field is required", "الحقل مطلوب") : QString();
    showError(m_nameError, error);
    return error.isEmpty();
}

// Starts from a copy of the category being edited, so values the form has no field for are passed
// on unchanged, and then overwrites what the form does edit.
std::optional<RecordRefusal> CategoryForm::store()
{
    Category category = m_category ? *m_category : Category();
    category.name = m_name->text().trimmed();
    const QString english = m_nameEn->text().trimmed();
    // An empty English name is stored as no value rather than as an empty text; "  " is trimmed
    // first and so also gives no value.
    category.nameEn = english.isEmpty() ? std::nullopt : std::optional<QString>(english);
    category.type = m_type;
    category.image = m_image;
    CategoryHelper &helper = app().databaseService().categoryHelper();
    const Saved<Category> stored = isEditing() ? helper.updateCategory(category) : helper.createCategory(category);
    if (stored.refusal())
        return stored.refusal();
    // Neither a refusal nor a record. The exception goes to the catch in save(), which shows a
    // message and keeps the form open.
    if (!stored)
        throw std::runtime_error("The category could not be read back");
    m_stored = stored.record();
    // Passes on the record the helper returned, not the one assembled here, and does so while the
    // form is still open, before save() closes it.
    Q_EMIT saved(*stored);
    return std::nullopt;
}

// --- UnitForm --------------------------------------------------------------------------

UnitForm::UnitForm(AppProvider &app, std::optional<Unit> unit, QWidget *parent)
    : CatalogForm(app, unit.has_value(), QStringLiteral("unitForm"), 0, parent), m_unit(std::move(unit))
{
    // Replaces the range set by the base constructor, lowering the upper limit from 600 to 500 for
    // this form of two fields.
    setCardWidthRange(450, 500);
    // Called without a target layout, so the two name fields stand one below the other instead of
    // side by side as addNameFields() places them.
    m_name = addField(QStringLiteral("name"), m_nameLabel, m_nameError);
    m_name->setPlaceholderText(QStringLiteral("e.g., piece, kg, liter"));
    m_nameEn = addField(QStringLiteral("nameEn"), m_nameEnLabel, m_nameEnError);
    m_nameEn->setPlaceholderText(S::t("English translation", "الترجمة الإنجليزية"));
    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("unitInfo"));
    m_info->setWordWrap(true);
    m_info->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 10px; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryDark)));
    body()->addWidget(m_info);
    body()->addStretch(1);
    if (m_unit) {
        m_name->setText(m_unit->name);
        m_nameEn->setText(m_unit->nameEn.value_or(QString()));
    }
    retranslate();
}

QString UnitForm::titleText() const
{
    return isEditing() ? S::t("Update Unit", "تعديل الوحده") : S::t("Add Unit", "إضافة وحدة");
}

void UnitForm::retranslate()
{
    CatalogForm::retranslate();
    // Has to follow the base call, which has just set the same label with a star; this form shows
    // it without one.
    m_nameLabel->setText(S::t("Name", "الإسم"));
    m_info->setText(S::t("Units define how products are measured (e.g., pieces, kilograms, liters). These will be used as "
                         "primary units for inventory items.",
                         "الوحدات تحدد كيفية قياس المنتجات (مثل القطع، الكيلوغرامات، اللترات). سيتم استخدامها كوحدات "
                         "أساسية لعناصر المخزون."));
}

bool UnitForm::validate()
{
    const QString error = m_name->text().trimmed().isEmpty() ? S::t("Field is required", "الحقل مطلوب") : QString();
    showError(m_nameError, error);
    return error.isEmpty();
}

// As with categories, editing works on a copy of the opened unit, so only the two names change and
// the rest goes to the helper as it was loaded.
std::optional<RecordRefusal> UnitForm::store()
{
    Unit unit = m_unit ? *m_unit : Unit();
    unit.name = m_name->text().trimmed();
    const QString english = m_nameEn->text().trimmed();
    unit.nameEn = english.isEmpty() ? std::nullopt : std::optional<QString>(english);
    UnitHelper &helper = app().databaseService().unitHelper();
    const Saved<Unit> stored = isEditing() ? helper.updateUnit(unit) : helper.createUnit(unit);
    if (stored.refusal())
        return stored.refusal();
    if (!stored)
        throw std::runtime_error("The unit could not be read back");
    m_stored = stored.record();
    Q_EMIT saved(*stored);
    return std::nullopt;
}

// --- ServiceForm -----------------------------------------------------------------------

ServiceForm::ServiceForm(AppProvider &app, const Category &category, std::optional<Item> service, QWidget *parent)
    : CatalogForm(app, service.has_value(), QStringLiteral("serviceForm"), 120, parent), m_category(category),
      m_service(std::move(service))
{
    auto *optionalRow = new QFrame;
    optionalRow->setObjectName(QStringLiteral("optionalRow"));
    optionalRow->setStyleSheet(QStringLiteral("QFrame#optionalRow { background: %1; border-radius: 8px; }")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50))));
    m_optionalLabel = new QLabel;
    m_optionalSwitch = new SettingsSwitch;
    m_optionalSwitch->setObjectName(QStringLiteral("optionalSwitch"));
    // setOptional() also sets the switch itself, so a click and a call from code leave the form in
    // the same state.
    connect(m_optionalSwitch, &SettingsSwitch::clicked, this, [this](bool on) { setOptional(on); });
    auto *optionalLayout = new QHBoxLayout(optionalRow);
    optionalLayout->setContentsMargins(12, 8, 12, 8);
    optionalLayout->addWidget(m_optionalLabel, 1);
    optionalLayout->addWidget(m_optionalSwitch);
    body()->addWidget(optionalRow);

    // The name fields get a widget of their own because an optional service hides them together.
    // addNameFields() puts its row straight into the body, where there would be no single widget
    // to hide.
    m_names = new QWidget;
    auto *namesLayout = new QVBoxLayout(m_names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(m_names);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    m_name = addField(QStringLiteral("name"), m_nameLabel, m_nameError, left);
    m_nameEn = addField(QStringLiteral("nameEn"), m_nameEnLabel, m_nameEnError, right);
    left->addStretch(1);
    right->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    namesLayout->addLayout(row);
    m_tax = addField(QStringLiteral("tax"), m_taxLabel, m_taxError);
    filterAmountTyping(m_tax);
    // A valid starting value: left untouched, it passes validation and is stored as a tax of 0.
    m_tax->setText(QStringLiteral("0.0"));
    body()->addStretch(1);
    if (m_service) {
        m_name->setText(m_service->name);
        m_nameEn->setText(m_service->nameEn.value_or(QString()));
        m_tax->setText(DocFormat::shortest(m_service->taxPerc));
        // The state is read back from the names alone, and both have to match. A service with only
        // one of the two names opens as an ordinary one with its fields visible.
        m_optional = m_service->name == kOptionalName && m_service->nameEn == kOptionalNameEn;
        m_optionalSwitch->setChecked(m_optional);
        m_names->setVisible(!m_optional);
        m_image = m_service->image;
    }
    retranslate();
}

// Switching on overwrites whatever names were typed, and switching off does not bring them back:
// "Delivery" becomes the optional pair and then two empty fields.
void ServiceForm::setOptional(bool on)
{
    m_optional = on;
    m_optionalSwitch->setChecked(on);
    if (on) {
        m_name->setText(kOptionalName);
        m_nameEn->setText(kOptionalNameEn);
    } else if (m_name->text() == kOptionalName && m_nameEn->text() == kOptionalNameEn) {
        m_name->clear();
        m_nameEn->clear();
    }
    // The hidden fields keep their text, and store() reads the names from them in either state.
    m_names->setVisible(!on);
}

QString ServiceForm::titleText() const
{
    return isEditing() ? S::t("Update Service", "تحديث الخدمة") : S::t("Add Service", "إضافة خدمة");
}

void ServiceForm::retranslate()
{
    CatalogForm::retranslate();
    m_optionalLabel->setText(S::t("Optional Service", "خدمة إختياريه"));
    m_taxLabel->setText(S::t("Tax %", "الضريبة %") + QStringLiteral(" *"));
}

// Both fields are checked before returning, so their errors appear together. The name check is
// skipped for an optional service, whose name field is hidden.
bool ServiceForm::validate()
{
    QString nameError;
    if (!m_optional && m_name->text().trimmed().isEmpty())
        nameError = S::t("Field is required", "الحقل مطلوب");
    showError(m_nameError, nameError);
    QString taxError;
    // Tells an empty field from an unreadable one: "" asks for a value, while "." is reported as
    // an incorrect amount.
    if (m_tax->text().isEmpty())
        taxError = S::t("Field is required", "الحقل مطلوب");
    else if (!catalogFormAmount(m_tax->text()))
        taxError = S::t("Incorrect Amount", "مبلغ غير صحيح");
    showError(m_taxError, taxError);
    return nameError.isEmpty() && taxError.isEmpty();
}

// Unlike the base wording, this one adds the helper's own text after the prefix.
QString ServiceForm::failureText(const QString &error) const
{
    return S::t("Error saving item: ", "خطأ في حفظ العنصر: ") + error;
}

std::optional<RecordRefusal> ServiceForm::store()
{
    Item item;
    // The record is put together from the fields and fixed values. Only the id comes from the
    // opened service, and it stays empty for a new one.
    item.id = m_service ? m_service->id : std::nullopt;
    item.name = m_name->text().trimmed();
    item.nameEn = m_nameEn->text().trimmed();
    item.image = m_image;
    item.type = QStringLiteral("service");
    item.unit = QString();
    // save() calls this only after validate() has accepted the text, so on that path the fallback
    // of 0 is not used.
    item.taxPerc = catalogFormAmount(m_tax->text()).value_or(0);
    // The category is the one the form was opened with, for new and edited services alike; the
    // form offers no choice of it.
    item.category = m_category.id;
    item.categoryName = m_category.name;
    // A service is stored without a price, which is not the same as a price of 0; this form edits
    // only its tax rate.
    item.price = std::nullopt;
    item.lowStockThreshold = 0;
    ItemHelper &helper = app().databaseService().itemHelper();
    const Saved<Item> stored = isEditing() ? helper.updateItem(item) : helper.createItem(item);
    if (stored.refusal())
        return stored.refusal();
    if (!stored)
        throw std::runtime_error("The service could not be read back");
    m_stored = stored.record();
    Q_EMIT saved(*stored);
    return std::nullopt;
}

// --- AddForm ---------------------------------------------------------------------------

AddForm::AddForm(AppProvider &app, const Category &category, std::optional<Item> add, QWidget *parent)
    : CatalogForm(app, add.has_value(), QStringLiteral("addForm"), 120, parent), m_category(category), m_add(std::move(add))
{
    setCardWidthRange(450, 650);
    addNameFields();
    m_price = addField(QStringLiteral("price"), m_priceLabel, m_priceError);
    filterAmountTyping(m_price);
    m_price->setText(QStringLiteral("0.0"));
    body()->addStretch(1);
    if (m_add) {
        m_name->setText(m_add->name);
        m_nameEn->setText(m_add->nameEn.value_or(QString()));
        // An add-on without a price is shown as "0.0", so saving it unchanged stores a price of 0
        // in place of none. setText() does not run the typing filter, so a stored price appears
        // here with the decimals it has.
        m_price->setText(m_add->price ? DocFormat::shortest(*m_add->price) : QStringLiteral("0.0"));
        m_image = m_add->image;
    }
    retranslate();
}

QString AddForm::titleText() const
{
    return isEditing() ? S::t("Update", "تحديث") : S::t("Add", "إضافة");
}

void AddForm::retranslate()
{
    CatalogForm::retranslate();
    m_priceLabel->setText(S::t("Price", "السعر") + QStringLiteral(" *"));
}

// Works out both errors before returning, so one attempt shows everything to correct. A price of 0
// is accepted; only an empty or unreadable text is refused.
bool AddForm::validate()
{
    const QString nameError = m_name->text().trimmed().isEmpty() ? S::t("Name is required", "الاسم مطلوب") : QString();
    showError(m_nameError, nameError);
    QString priceError;
    if (m_price->text().isEmpty())
        priceError = S::t("Field is required", "الحقل مطلوب");
    else if (!catalogFormAmount(m_price->text()))
        priceError = S::t("Invalid number", "رقم غير صحيح");
    showError(m_priceError, priceError);
    return nameError.isEmpty() && priceError.isEmpty();
}

// The counterpart of ServiceForm::store(): here the price comes from the form and the tax is fixed
// at 0. The type text "add" is what sets these records apart from services, since both go through
// the same item helper.
std::optional<RecordRefusal> AddForm::store()
{
    Item item;
    item.id = m_add ? m_add->id : std::nullopt;
    item.name = m_name->text().trimmed();
    item.nameEn = m_nameEn->text().trimmed();
    item.price = catalogFormAmount(m_price->text()).value_or(0);
    item.image = m_image;
    item.type = QStringLiteral("add");
    item.unit = QString();
    item.taxPerc = 0;
    item.category = m_category.id;
    item.categoryName = m_category.name;
    item.lowStockThreshold = 0;
    ItemHelper &helper = app().databaseService().itemHelper();
    const Saved<Item> stored = isEditing() ? helper.updateItem(item) : helper.createItem(item);
    // The refusal is looked at first because it carries a text for the user; only when there is
    // none does a missing record count as a failure.
    if (stored.refusal())
        return stored.refusal();
    if (!stored)
        throw std::runtime_error("The add-on could not be read back");
    m_stored = stored.record();
    Q_EMIT saved(*stored);
    return std::nullopt;
}
